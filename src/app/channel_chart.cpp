#include "app/channel_chart.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

#include "app/frame_view.h"
#include "app/main_window.h"
#include "core/channels.h"
#include "core/value_text.h"

namespace app {

namespace {

const QColor White(255, 255, 255);
const QColor LightYellow(255, 255, 192);

// Point markers help up to this many points; beyond it they only hide the line.
constexpr int MaxPointsWithMarkers = 60;

void SetBackground(QLineEdit* box, const QColor& colour) {
  QPalette palette = box->palette();
  if (palette.color(QPalette::Base) == colour) return;
  palette.setColor(QPalette::Base, colour);
  box->setPalette(palette);
}

}  // namespace

ChannelChartView::ChannelChartView(QWidget* parent)
    : QChartView(parent),
      series_(new QLineSeries),
      rowAxis_(new QValueAxis),
      valueAxis_(new QValueAxis) {
  auto* chart = new QChart;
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
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::RectangleRubberBand);
  connect(series_, &QLineSeries::hovered, this,
          [this](const QPointF& point, bool state) { ShowTooltip(point, state); });
}

void ChannelChartView::SetPoints(const std::vector<core::ChartPoint>& points, const QString& unit) {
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

QString ChannelChartView::PointDescription(int row) const {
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

void ChannelChartView::ShowTooltip(const QPointF& point, bool entering) {
  if (!entering) {
    QToolTip::hideText();
    return;
  }
  const int row = static_cast<int>(std::lround(point.x()));
  QToolTip::showText(QCursor::pos(), PointDescription(row), this);
}

void ChannelChartView::mouseDoubleClickEvent(QMouseEvent* event) {
  chart()->zoomReset();
  event->accept();
}

void ChannelChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    chart()->zoomReset();  // the whole view back, rather than one step out
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void ShowChart(app::Form1& form, int channel) {
  if (form.Frames().Count() <= 0) return;
  form.Frame1->setTitle(QString::fromLatin1(core::ChartCaption(channel)));
  const auto& info = core::Channels[static_cast<std::size_t>(channel)];
  form.MSChart1->SetPoints(core::GatherChartPoints(form.Frames(), channel),
                           QString::fromLatin1(info.Unit));
}

void OnChannelSelected(app::Form1& form, int channel) {
  for (int i = 0; i < core::ChannelCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    SetBackground(form.Text1[index], White);
    if (i != channel) form.Option1[index]->setChecked(false);
  }
  // A second click on a chosen selector leaves it chosen.
  form.Option1[static_cast<std::size_t>(channel)]->setChecked(true);
  SetBackground(form.Text1[static_cast<std::size_t>(channel)], LightYellow);
  ShowChart(form, channel);
}

}  // namespace app
