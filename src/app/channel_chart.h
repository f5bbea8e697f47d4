#pragma once

// The channel chart: one channel plotted over all frames of the last load, and the 29 selectors
// that choose it.

#include <QChartView>
#include <QString>
#include <vector>

#include "core/chart_points.h"

class QLineSeries;
class QValueAxis;

namespace app {

class Form1;

// The chart control: a line over rows 1..n. Hovering a point shows its row, frame, value and
// unit; dragging a rectangle zooms in; a double-click or a right-click returns to the full view.
class ChannelChartView : public QChartView {
  Q_OBJECT

 public:
  explicit ChannelChartView(QWidget* parent = nullptr);

  // Replaces the plotted points (one row per point, labelled 1, 2, 3...) in one call. `unit` goes
  // into the tooltips.
  void SetPoints(const std::vector<core::ChartPoint>& points, const QString& unit);

  // Rows per label and per tick along the row axis; 0 lets the axis choose.
  int RowsPerLabel() const { return rowsPerLabel_; }
  int RowCount() const { return static_cast<int>(points_.size()); }

  // The tooltip text of row `row` (from 1).
  QString PointDescription(int row) const;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowTooltip(const QPointF& point, bool entering);

  QLineSeries* series_;
  QValueAxis* rowAxis_;
  QValueAxis* valueAxis_;
  std::vector<core::ChartPoint> points_;
  QString unit_;
  int rowsPerLabel_ = 0;
};

// Charts channel `channel` over the frames of the window's frame table: the chart frame's caption
// names it, the points are its present values. Does nothing at all while the table is empty.
void ShowChart(app::Form1& form, int channel);

// A click on selector `channel`: every value box turns white and every other selector is
// cleared, the channel's box turns light yellow and the channel is charted.
void OnChannelSelected(app::Form1& form, int channel);

}  // namespace app
