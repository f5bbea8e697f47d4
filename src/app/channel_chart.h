#pragma once

// The channel chart: one channel, or two, plotted over the frames of the last load, in a
// captioned frame that names the channels and their units.

#include <QGroupBox>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/chart_plot.h"
#include "core/channel_limits.h"
#include "core/channel_statistics.h"
#include "core/chart_series.h"
#include "core/frame_table.h"

class QAction;
class QLabel;

namespace app {

// What a new chart of the frames is to the one on show.
enum class ChartChange : std::uint8_t {
  Anew,       // other frames or other channels: the whole view
  ReadAgain,  // the same log read again, or other limits: the zoom stays
  Grown,      // the same frames and more after them: the zoom stays, the lines take the new points
};

struct FramesChange;
// The chart's change for a change of the loaded frames.
ChartChange ChartChangeOf(const FramesChange& change);

// The captioned frame and the plot inside it. Hovering a point shows its row, frame, value and
// unit; dragging a rectangle zooms in; a double-click returns to the full view. A channel with
// limits gets its bounds drawn and its points outside them marked, and the first channel's
// smallest, largest and mean reading stand beside the caption. The plot's context
// menu holds the other commands, each also an action of this widget with an objectName:
// "resetZoomAction", the exclusive "rowsAxisAction" and "busTimeAxisAction", "saveChartAction",
// "saveValuesAction" and "copyValuesAction".
class ChannelChart : public QGroupBox {
  Q_OBJECT

 public:
  explicit ChannelChart(QWidget* parent = nullptr);

  // Charts `channels` (one or two channel indices, 0..28; the first on the left axis, a second
  // on the right in a colour of its own) over the frames of `frames` (GatherPlotSeries): the
  // caption names them, the points are their present values, each channel with its limits
  // (below) and the first with its statistics over the frames (GatherChannelStatistics): "min
  // <value> (frame <n>)    max <value> (frame <n>)    mean <value>", led by the channel's name
  // when there are two, nothing without readings; each value with two decimals more than the
  // value boxes show (a whole reading as it is), and every digit in the tooltip. The axis
  // numbers and these values use the value boxes' decimal separator. The zoom is reset, unless
  // `change` says the part on show stays; a grown table only adds to the lines where it can
  // (ChartPlot::ExtendSeries). A table without frames empties the chart as it was at the start: no
  // caption, no line, no statistics. The chart reads its points from `frames`, which must outlive
  // it or the next chart.
  void ShowChannels(const core::FrameTable& frames, std::span<const int> channels,
                    ChartChange change = ChartChange::Anew);

  // The limits of every channel, which ShowChannels draws for the channels it charts; none at
  // start. Each given bound that lies near a channel's points (no farther from them than their
  // own spread, so the curve keeps at least a third of the height) is a dashed horizontal line in
  // its level's colour, named "red_low", "amber_low", "amber_high" or "red_high", on that
  // channel's axis; the points outside their limits are marks in their colour, named "amber" and
  // "red"; and each point's level ends its tooltip.
  void SetLimits(const core::LimitTable& limits) { limits_ = limits; }
  const core::LimitTable& Limits() const { return limits_; }

  ChartAxis Axis() const;
  // Plots the same series along `axis`; the zoom is reset.
  void SetAxis(ChartAxis axis);

  // The series on show, one per charted channel; empty before the first chart.
  const std::vector<core::PlotSeries>& Series() const;

  // The number of rows, and the rows between two labels (and grid lines) along the row axis as it
  // is on show; the labels stand at whole rows (core::RowAxisLabels).
  int RowCount() const;
  int RowsPerLabel() const;

  // The tooltip text of the point of series `series` (0: the first channel) in row `row` (from
  // 1): "Row 32, frame 125: 7.7622 V"; along bus time the bus time follows the frame
  // ("Row 32, frame 125, 01d 02:03:04: 7.7622 V"), and with two channels the channel's name leads
  // ("Battery Voltage: Row ..."), and a reading outside its limits ends with its level
  // (" (amber)"). Empty when that series has no point in that row.
  QString PointDescription(int row, int series = 0) const;

  // The charted values as CSV, with "." as the decimal separator (ChartValuesCsv), and as
  // tab-separated text with the decimal separator of this widget's locale (ChartValuesTabText),
  // the form a spreadsheet of that locale reads from the clipboard.
  std::string ValuesCsv() const;
  QString ValuesText() const;

  // Saves a picture of the plot at `path`: SVG when the name ends in ".svg" (in any case), PNG
  // otherwise. Saves the charted values as CSV at `path`. Either is written whole or not at all;
  // the result is the problem, naming the file and the reason, or nothing when it was saved.
  std::optional<QString> SaveImage(const QString& path);
  std::optional<QString> SaveValues(const QString& path) const;

  // The cursor line at frame `frame` (ChartPlot::SetCursorFrame), kept through new charts until
  // it is set again; none for nothing.
  void SetCursorFrame(std::optional<int> frame);

  // Ends the context menu with `action`, after a separator: a command of whoever holds the chart
  // (the main window's "Open in Window").
  void AddContextAction(QAction* action);

 signals:
  // A click on the plot without a drag chose frame `frame`: the window shows it.
  void frameChosen(int frame);
  // A command of the context menu failed; the window shows it, titled after the command.
  void problem(const QString& title, const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildActions();
  QAction* Separator();
  void ShowStatistics(const std::optional<core::ChannelStatistics>& statistics,
                      std::span<const int> channels);
  void PlaceStatistics();
  QString SuggestedPath(const QString& suffix) const;
  void SaveImageAs();
  void SaveValuesAs();

  ChartPlot* plot_;
  QLabel* statistics_;
  QString statisticsText_;   // whole, where the label may show it cut short
  QString statisticsWhole_;  // with every digit of each value, for the tooltip
  core::LimitTable limits_{};
  QString logPath_;  // the log the chart was drawn from; empty for pasted frames
  QAction* rowsAxisAction_ = nullptr;
  QAction* busTimeAxisAction_ = nullptr;
};

}  // namespace app
