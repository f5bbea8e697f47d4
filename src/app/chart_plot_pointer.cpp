// How the plot answers the pointer: tooltips of the points, the context menu, a click that
// chooses a frame, and the cursor line of the frame on show.

#include <QContextMenuEvent>
#include <QGraphicsLineItem>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/chart_plot.h"

namespace app {

namespace {

// A point answers the pointer within this many pixels.
constexpr int PointRadius = 6;

// A press and release no farther apart than this (in pixels, across and down) are a click, not
// the drag of a zoom rectangle.
constexpr int MostClickMovement = 3;

// The square around a point that its tooltip belongs to: leaving it hides the tooltip.
QRect AroundPoint(const QPoint& at) {
  return {at - QPoint(PointRadius, PointRadius), QSize(2 * PointRadius + 1, 2 * PointRadius + 1)};
}

}  // namespace

std::optional<ChartPlot::PointRef> ChartPlot::PointNear(const QPoint& viewportPos) const {
  const QChart* chart = this->chart();
  const QRectF area = chart->plotArea();
  const QPointF pos = chart->mapFromScene(mapToScene(viewportPos));
  const QValueAxis* xAxis = HorizontalAxis();
  if (area.width() <= 0 || area.height() <= 0 || xAxis->max() <= xAxis->min()) return {};
  const double xScale = area.width() / (xAxis->max() - xAxis->min());
  // Only the points within PointRadius pixels along x can answer.
  const double pointerX = xAxis->min() + (pos.x() - area.left()) / xScale;
  const double reach = PointRadius / xScale;
  std::optional<PointRef> nearest;
  double nearestDistance = PointRadius * PointRadius + 0.5;
  for (std::size_t s = 0; s < series_.size() && s < valueAxes_.size(); ++s) {
    const QValueAxis* yAxis = valueAxes_[s];
    if (yAxis->max() <= yAxis->min()) continue;
    const double yScale = area.height() / (yAxis->max() - yAxis->min());
    const auto& points = series_[s].Points;
    for (const core::PointRange& run : ascendingRuns_[s]) {
      const auto begin = points.begin() + static_cast<std::ptrdiff_t>(run.Begin);
      const auto end = points.begin() + static_cast<std::ptrdiff_t>(run.End);
      auto at = std::partition_point(begin, end, [&](const core::PlotPoint& point) {
        return AlongAxis(point, axis_) < pointerX - reach;
      });
      for (; at != end && AlongAxis(*at, axis_) <= pointerX + reach; ++at) {
        const double dx = area.left() + (AlongAxis(*at, axis_) - xAxis->min()) * xScale - pos.x();
        const double dy = area.bottom() - ((*at).Value - yAxis->min()) * yScale - pos.y();
        const double distance = dx * dx + dy * dy;
        if (distance <= nearestDistance) {
          nearestDistance = distance;
          nearest = PointRef{s, static_cast<std::size_t>(at - points.begin())};
        }
      }
    }
  }
  return nearest;
}

// The tooltip rule: over a point its own text, which stays while the pointer rests there; the
// general text only away from the points.
bool ChartPlot::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QPoint at = viewport()->mapFromGlobal(help->globalPos());
    if (const auto point = PointNear(at)) {
      QToolTip::showText(help->globalPos(), Describe(*point), viewport(), AroundPoint(at));
      tippedPoint_ = point;
      return true;
    }
    tippedPoint_.reset();
  }
  return QChartView::event(event);
}

void ChartPlot::mouseMoveEvent(QMouseEvent* event) {
  QChartView::mouseMoveEvent(event);
  if (event->buttons() != Qt::NoButton) return;  // dragging a zoom rectangle
  const QPoint at = event->position().toPoint();
  const auto point = PointNear(at);
  if (point == tippedPoint_) return;
  tippedPoint_ = point;
  if (point) {
    QToolTip::showText(event->globalPosition().toPoint(), Describe(*point), viewport(),
                       AroundPoint(at));
  } else {
    QToolTip::hideText();
  }
}

void ChartPlot::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addActions(contextActions_);
  menu.exec(event->globalPos());
}

void ChartPlot::mouseDoubleClickEvent(QMouseEvent* event) {
  ShowWholeView();
  event->accept();
}

void ChartPlot::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
  QChartView::mousePressEvent(event);
}

void ChartPlot::mouseReleaseEvent(QMouseEvent* event) {
  // The right button opens the context menu; it must not zoom out as well.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  const QPoint moved = event->position().toPoint() - pressedAt_;
  const bool click = event->button() == Qt::LeftButton &&
                     std::abs(moved.x()) <= MostClickMovement &&
                     std::abs(moved.y()) <= MostClickMovement;
  if (!click) {
    QChartView::mouseReleaseEvent(event);
    return;
  }
  // A click is not a zoom: the rubber band that the press began goes without zooming.
  setRubberBand(QChartView::NoRubberBand);
  QChartView::mouseReleaseEvent(event);
  setRubberBand(QChartView::RectangleRubberBand);
  if (const auto frame = FrameNearestAlong(event->position().toPoint())) emit frameClicked(*frame);
}

std::optional<int> ChartPlot::FrameNearestAlong(const QPoint& viewportPos) const {
  const QRectF area = chart()->plotArea();
  const QValueAxis* xAxis = HorizontalAxis();
  const QPointF pos = chart()->mapFromScene(mapToScene(viewportPos));
  if (area.width() <= 0 || xAxis->max() <= xAxis->min() || !area.contains(pos)) return {};
  const double x =
      xAxis->min() + (pos.x() - area.left()) / area.width() * (xAxis->max() - xAxis->min());
  std::optional<int> nearest;
  double nearestDistance = 0;
  for (std::size_t s = 0; s < series_.size(); ++s) {
    const auto& points = series_[s].Points;
    for (const core::PointRange& run : ascendingRuns_[s]) {
      const auto begin = points.begin() + static_cast<std::ptrdiff_t>(run.Begin);
      const auto end = points.begin() + static_cast<std::ptrdiff_t>(run.End);
      const auto after = std::partition_point(
          begin, end, [&](const core::PlotPoint& point) { return AlongAxis(point, axis_) < x; });
      // The point at or after x, and the one before it.
      for (auto at : {after, after == begin ? end : after - 1}) {
        if (at == end) continue;
        const double distance = std::abs(AlongAxis(*at, axis_) - x);
        if (!nearest || distance < nearestDistance) {
          nearest = (*at).Frame;
          nearestDistance = distance;
        }
      }
    }
  }
  return nearest;
}

void ChartPlot::SetCursorFrame(std::optional<int> frame) {
  cursorFrame_ = frame;
  cursorX_ = CursorX();
  PlaceCursor();
}

// The frame's place along the axis: the last point at or before the frame (the rows of the
// frames that carry no charted channel lie between it and the next), the first point for a frame
// before them all.
std::optional<double> ChartPlot::CursorX() const {
  if (!cursorFrame_) return {};
  std::optional<core::PlotPoint> found;
  for (const core::PlotSeries& one : series_) {
    const auto after = std::partition_point(
        one.Points.begin(), one.Points.end(),
        [&](const core::PlotPoint& point) { return point.Frame <= *cursorFrame_; });
    std::optional<core::PlotPoint> candidate;
    if (after != one.Points.begin()) {
      candidate = *(after - 1);
    } else if (after != one.Points.end()) {
      candidate = *after;
    }
    if (candidate && (!found || std::abs(candidate->Frame - *cursorFrame_) <
                                    std::abs(found->Frame - *cursorFrame_))) {
      found = candidate;
    }
  }
  if (!found) return {};
  return AlongAxis(*found, axis_);
}

void ChartPlot::PlaceCursor() {
  const QRectF area = chart()->plotArea();
  const QValueAxis* xAxis = HorizontalAxis();
  if (!cursorX_ || area.width() <= 0 || xAxis->max() <= xAxis->min() || *cursorX_ < xAxis->min() ||
      *cursorX_ > xAxis->max()) {
    cursorLine_->hide();
    return;
  }
  const double x =
      area.left() + (*cursorX_ - xAxis->min()) / (xAxis->max() - xAxis->min()) * area.width();
  cursorLine_->setLine(x, area.top(), x, area.bottom());
  cursorLine_->show();
}

}  // namespace app
