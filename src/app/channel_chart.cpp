#include "app/channel_chart.h"

#include <QChartView>
#include <QLineSeries>
#include <QMouseEvent>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/frame_view.h"
#include "core/channels.h"
#include "core/value_text.h"

namespace app {

namespace {

// The plot fills its frame but for the caption above it and a small border.
constexpr QMargins PlotMargins(8, 16, 8, 8);

// Point markers help up to this many points; beyond it they only hide the line.
constexpr int MaxPointsWithMarkers = 60;

}  // namespace

// The chart itself, inside the frame.
class ChartPlot : public QChartView {
 public:
  explicit ChartPlot(QWidget* parent);

  void SetPoints(const std::vector<core::ChartPoint>& points, const QString& unit);
  int RowsPerLabel() const { return rowsPerLabel_; }
  int RowCount() const { return static_cast<int>(points_.size()); }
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

// The view is made with its chart: made without one, it would make a default chart that
// setChart only releases, never deletes.
ChartPlot::ChartPlot(QWidget* parent)
    : QChartView(new QChart, parent),
      series_(new QLineSeries),
      rowAxis_(new QValueAxis),
      valueAxis_(new QValueAxis) {
  setObjectName(QStringLiteral("plot"));
  setToolTip(QStringLiteral("graphical value"));
  QChart* chart = this->chart();
  chart->legend()->hide();
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->setBackgroundRoundness(0);
  chart->addSeries(series_);
  chart->addAxis(rowAxis_, Qt::AlignBottom);
  chart->addAxis(valueAxis_, Qt::AlignLeft);
  series_->attachAxis(rowAxis_);
  series_->attachAxis(valueAxis_);
  QPen pen = series_->pen();
  pen.setWidth(1);  // the line width of the one series
  series_->setPen(pen);
  rowAxis_->setLabelFormat(QStringLiteral("%d"));
  rowAxis_->setRange(0, 1);
  valueAxis_->setRange(0, 1);
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::RectangleRubberBand);
  connect(series_, &QLineSeries::hovered, this,
          [this](const QPointF& point, bool state) { ShowTooltip(point, state); });
}

void ChartPlot::SetPoints(const std::vector<core::ChartPoint>& points, const QString& unit) {
  points_ = points;
  unit_ = unit;
  const int count = static_cast<int>(points.size());
  QList<QPointF> rows;
  rows.reserve(count);
  double low = 0.0;
  double high = 0.0;
  for (int row = 1; row <= count; ++row) {
    const double value = points[static_cast<std::size_t>(row - 1)].Value;
    rows.append(QPointF(row, value));
    low = row == 1 ? value : std::min(low, value);
    high = row == 1 ? value : std::max(high, value);
  }
  chart()->zoomReset();
  series_->replace(rows);
  series_->setPointsVisible(count > 0 && count <= MaxPointsWithMarkers);

  rowsPerLabel_ = core::RowsPerLabel(count);
  if (rowsPerLabel_ > 0) {
    rowAxis_->setTickType(QValueAxis::TicksDynamic);
    rowAxis_->setTickAnchor(1);
    rowAxis_->setTickInterval(rowsPerLabel_);
  } else {
    rowAxis_->setTickType(QValueAxis::TicksFixed);
    rowAxis_->setTickCount(std::clamp(count, 2, 11));
  }
  rowAxis_->setRange(count > 1 ? 1 : 0, std::max(count, 1));
  // The value axis follows the data with a margin, so a flat line is not drawn on the frame.
  const double margin = high > low ? (high - low) * 0.05 : std::max(std::abs(high) * 0.05, 1.0);
  valueAxis_->setRange(low - margin, high + margin);
}

QString ChartPlot::PointDescription(int row) const {
  if (row < 1 || row > RowCount()) return {};
  const core::ChartPoint& point = points_[static_cast<std::size_t>(row - 1)];
  QString text =
      QStringLiteral("Row %1, frame %2: %3")
          .arg(row)
          .arg(point.Frame)
          .arg(QString::fromStdString(core::ValueText(point.Value, LocaleDecimalSeparator())));
  if (!unit_.isEmpty()) text += QLatin1Char(' ') + unit_;
  return text;
}

void ChartPlot::ShowTooltip(const QPointF& point, bool entering) {
  if (!entering) {
    QToolTip::hideText();
    return;
  }
  const int row = static_cast<int>(std::lround(point.x()));
  QToolTip::showText(QCursor::pos(), PointDescription(row), this);
}

void ChartPlot::mouseDoubleClickEvent(QMouseEvent* event) {
  chart()->zoomReset();
  event->accept();
}

void ChartPlot::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    chart()->zoomReset();  // the whole view back, rather than one step out
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

ChannelChart::ChannelChart(QWidget* parent) : QGroupBox(parent), plot_(new ChartPlot(this)) {}

void ChannelChart::Plot(const QString& caption, const std::vector<core::ChartPoint>& points,
                        const QString& unit) {
  setTitle(caption);
  plot_->SetPoints(points, unit);
}

int ChannelChart::RowsPerLabel() const { return plot_->RowsPerLabel(); }

int ChannelChart::RowCount() const { return plot_->RowCount(); }

QString ChannelChart::PointDescription(int row) const { return plot_->PointDescription(row); }

void ChannelChart::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  plot_->setGeometry(rect().marginsRemoved(PlotMargins));
}

void ShowChart(ChannelChart& chart, const core::FrameTable& frames, int channel) {
  if (frames.Count() <= 0) return;
  const auto& info = core::Channels[static_cast<std::size_t>(channel)];
  chart.Plot(QString::fromLatin1(core::ChartCaption(channel)),
             core::GatherChartPoints(frames, channel), QString::fromLatin1(info.Unit));
}

}  // namespace app
