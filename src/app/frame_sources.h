#pragma once

// The two sources of frame lines in the window, the log file and the paste box, and the refresh
// that ends every load.

#include <QString>
#include <string>

namespace core {
class LogFileReader;
}

namespace app {

class Form1;

// Writes the channel names and units into the labels and empties the first two value boxes.
void ResetTables(app::Form1& form);

// The "Open Text File" command: shows the open-file dialog and opens the chosen file. A cancel
// changes nothing.
void OpenTextFile(app::Form1& form);

// Opens the log file at `path` as chosen in the dialog. A file that cannot be read is named with
// the reason in a message box and nothing changes; otherwise it becomes the frame table's log
// path, the tables are reset and the file loaded (LoadLogFile).
void OpenLogFile(app::Form1& form, const QString& path);

// Loads every frame line of the log at `path`, already opened as `log`, into the window's frame
// table (up to its limit; the status line says how many more there were), under the hourglass,
// then refreshes the window.
void LoadLogFile(app::Form1& form, const std::string& path, core::LogFileReader& log);

// Decodes the whole text of the paste box again into the frame table: its lines are the box's
// lines; no reset and no report. Ends with RefreshAfterLoad.
void LoadPastedText(app::Form1& form);

// The common end of every load: the counter reads "#1 / N" ("#0 / 0" without frames), the
// browser spans 1..N at position 1, frame 1 is shown (or no frame) and channel 1 charted.
void RefreshAfterLoad(app::Form1& form);

}  // namespace app
