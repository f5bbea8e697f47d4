#pragma once

// The frame view: one frame of the frame table rendered into the value boxes, the bus-time box and
// the raw-line box, and the frame browser with its counter. The window owns these widgets and the
// table and hands them over; the view reads the table and writes nothing but these widgets.

#include <QColor>
#include <QLocale>
#include <QString>
#include <array>
#include <optional>
#include <string>

#include "core/channel_limits.h"
#include "core/channels.h"
#include "core/frame_table.h"

class QLineEdit;
class QScrollBar;

namespace app {

// The widgets the view writes, all owned by the window. Index = channel index.
struct FrameViewWidgets {
  std::array<QLineEdit*, core::ChannelCount> valueBoxes{};
  QLineEdit* busTimeBox = nullptr;
  QLineEdit* rawLineBox = nullptr;
  QLineEdit* frameCounter = nullptr;
  QScrollBar* frameBrowser = nullptr;
  QLineEdit* statusLine = nullptr;  // told once per load when the log changed under the table
};

// What the raw-line box shows for a frame whose line was lost because the log changed since it
// was loaded.
inline constexpr char LogChangedNotice[] =
    "the log has changed since it was loaded: F5 reads it again";

class FrameView {
 public:
  FrameView(const core::FrameTable& frames, const FrameViewWidgets& widgets);

  // The hold mode of "Show all Values": while on, the box of an absent value keeps its text;
  // while off, it is emptied. On at start; takes effect at the next ShowFrame.
  void SetShowAllValues(bool on) { showAllValues_ = on; }

  // The limits the value boxes are coloured by (none at start): a box that shows a reading of a
  // channel with limits has its text in the reading's level colour (LevelColour); every other
  // box that is written has its text in the box's own colour, and a box that keeps its text
  // keeps its colour too. Only the text is coloured, so the chosen channel's highlight stays.
  // Takes effect at the next ShowFrame.
  void SetLimits(const core::LimitTable& limits) { limits_ = limits; }

  // Renders frame `frameNumber` (1..Count()) of the frame table, its bus time and values as the
  // table holds them. Each value box is filled by its channel's rule (value text, state text, or
  // the hold rule for an absent value); the bus-time box gets "<seconds> sec   [DDd HH:MM:SS]"
  // and the raw-line box the frame's Line, followed by "…" when the table kept only its start
  // (LineCut). A line lost because the log changed since the load (FrameTable::FrameWithLine)
  // gives LogChangedNotice in the raw-line box, and the first such frame of a load says so in the
  // status line, naming the log.
  void ShowFrame(int frameNumber);

  // The view of a load that found no frame: the bus-time and raw-line boxes are emptied and every
  // value box follows the rule for an absent value.
  void ShowNoFrame();

  // The frame browser moved to `position`: the counter reads "#<position> / <frame count>" and
  // the frame is shown. Positions below 1 or beyond the frame count are ignored.
  void ShowBrowsedFrame(int position);

  // The end of every load: the browser spans 1..N, the frame count, at `position` clamped to
  // 1..N (without reporting a move), the counter reads "#<position> / N" ("#0 / 0" without
  // frames), every value box is emptied (each load starts the hold memory afresh: nothing of an
  // earlier load stays on show) and that frame is shown (or no frame).
  void ShowLoad(int position = 1);

  // Frames were added to the table (a followed log grew); there were `before`. The browser spans
  // 1..N and the counter counts them all; a browser that was at the last frame moves to the new
  // last frame, which is shown, and one that was elsewhere stays where the user put it.
  void ShowGrowth(int before);

  // While a log is read, the raw-line box names it.
  void ShowLoadingFile(const QString& path);

  // Renders again the frame the browser is at (or no frame), after a load that changed nothing.
  void ShowAgain();

  // The frame on show, as the report writes its block (AppendTlmFrame, with the locale's decimal
  // separator), each line ended by "\n" as text on the clipboard is; empty while no frame is on
  // show. Page, bus time and values are the table's; a line lost to a changed log is given as
  // LogChangedNotice.
  QString ShownFrameReport() const;

 private:
  void ShowValues(const core::FrameRecord& record);
  void ShowCounter(int position);

  const core::FrameTable& frames_;
  FrameViewWidgets widgets_;
  bool showAllValues_ = true;
  core::LimitTable limits_{};
  QColor plainText_;               // the value boxes' own text colour
  std::optional<int> shownFrame_;  // the frame number on show
  bool logChangeSaid_ = false;     // the status line said this load's log changed
};

// The locale the window writes its numbers in: the user's (QLocale(), which a test may set with
// QLocale::setDefault), without digit grouping. The window's one source of the decimal separator.
QLocale NumberLocale();

// NumberLocale's decimal separator, in UTF-8: for the value boxes, the chart's tooltips,
// statistics and copied values, and the report the window writes. The window turns the core's texts
// back with QString::fromUtf8; on Linux, Qt's 8-bit encoding for file contents is UTF-8 too, so the
// report holds the same bytes.
std::string LocaleDecimalSeparator();

}  // namespace app
