#pragma once

// The chart window: the channel chart in a window of its own, which can be resized, maximised and
// made full screen, for a chart wider than the main window's fixed size allows.

#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class QScrollBar;

namespace app {

class ChannelChart;
enum class ChartChange : std::uint8_t;
class ChannelPanel;
class LoadedLog;

// A second ChannelChart (named "chart") that draws what the main window's chart draws: the
// channels `panel` charts, over the frames of `log`, with its limits, redrawn or cleared by every
// load, reload and growth of a followed log, and its cursor line at the frame `frameBrowser` is
// on. Its own zoom and axis (Rows or Bus Time) are the user's, apart from the main window's.
// F11 turns full screen on and off; Esc leaves it. The title names the log:
// "Chart — beacon.kss — <program title>".
//
// It has no owner and is deleted when closed; the one who opens it deletes it while `log`,
// `panel` and `frameBrowser` still exist. Closing it never ends the program.
class ChartWindow : public QWidget {
  Q_OBJECT

 public:
  ChartWindow(LoadedLog& log, ChannelPanel& panel, QScrollBar& frameBrowser);

  ChannelChart& Chart() { return *chart_; }

 signals:
  // A click on the plot chose frame `frame`; a command of the chart failed (ChannelChart).
  void frameChosen(int frame);
  void problem(const QString& title, const QString& text);

 private:
  void Subscribe();
  void ShowChart(ChartChange change);
  void ShowCursor();
  void NameLog(const QString& path);
  void ToggleFullScreen();

  LoadedLog& log_;
  ChannelPanel& panel_;
  QScrollBar& frameBrowser_;
  ChannelChart* chart_;
  QTimer growthTimer_;  // a followed log grew: the chart takes the new frames when it fires
};

}  // namespace app
