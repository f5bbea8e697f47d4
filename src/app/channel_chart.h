#pragma once

// The channel chart: one channel plotted over all frames of the last load, in a captioned frame
// that names the channel and its unit.

#include <QGroupBox>
#include <QString>
#include <optional>
#include <vector>

#include "core/channel_limits.h"
#include "core/channel_statistics.h"
#include "core/chart_points.h"

class QLabel;

namespace app {

class ChartPlot;

// The captioned frame and the plot inside it: a line over rows 1..n. Hovering a point shows its
// row, frame, value and unit; dragging a rectangle zooms in; a double-click or a right-click
// returns to the full view.
class ChannelChart : public QGroupBox {
  Q_OBJECT

 public:
  explicit ChannelChart(QWidget* parent = nullptr);

  // Sets the caption and replaces the plotted points (one row per point, labelled 1, 2, 3...) in
  // one call. `unit` goes into the tooltips. No points give an empty plot.
  void Plot(const QString& caption, const std::vector<core::ChartPoint>& points,
            const QString& unit);

  // The limits of every channel, which ShowChart draws for the channel it charts; none at start.
  void SetLimits(const core::LimitTable& limits) { limits_ = limits; }
  const core::LimitTable& Limits() const { return limits_; }

  // Draws `limits` over the points plotted last: each given bound that lies near the points (no
  // farther from them than their own spread, so the curve keeps at least a third of the height)
  // as a dashed horizontal line in its level's colour, named "red_low", "amber_low",
  // "amber_high" or "red_high"; the points outside their limits as marks in their colour; and
  // each point's level at the end of its tooltip. Without limits, or without points, removes
  // what an earlier call drew.
  void ShowLimits(const std::optional<core::ChannelLimits>& limits);

  // Shows the smallest and largest reading, each with its frame number, and the mean of
  // `statistics` beside the caption, above the plot, with `unit`; nothing without readings.
  void ShowStatistics(const core::ChannelStatistics& statistics, const QString& unit);

  // Rows per label and per tick along the row axis; 0 lets the axis choose.
  int RowsPerLabel() const;
  int RowCount() const;

  // The tooltip text of row `row` (from 1); empty for a row that is not there.
  QString PointDescription(int row) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ChartPlot* plot_;
  QLabel* statistics_;
  core::LimitTable limits_{};
};

// Charts channel `channel` (0..28) over the frames of `frames`: the caption names it, the points
// are its present values, with the channel's limits (ShowLimits) and its statistics over the
// frames (ShowStatistics). Does nothing at all while the table is empty.
void ShowChart(ChannelChart& chart, const core::FrameTable& frames, int channel);

}  // namespace app
