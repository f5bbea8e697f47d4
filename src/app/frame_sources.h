#pragma once

// The two sources of frame lines in the window, the log file and the paste box. They fill the
// window's frame table and say through signals what the window should show; they touch no widget.

#include <QObject>
#include <QString>
#include <string>

namespace core {
class FrameTable;
class LogFileReader;
}  // namespace core

namespace app {

class FrameSources : public QObject {
  Q_OBJECT

 public:
  // Loads into `frames`, which outlives this.
  explicit FrameSources(core::FrameTable& frames) : frames_(frames) {}

  // While on (as at start), a log load writes its TLM report beside the log.
  void SetWriteReport(bool on) { writeReport_ = on; }

  // Opens the log file at `path` as chosen in the dialog. A file that cannot be read is reported
  // (problem, naming the path and the reason) and nothing changes; otherwise it becomes the frame
  // table's log path, logOpened is sent and the file loaded (LoadLogFile).
  void OpenLogFile(const QString& path);

  // Loads every frame line of the log at `path`, already opened as `log`, into the frame table
  // (up to its limit; the status line then says how many more there were), under the hourglass.
  // While the report is on, it is written as the frames come; one that cannot be begun or finished
  // is said once (a report that would be the log itself in the status line, any other failure as a
  // problem) and the load goes on without it. Ends with loaded; a log that could not be read to
  // its end is then reported as a problem.
  void LoadLogFile(const std::string& path, core::LogFileReader& log);

  // Decodes `text`, the whole paste box, again into the frame table: its lines are the box's
  // lines; the log path stays and no report is written. Ends with loaded.
  void LoadPastedText(const QString& text);

 signals:
  // A new log replaces the last one.
  void logOpened(const QString& path);
  // A log is being read.
  void loadingFile(const QString& path);
  // A load has ended: the frame table holds what it found.
  void loaded();
  // A new text for the status line.
  void statusChanged(const QString& text);
  // A failure to show in a message box, titled after the command it spoiled.
  void problem(const QString& title, const QString& text);

 private:
  core::FrameTable& frames_;
  bool writeReport_ = true;
};

}  // namespace app
