#pragma once

// The plot of the channel chart: the lines, axes, limit overlays and pointer handling inside the
// chart's captioned frame. ChannelChart is its only user; it talks to the plot through this class.

#include <QChartView>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/channel_limits.h"
#include "core/chart_series.h"

class QAction;
class QCategoryAxis;
class QGraphicsLineItem;
class QLineSeries;
class QValueAxis;
class QXYSeries;

namespace app {

// What the chart's horizontal axis runs along.
enum class ChartAxis : std::uint8_t {
  Rows,     // the chart's rows 1..n, one per frame carrying a charted channel
  BusTime,  // the satellite's time: points at their bus time, the line broken at restarts and gaps
};

// The unit of channel `channel` (0..28) as the chart writes it after a value; empty for none.
QString ChannelUnit(int channel);

// Where `point` stands along `axis`: its row, or its bus time.
double AlongAxis(const core::PlotPoint& point, ChartAxis axis);

// One line per channel (broken into runs along bus time, a lone point drawn as a marker), a value
// axis per channel and the axis the rows or bus times run along.
class ChartPlot : public QChartView {
  Q_OBJECT

 public:
  explicit ChartPlot(QWidget* parent);

  // The series to plot and the limits of each (parallel to `series`; missing ones are none),
  // which the series were gathered with (their points' levels give the marks). The series read
  // their points from their frame table, which must outlive them. The zoom is reset.
  void SetSeries(std::vector<core::PlotSeries> series,
                 std::vector<std::optional<core::ChannelLimits>> limits);
  // The series of SetSeries gathered again from their table after it grew: the same channels,
  // their points so far first. While the lines need no more than the new points (along rows, the
  // whole view on show, each channel's line drawn already, every value within the value range
  // on show) they take them in place, the whole view spans them and `series` is taken; else
  // nothing changes and the result is false: SetSeries draws them anew (and the caller zooms).
  bool ExtendSeries(std::vector<core::PlotSeries>& series);
  const std::vector<core::PlotSeries>& Series() const { return series_; }
  ChartAxis Axis() const { return axis_; }
  // Plots the same series along `axis`; the zoom is reset.
  void SetAxis(ChartAxis axis);
  int RowCount() const { return rowCount_; }
  int RowsPerLabel() const;
  // The tooltip text of the point of series `series` in row `row`; empty when there is none.
  QString PointDescription(int row, int series) const;
  // The commands of the context menu, in order.
  void SetContextActions(const QList<QAction*>& actions) { contextActions_ = actions; }
  const QList<QAction*>& ContextActions() const { return contextActions_; }
  // The whole view back after a zoom.
  void ShowWholeView();
  // The part on show after a zoom, in plot coordinates along the horizontal and the first value
  // axis; nothing at the whole view.
  std::optional<QRectF> ZoomedPart() const;
  // Zooms in on `part` (ZoomedPart) of the series on show now, as a dragged rectangle would.
  void ZoomTo(const QRectF& part);
  // Draws the cursor, a thin vertical line, at frame `frame`: at the row (or bus time) of the
  // last charted point at or before it, or of the first point for a frame before them all; none
  // for nothing, or while that place is outside the range on show.
  void SetCursorFrame(std::optional<int> frame);
  // Where the cursor stands along the axis, in the axis' own numbers; nothing while there is none.
  std::optional<double> CursorPosition() const { return cursorX_; }

 signals:
  // A click on the plot, without a drag, near the point of frame `frame`: the charted point
  // nearest to the pointer along the axis.
  void frameClicked(int frame);

 protected:
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A point of the chart: series index and point index in it.
  struct PointRef {
    std::size_t series;
    std::size_t point;
    friend bool operator==(const PointRef&, const PointRef&) = default;
  };

  // A line run of series `series`: its points [begin, end) and the line drawn of them.
  struct LineRun {
    std::size_t series;
    std::size_t begin;
    std::size_t end;
    QLineSeries* line;
  };

  // The marks of the points of one level (as a number: core::LimitLevel) of series `series`.
  struct MarkSeries {
    std::size_t series;
    std::uint8_t level;
    QLineSeries* marks;
  };

  void Rebuild();
  void AddChannelLine(std::size_t index);
  void DrawLines();
  void CoarsenTicks();
  void AddLimitOverlays(std::size_t index);
  void AddOverlay(QXYSeries* series, std::size_t index);
  std::optional<core::LimitVerdict> VerdictOf(std::size_t series,
                                              const core::PlotPoint& point) const;
  void ShowRowAxis();
  void ShowBusTimeAxis();
  void LabelBusTimes();
  // The labels for the range on show, at the whole view and after every zoom: rows under the rows
  // they name (core::RowAxisLabels), values at round steps (core::NiceValueScale).
  void LabelRows(double from, double to);
  void LabelValues(QValueAxis* axis, double from, double to);
  // Value axis `index` spanning `low` to `high`, between round bounds, with a margin.
  void ShowValueRange(std::size_t index, double low, double high);
  QValueAxis* HorizontalAxis() const;
  // The point drawn nearest to `viewportPos`, if one lies within PointRadius pixels: a binary
  // search along x in each run of points ascending along the axis on show, then the points
  // within reach of the pointer.
  std::optional<PointRef> PointNear(const QPoint& viewportPos) const;
  QString Describe(const PointRef& ref) const;
  // The frame of the charted point nearest to `viewportPos` along the axis; nothing off the plot.
  std::optional<int> FrameNearestAlong(const QPoint& viewportPos) const;
  std::optional<double> CursorX() const;
  void PlaceCursor();

  std::vector<core::PlotSeries> series_;
  std::vector<std::optional<core::ChannelLimits>> limits_;  // of each series
  // Of each series, its runs of points that ascend along the axis on show: the whole series by
  // rows, its unbroken lines (lone points included) along bus time.
  std::vector<std::vector<core::PointRange>> ascendingRuns_;
  ChartAxis axis_ = ChartAxis::Rows;
  QValueAxis* rowAxis_;
  QCategoryAxis* busTimeAxis_;
  std::array<QValueAxis*, 2> valueAxes_;
  int rowCount_ = 0;
  std::optional<PointRef> tippedPoint_;  // the point whose tooltip is on show
  QList<QAction*> contextActions_;
  std::vector<LineRun> runs_;      // the line runs on show
  std::vector<MarkSeries> marks_;  // the limit marks on show
  // The smallest and largest value of each series, which its value axis was set for.
  std::vector<std::pair<double, double>> valueRanges_;
  // The dashed bounds drawn, to stretch across a horizontal range that grew.
  std::vector<QLineSeries*> boundLines_;
  bool rebuilding_ = false;  // Rebuild draws the lines once, at its end
  std::optional<int> cursorFrame_;
  std::optional<double> cursorX_;  // where the cursor frame stands along the axis
  QGraphicsLineItem* cursorLine_;
  QPoint pressedAt_;  // where the left button went down
};

}  // namespace app
