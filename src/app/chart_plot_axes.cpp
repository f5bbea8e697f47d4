// The labels of the chart's axes: rows, bus times and values.

#include <QCategoryAxis>
#include <QFontMetrics>
#include <QValueAxis>
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/chart_plot.h"
#include "core/axis_ticks.h"
#include "core/bus_time_axis.h"

namespace app {

namespace {

// A value axis holds at most this many intervals between its labels.
constexpr int MostValueIntervals = 6;

// The room one bus-time label needs along the axis ("194d 04:20:15" and a gap).
constexpr int BusTimeLabelWidth = 90;

}  // namespace

int ChartPlot::RowsPerLabel() const { return static_cast<int>(rowAxis_->tickInterval()); }

void ChartPlot::ShowRowAxis() {
  // One row stands alone in the middle: no row 0 beside it.
  const double from = rowCount_ > 1 ? 1.0 : 0.5;
  const double to = rowCount_ > 1 ? rowCount_ : 1.5;
  rowAxis_->setRange(from, to);
  LabelRows(from, to);  // also when the range was already this one
}

void ChartPlot::LabelRows(double from, double to) {
  core::RowLabels labels = core::RowAxisLabels(rowCount_, from, to);
  // The step holds while the widest label (the largest row number on show, and a space to set it
  // apart from its neighbour) fits in the room between two labels at the plot's width. Rows of
  // many digits (a log loaded without a frame limit) may not fit, and Qt would cut every label to
  // its first digits: the labels then stand 2, 5, 10, 20... steps apart, from the same anchor, so
  // each keeps room for its number.
  const double room = chart()->plotArea().width();
  const QFontMetrics metrics(rowAxis_->labelsFont());
  const double widest = std::ceil(std::max(std::abs(from), std::abs(to)));
  const int labelWidth =
      metrics.horizontalAdvance(QString::number(widest, 'f', 0) + QLatin1Char(' '));
  const double span = std::abs(to - from);
  const auto fits = [&](double step) { return labelWidth * span <= room * step; };
  double step = labels.Step;
  for (double power = 1; room > 0 && !fits(step) && labels.Step * power <= span; power *= 10) {
    for (const double multiple : {2.0, 5.0, 10.0}) {
      step = labels.Step * multiple * power;
      if (fits(step)) break;
    }
  }
  labels.Step = static_cast<int>(std::min(step, static_cast<double>(INT_MAX)));
  rowAxis_->setTickAnchor(labels.Anchor);
  rowAxis_->setTickInterval(labels.Step);
}

void ChartPlot::LabelValues(QValueAxis* axis, double from, double to) {
  const core::ValueScale scale = core::NiceValueScale(from, to, MostValueIntervals);
  axis->setTickAnchor(0);
  axis->setTickInterval(scale.Step);
  axis->setLabelFormat(QStringLiteral("%.") + QString::number(scale.Decimals) + QLatin1Char('f'));
}

void ChartPlot::ShowValueRange(std::size_t index, double low, double high) {
  const core::ValueScale scale = core::NiceValueScale(low, high, MostValueIntervals);
  valueAxes_[index]->setRange(scale.Min, scale.Max);
  LabelValues(valueAxes_[index], scale.Min, scale.Max);  // also when the range was already it
}

void ChartPlot::ShowBusTimeAxis() {
  double first = 0;
  double last = 0;
  bool any = false;
  for (const core::PlotSeries& one : series_) {
    for (const core::PlotPoint& point : one.Points) {
      first = any ? std::min<double>(first, point.BusTime) : point.BusTime;
      last = any ? std::max<double>(last, point.BusTime) : point.BusTime;
      any = true;
    }
  }
  // A single bus time still gets a minute either side to stand in.
  if (last <= first) {
    first = std::max(first - 60, 0.0);
    last = first + 120;
  }
  busTimeAxis_->setRange(first, last);
  LabelBusTimes();  // also when the range was already this one
}

// The labels along bus time, for the range on show: round steps, as many as the width holds.
void ChartPlot::LabelBusTimes() {
  for (const QString& label : busTimeAxis_->categoriesLabels()) busTimeAxis_->remove(label);
  const int maxTicks = std::max(2, viewport()->width() / BusTimeLabelWidth);
  for (const core::BusTimeTick& tick :
       core::BusTimeAxisTicks(busTimeAxis_->min(), busTimeAxis_->max(), maxTicks)) {
    busTimeAxis_->append(QString::fromStdString(tick.Label), static_cast<double>(tick.Seconds));
  }
}

}  // namespace app
