#pragma once

// The channel chart: one channel plotted over all frames of the last load, in a captioned frame
// that names the channel and its unit.

#include <QGroupBox>
#include <QString>
#include <vector>

#include "core/chart_points.h"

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

  // Rows per label and per tick along the row axis; 0 lets the axis choose.
  int RowsPerLabel() const;
  int RowCount() const;

  // The tooltip text of row `row` (from 1); empty for a row that is not there.
  QString PointDescription(int row) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ChartPlot* plot_;
};

// Charts channel `channel` (0..28) over the frames of `frames`: the caption names it, the points
// are its present values. Does nothing at all while the table is empty.
void ShowChart(ChannelChart& chart, const core::FrameTable& frames, int channel);

}  // namespace app
