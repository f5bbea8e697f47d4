#include "app/channel_chart.h"

#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/frame_view.h"
#include "app/window_style.h"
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
  void SetLimits(const std::optional<core::ChannelLimits>& limits);
  int RowsPerLabel() const { return rowsPerLabel_; }
  int RowCount() const { return static_cast<int>(points_.size()); }
  QString PointDescription(int row) const;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowTooltip(const QPointF& point, bool entering);
  void AddLimitSeries(QXYSeries* series);
  std::optional<core::LimitVerdict> VerdictOf(const core::ChartPoint& point) const;

  QLineSeries* series_;
  QValueAxis* rowAxis_;
  QValueAxis* valueAxis_;
  std::vector<core::ChartPoint> points_;
  QString unit_;
  int rowsPerLabel_ = 0;
  std::optional<core::ChannelLimits> limits_;
  QList<QXYSeries*> limitSeries_;  // the bound lines and marks on show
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
  SetLimits(std::nullopt);  // the limits of the points plotted before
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

void ChartPlot::SetLimits(const std::optional<core::ChannelLimits>& limits) {
  for (QXYSeries* series : limitSeries_) {
    chart()->removeSeries(series);
    delete series;
  }
  limitSeries_.clear();
  limits_ = limits;
  if (!limits || points_.empty()) return;

  const auto [lowest, highest] = std::minmax_element(
      points_.begin(), points_.end(),
      [](const core::ChartPoint& a, const core::ChartPoint& b) { return a.Value < b.Value; });
  const double low = lowest->Value;
  const double high = highest->Value;
  // Bounds farther from the points than their spread are left out: drawing them would squeeze
  // the curve into a thin band. The points beyond them are marked all the same.
  const double reach = high > low ? high - low : std::max(std::abs(high) * 0.05, 1.0);
  const struct {
    std::optional<double> value;
    core::LimitBound bound;
    core::LimitLevel level;
  } bounds[] = {{limits->RedLow, core::LimitBound::RedLow, core::LimitLevel::Red},
                {limits->AmberLow, core::LimitBound::AmberLow, core::LimitLevel::Amber},
                {limits->AmberHigh, core::LimitBound::AmberHigh, core::LimitLevel::Amber},
                {limits->RedHigh, core::LimitBound::RedHigh, core::LimitLevel::Red}};
  double bottom = low;
  double top = high;
  for (const auto& [value, bound, level] : bounds) {
    if (!value || *value < low - reach || *value > high + reach) continue;
    bottom = std::min(bottom, *value);
    top = std::max(top, *value);
    auto* line = new QLineSeries;
    line->setName(QString::fromLatin1(core::BoundName(bound)));
    line->append({{rowAxis_->min(), *value}, {rowAxis_->max(), *value}});
    line->setPen(QPen(LevelColour(level), 1, Qt::DashLine));
    AddLimitSeries(line);
  }
  const double margin = top > bottom ? (top - bottom) * 0.05 : std::max(std::abs(top) * 0.05, 1.0);
  valueAxis_->setRange(bottom - margin, top + margin);

  for (const core::LimitLevel level : {core::LimitLevel::Amber, core::LimitLevel::Red}) {
    auto* marks = new QScatterSeries;
    marks->setName(QString::fromLatin1(core::LevelName(level)));
    marks->setMarkerSize(7);
    marks->setColor(LevelColour(level));
    marks->setBorderColor(LevelColour(level));
    for (std::size_t i = 0; i < points_.size(); ++i) {
      const auto verdict = VerdictOf(points_[i]);
      if (verdict && verdict->Level == level)
        marks->append(static_cast<double>(i + 1), points_[i].Value);
    }
    connect(marks, &QScatterSeries::hovered, this,
            [this](const QPointF& point, bool state) { ShowTooltip(point, state); });
    AddLimitSeries(marks);
  }
}

void ChartPlot::AddLimitSeries(QXYSeries* series) {
  chart()->addSeries(series);
  series->attachAxis(rowAxis_);
  series->attachAxis(valueAxis_);
  limitSeries_.append(series);
}

std::optional<core::LimitVerdict> ChartPlot::VerdictOf(const core::ChartPoint& point) const {
  // The chart keeps each point's value as a double; an integer reading is the same number, and
  // the NotInPage marker is still told apart by its value.
  const core::ChannelValue value = point.Value;
  if (!limits_ || !core::IsReading(value)) return std::nullopt;
  return core::Classify(*limits_, value);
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
  if (const auto verdict = VerdictOf(point)) {
    text += QStringLiteral(" (%1)").arg(QString::fromLatin1(core::LevelName(verdict->Level)));
  }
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

ChannelChart::ChannelChart(QWidget* parent)
    : QGroupBox(parent), plot_(new ChartPlot(this)), statistics_(new QLabel(this)) {
  statistics_->setObjectName(QStringLiteral("chartStatistics"));
  statistics_->setFont(SansFont());
  statistics_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void ChannelChart::ShowLimits(const std::optional<core::ChannelLimits>& limits) {
  plot_->SetLimits(limits);
}

void ChannelChart::ShowStatistics(const core::ChannelStatistics& statistics, const QString& unit) {
  const std::optional<double> mean = statistics.Mean();
  if (!mean) {
    statistics_->clear();
    return;
  }
  const std::string separator = LocaleDecimalSeparator();
  const auto shown = [&](const core::ChannelValue& value) {
    QString text = QString::fromStdString(core::ValueText(value, separator));
    if (!unit.isEmpty()) text += QLatin1Char(' ') + unit;
    return text;
  };
  statistics_->setText(QStringLiteral("min %1 (frame %2)    max %3 (frame %4)    mean %5")
                           .arg(shown(statistics.Minimum()))
                           .arg(statistics.MinimumFrame())
                           .arg(shown(statistics.Maximum()))
                           .arg(statistics.MaximumFrame())
                           .arg(shown(*mean)));
}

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
  // The row of the caption, right of it: above the plot, so it never covers the curve.
  statistics_->setGeometry(width() / 3, 0, width() - width() / 3 - PlotMargins.right(),
                           PlotMargins.top());
}

void ShowChart(ChannelChart& chart, const core::FrameTable& frames, int channel) {
  if (frames.Count() <= 0) return;
  const auto& info = core::Channels[static_cast<std::size_t>(channel)];
  const QString unit = QString::fromLatin1(info.Unit);
  chart.Plot(QString::fromLatin1(core::ChartCaption(channel)),
             core::GatherChartPoints(frames, channel), unit);
  chart.ShowLimits(chart.Limits()[static_cast<std::size_t>(channel)]);
  chart.ShowStatistics(core::GatherChannelStatistics(frames, channel), unit);
}

}  // namespace app
