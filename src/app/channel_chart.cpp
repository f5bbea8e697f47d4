#include "app/channel_chart.h"

#include <QAction>
#include <QActionGroup>
#include <QCategoryAxis>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImageWriter>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <future>
#include <limits>

#include "app/desktop.h"
#include "app/frame_view.h"
#include "app/window_style.h"
#include "core/axis_ticks.h"
#include "core/bus_time_axis.h"
#include "core/bus_time_text.h"
#include "core/channel_names.h"
#include "core/channel_statistics.h"
#include "core/channels.h"
#include "core/chart_export.h"
#include "core/chart_points.h"
#include "core/value_text.h"

namespace app {

namespace {

// The plot fills its frame but for the caption above it and a small border.
constexpr QMargins PlotMargins(8, 16, 8, 8);

// Point markers help up to this many points; beyond it they only hide the line.
constexpr int MaxPointsWithMarkers = 60;

// A value axis holds at most this many intervals between its labels.
constexpr int MostValueIntervals = 6;

// The first channel's line and the second's, with the axis that belongs to each. Green, amber and
// red are left for the levels of the limits.
constexpr std::array<QColor, 2> LineColours{QColor(32, 96, 192), QColor(140, 60, 170)};

// A point answers the pointer within this many pixels.
constexpr int PointRadius = 6;

// The square around a point that its tooltip belongs to: leaving it hides the tooltip.
QRect AroundPoint(const QPoint& at) {
  return {at - QPoint(PointRadius, PointRadius), QSize(2 * PointRadius + 1, 2 * PointRadius + 1)};
}

// The room one bus-time label needs along the axis ("194d 04:20:15" and a gap).
constexpr int BusTimeLabelWidth = 90;

QString UnitOf(int channel) {
  return QString::fromLatin1(core::Channels[static_cast<std::size_t>(channel)].Unit);
}

// The unbroken runs of `points` along `axis`: one over all points by rows; along bus time the
// line breaks where the satellite restarted or a pass ended.
std::vector<core::PointRange> LineRuns(std::span<const core::PlotPoint> points, ChartAxis axis) {
  if (axis == ChartAxis::BusTime) return core::BusTimeSegments(points);
  if (points.empty()) return {};
  return {{0, points.size()}};
}

// Where a point stands along `axis`.
double XOf(const core::PlotPoint& point, ChartAxis axis) {
  return axis == ChartAxis::BusTime ? point.BusTime : point.Row;
}

// The smallest and largest value of `points`; 0 and 1 without points.
// From this many frames on, a chart's statistics are gathered on a thread of their own.
constexpr int FramesGatheredAside = 100'000;

std::pair<double, double> ValueRange(std::span<const core::PlotPoint> points) {
  if (points.empty()) return {0.0, 1.0};
  const auto [low, high] = std::minmax_element(
      points.begin(), points.end(), [](const auto& a, const auto& b) { return a.Value < b.Value; });
  return {low->Value, high->Value};
}

}  // namespace

// The chart itself, inside the frame: one line per channel (broken into runs along bus time, a
// lone point drawn as a marker), a value axis per channel and the axis the rows or bus times run
// along.
class ChartPlot : public QChartView {
 public:
  explicit ChartPlot(QWidget* parent);

  // The series to plot and the limits of each (parallel to `series`).
  void SetSeries(std::vector<core::PlotSeries> series,
                 std::vector<std::optional<core::ChannelLimits>> limits);
  const std::vector<core::PlotSeries>& Series() const { return series_; }
  ChartAxis Axis() const { return axis_; }
  void SetAxis(ChartAxis axis);
  int RowCount() const { return rowCount_; }
  int RowsPerLabel() const { return static_cast<int>(rowAxis_->tickInterval()); }
  QString PointDescription(int row, int series) const;
  void SetContextActions(const QList<QAction*>& actions) { contextActions_ = actions; }
  // The whole view back after a zoom.
  void ShowWholeView();

 protected:
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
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
  std::optional<PointRef> PointNear(const QPoint& viewportPos) const;
  QString Describe(const PointRef& ref) const;

  std::vector<core::PlotSeries> series_;
  std::vector<std::optional<core::ChannelLimits>> limits_;  // of each series
  ChartAxis axis_ = ChartAxis::Rows;
  QValueAxis* rowAxis_;
  QCategoryAxis* busTimeAxis_;
  std::array<QValueAxis*, 2> valueAxes_;
  int rowCount_ = 0;
  std::optional<PointRef> tippedPoint_;  // the point whose tooltip is on show
  QList<QAction*> contextActions_;
  std::vector<LineRun> runs_;  // the line runs on show
  bool rebuilding_ = false;    // Rebuild draws the lines once, at its end
};

ChartPlot::ChartPlot(QWidget* parent)
    : QChartView(new QChart, parent),
      rowAxis_(new QValueAxis),
      busTimeAxis_(new QCategoryAxis),
      valueAxes_{new QValueAxis, new QValueAxis} {
  setObjectName(QStringLiteral("plot"));
  setToolTip(QStringLiteral("graphical value"));
  QChart* chart = this->chart();
  chart->legend()->hide();
  chart->legend()->setAlignment(Qt::AlignTop);
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->setBackgroundRoundness(0);
  chart->addAxis(rowAxis_, Qt::AlignBottom);
  chart->addAxis(busTimeAxis_, Qt::AlignBottom);
  chart->addAxis(valueAxes_[0], Qt::AlignLeft);
  chart->addAxis(valueAxes_[1], Qt::AlignRight);
  rowAxis_->setLabelFormat(QStringLiteral("%d"));
  busTimeAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  busTimeAxis_->setVisible(false);
  valueAxes_[1]->setVisible(false);
  for (std::size_t i = 0; i < valueAxes_.size(); ++i) {
    valueAxes_[i]->setLinePenColor(LineColours[i]);
    valueAxes_[i]->setLabelsColor(LineColours[i]);
  }
  // Before the first chart there is nothing to measure: no numbers along the axes.
  for (QAbstractAxis* axis : chart->axes()) axis->setLabelsVisible(false);
  rowAxis_->setRange(0, 1);
  valueAxes_[0]->setRange(0, 1);
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::RectangleRubberBand);
  connect(busTimeAxis_, &QValueAxis::rangeChanged, this, [this] { LabelBusTimes(); });
  rowAxis_->setTickType(QValueAxis::TicksDynamic);
  connect(rowAxis_, &QValueAxis::rangeChanged, this,
          [this](qreal from, qreal to) { LabelRows(from, to); });
  // A zoom, a return to the whole view and a resize draw the lines again from all the points.
  for (QValueAxis* axis : {rowAxis_, static_cast<QValueAxis*>(busTimeAxis_)}) {
    connect(axis, &QValueAxis::rangeChanged, this, [this] { DrawLines(); });
  }
  connect(chart, &QChart::plotAreaChanged, this, [this] {
    // A narrower plot may leave too little room for the row labels at their step.
    if (axis_ == ChartAxis::Rows) LabelRows(rowAxis_->min(), rowAxis_->max());
    DrawLines();
  });
  for (QValueAxis* axis : valueAxes_) {
    axis->setTickType(QValueAxis::TicksDynamic);
    connect(axis, &QValueAxis::rangeChanged, this,
            [this, axis](qreal from, qreal to) { LabelValues(axis, from, to); });
  }
}

void ChartPlot::SetSeries(std::vector<core::PlotSeries> series,
                          std::vector<std::optional<core::ChannelLimits>> limits) {
  series_ = std::move(series);
  limits_ = std::move(limits);
  limits_.resize(series_.size());
  rowCount_ = 0;
  for (const core::PlotSeries& one : series_) {
    if (!one.Points.empty()) rowCount_ = std::max(rowCount_, one.Points.back().Row);
  }
  Rebuild();
}

void ChartPlot::SetAxis(ChartAxis axis) {
  if (axis == axis_) return;
  axis_ = axis;
  Rebuild();
}

QValueAxis* ChartPlot::HorizontalAxis() const {
  return axis_ == ChartAxis::BusTime ? busTimeAxis_ : rowAxis_;
}

// Qt lays out the ticks of an axis whose range changes with the tick interval it had before, one
// item per tick: a range that grows from a few rows to a million would make a million. Before a
// range may grow, the intervals are made as wide as can be; the labelling that follows every
// range change sets them right for the new range.
void ChartPlot::CoarsenTicks() {
  for (QValueAxis* axis : {rowAxis_, valueAxes_[0], valueAxes_[1]}) {
    axis->setTickInterval(std::numeric_limits<double>::max());
  }
}

void ChartPlot::ShowWholeView() {
  CoarsenTicks();
  chart()->zoomReset();
}

void ChartPlot::Rebuild() {
  QChart* chart = this->chart();
  rebuilding_ = true;
  ShowWholeView();
  chart->removeAllSeries();
  runs_.clear();
  tippedPoint_.reset();
  for (std::size_t i = 0; i < series_.size() && i < valueAxes_.size(); ++i) AddChannelLine(i);
  valueAxes_[1]->setVisible(series_.size() > 1);
  chart->legend()->setVisible(series_.size() > 1);
  rowAxis_->setVisible(axis_ == ChartAxis::Rows);
  busTimeAxis_->setVisible(axis_ == ChartAxis::BusTime);
  if (axis_ == ChartAxis::BusTime) {
    ShowBusTimeAxis();
  } else {
    ShowRowAxis();
  }
  // Over the lines, across the whole horizontal axis.
  for (std::size_t i = 0; i < series_.size() && i < valueAxes_.size(); ++i) AddLimitOverlays(i);
  for (QAbstractAxis* axis : chart->axes()) axis->setLabelsVisible(rowCount_ > 0);
  rebuilding_ = false;
  DrawLines();
}

// Each line holds the points that the plot's pixel columns need over the range on show
// (core::PointsToDraw): a few thousand at most, however many points there are, and every point
// once the range is narrow.
void ChartPlot::DrawLines() {
  if (rebuilding_) return;
  const double plotWidth = chart()->plotArea().width();
  const int columns = plotWidth >= 1 ? static_cast<int>(plotWidth) : std::max(width(), 1);
  const QValueAxis* across = HorizontalAxis();
  for (const LineRun& run : runs_) {
    const std::span<const core::PlotPoint> points =
        std::span<const core::PlotPoint>(series_[run.series].Points)
            .subspan(run.begin, run.end - run.begin);
    QList<QPointF> positions;
    for (const std::size_t i : core::PointsToDraw(points, axis_ == ChartAxis::BusTime,
                                                  across->min(), across->max(), columns)) {
      positions.append({XOf(points[i], axis_), points[i].Value});
    }
    run.line->replace(positions);
  }
}

// One channel: its line runs, its lone points, its value axis and its name in the legend.
void ChartPlot::AddChannelLine(std::size_t index) {
  const core::PlotSeries& channel = series_[index];
  const std::span<const core::PlotPoint> points(channel.Points);
  const QString name = QString::fromStdString(core::ChannelColumnName(channel.Channel));
  QPen pen(LineColours[index]);
  pen.setWidth(1);  // the line width of each series

  std::vector<QXYSeries*> parts;
  auto* lonePoints = new QScatterSeries;
  for (const core::PointRange& run : LineRuns(points, axis_)) {
    const auto runPoints = points.subspan(run.Begin, run.End - run.Begin);
    if (runPoints.size() == 1) {
      lonePoints->append(XOf(runPoints.front(), axis_), runPoints.front().Value);
      continue;
    }
    auto* line = new QLineSeries;  // its points come with DrawLines
    line->setPen(pen);
    line->setPointsVisible(points.size() <= MaxPointsWithMarkers);
    parts.push_back(line);
    runs_.push_back({index, run.Begin, run.End, line});
  }
  if (lonePoints->count() > 0) {
    lonePoints->setColor(LineColours[index]);
    lonePoints->setBorderColor(LineColours[index]);
    lonePoints->setMarkerSize(5);
    parts.push_back(lonePoints);
  } else {
    delete lonePoints;
  }

  QChart* chart = this->chart();
  for (QXYSeries* part : parts) {
    part->setName(name);
    chart->addSeries(part);
    part->attachAxis(HorizontalAxis());
    part->attachAxis(valueAxes_[index]);
    // One legend entry per channel, however many runs its line has.
    if (part != parts.front()) {
      for (QLegendMarker* marker : chart->legend()->markers(part)) marker->setVisible(false);
    }
  }
  const auto [low, high] = ValueRange(points);
  ShowValueRange(index, low, high);
  // With two channels, each axis reads in its line's colour.
  valueAxes_[index]->setLabelsColor(series_.size() > 1 ? LineColours[index] : QColor(Qt::black));
}

// The limits of channel `index`: its bounds near the points as dashed lines, its points beyond
// them as marks; the value axis widens to hold the bounds drawn.
void ChartPlot::AddLimitOverlays(std::size_t index) {
  const std::optional<core::ChannelLimits>& limits = limits_[index];
  const std::span<const core::PlotPoint> points(series_[index].Points);
  if (!limits || points.empty()) return;
  const auto [low, high] = ValueRange(points);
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
  const QValueAxis* across = HorizontalAxis();
  for (const auto& [value, bound, level] : bounds) {
    if (!value || *value < low - reach || *value > high + reach) continue;
    bottom = std::min(bottom, *value);
    top = std::max(top, *value);
    auto* line = new QLineSeries;
    line->setName(QString::fromLatin1(core::BoundName(bound)));
    line->append({{across->min(), *value}, {across->max(), *value}});
    line->setPen(QPen(LevelColour(level), 1, Qt::DashLine));
    AddOverlay(line, index);
  }
  ShowValueRange(index, bottom, top);

  for (const core::LimitLevel level : {core::LimitLevel::Amber, core::LimitLevel::Red}) {
    auto* marks = new QScatterSeries;
    marks->setName(QString::fromLatin1(core::LevelName(level)));
    marks->setMarkerSize(7);
    marks->setColor(LevelColour(level));
    marks->setBorderColor(LevelColour(level));
    for (const core::PlotPoint& point : points) {
      const auto verdict = VerdictOf(index, point);
      if (verdict && verdict->Level == level) marks->append(XOf(point, axis_), point.Value);
    }
    AddOverlay(marks, index);
  }
}

// A series drawn over channel `index` on its axes, without an entry in the legend.
void ChartPlot::AddOverlay(QXYSeries* series, std::size_t index) {
  QChart* chart = this->chart();
  chart->addSeries(series);
  series->attachAxis(HorizontalAxis());
  series->attachAxis(valueAxes_[index]);
  for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
}

std::optional<core::LimitVerdict> ChartPlot::VerdictOf(std::size_t series,
                                                       const core::PlotPoint& point) const {
  // The chart keeps each point's value as a double; an integer reading is the same number, and
  // the NotInPage marker is still told apart by its value.
  const core::ChannelValue value = point.Value;
  if (!limits_[series] || !core::IsReading(value)) return std::nullopt;
  return core::Classify(*limits_[series], value);
}

void ChartPlot::ShowRowAxis() {
  // One row stands alone in the middle: no row 0 beside it.
  const double from = rowCount_ > 1 ? 1.0 : 0.5;
  const double to = rowCount_ > 1 ? rowCount_ : 1.5;
  rowAxis_->setRange(from, to);
  LabelRows(from, to);  // also when the range was already this one
}

void ChartPlot::LabelRows(double from, double to) {
  core::RowLabels labels = core::RowAxisLabels(rowCount_, from, to);
  // Rows of many digits (a log loaded without a frame limit) would not fit at that step, and Qt
  // would cut every label to its first digits: the labels then stand 2, 5, 10, 20... steps apart,
  // from the same anchor, so each keeps room for its number.
  const double room = chart()->plotArea().width();
  const QFontMetrics metrics(rowAxis_->labelsFont());
  const double widest = std::ceil(std::max(std::abs(from), std::abs(to)));
  const int labelWidth =
      metrics.horizontalAdvance(QString::number(widest, 'f', 0) + QStringLiteral("00"));
  const double span = std::abs(to - from);
  const auto fits = [&](double step) { return (span / step + 1) * labelWidth <= room; };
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

QString ChartPlot::PointDescription(int row, int series) const {
  if (series < 0 || static_cast<std::size_t>(series) >= series_.size()) return {};
  const auto& points = series_[static_cast<std::size_t>(series)].Points;
  const auto found = std::lower_bound(points.begin(), points.end(), row,
                                      [](const core::PlotPoint& p, int r) { return p.Row < r; });
  if (found == points.end() || found->Row != row) return {};
  return Describe(
      {static_cast<std::size_t>(series), static_cast<std::size_t>(found - points.begin())});
}

QString ChartPlot::Describe(const PointRef& ref) const {
  const core::PlotSeries& series = series_[ref.series];
  const core::PlotPoint& point = series.Points[ref.point];
  QString text = QStringLiteral("Row %1, frame %2").arg(point.Row).arg(point.Frame);
  if (axis_ == ChartAxis::BusTime) {
    std::string busTime;
    core::AppendBusTime(busTime, std::int64_t{point.BusTime});
    text += QStringLiteral(", ") + QString::fromStdString(busTime);
  }
  text += QStringLiteral(": ") +
          QString::fromStdString(core::ValueText(point.Value, LocaleDecimalSeparator()));
  const QString unit = UnitOf(series.Channel);
  if (!unit.isEmpty()) text += QLatin1Char(' ') + unit;
  if (const auto verdict = VerdictOf(ref.series, point)) {
    text += QStringLiteral(" (%1)").arg(QString::fromLatin1(core::LevelName(verdict->Level)));
  }
  if (series_.size() > 1) {
    const std::string_view name = core::Channels[static_cast<std::size_t>(series.Channel)].Name;
    text = QString::fromLatin1(name.substr(0, name.find_last_not_of(' ') + 1)) +
           QStringLiteral(": ") + text;
  }
  return text;
}

// The point drawn nearest to `viewportPos`, if one lies within PointRadius pixels.
std::optional<ChartPlot::PointRef> ChartPlot::PointNear(const QPoint& viewportPos) const {
  const QChart* chart = this->chart();
  const QRectF area = chart->plotArea();
  const QPointF pos = chart->mapFromScene(mapToScene(viewportPos));
  const QValueAxis* xAxis = HorizontalAxis();
  if (area.width() <= 0 || area.height() <= 0 || xAxis->max() <= xAxis->min()) return {};
  const double xScale = area.width() / (xAxis->max() - xAxis->min());
  std::optional<PointRef> nearest;
  double nearestDistance = PointRadius * PointRadius + 0.5;
  for (std::size_t s = 0; s < series_.size() && s < valueAxes_.size(); ++s) {
    const QValueAxis* yAxis = valueAxes_[s];
    if (yAxis->max() <= yAxis->min()) continue;
    const double yScale = area.height() / (yAxis->max() - yAxis->min());
    const auto& points = series_[s].Points;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double dx = area.left() + (XOf(points[i], axis_) - xAxis->min()) * xScale - pos.x();
      const double dy = area.bottom() - (points[i].Value - yAxis->min()) * yScale - pos.y();
      const double distance = dx * dx + dy * dy;
      if (distance <= nearestDistance) {
        nearestDistance = distance;
        nearest = PointRef{s, i};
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

void ChartPlot::mouseReleaseEvent(QMouseEvent* event) {
  // The right button opens the context menu; it must not zoom out as well.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void ChartPlot::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  if (axis_ == ChartAxis::BusTime) LabelBusTimes();
}

ChannelChart::ChannelChart(QWidget* parent)
    : QGroupBox(parent), plot_(new ChartPlot(this)), statistics_(new QLabel(this)) {
  setFocusProxy(plot_);  // the Tab key reaches the plot
  statistics_->setObjectName(QStringLiteral("chartStatistics"));
  statistics_->setFont(SansFont());
  statistics_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  BuildActions();
}

void ChannelChart::BuildActions() {
  const auto add = [this](const QString& text, const QString& name) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    return action;
  };
  QAction* resetZoom = add(QStringLiteral("Reset Zoom"), QStringLiteral("resetZoomAction"));
  connect(resetZoom, &QAction::triggered, this, [this] { plot_->ShowWholeView(); });

  rowsAxisAction_ = add(QStringLiteral("Rows"), QStringLiteral("rowsAxisAction"));
  busTimeAxisAction_ = add(QStringLiteral("Bus Time"), QStringLiteral("busTimeAxisAction"));
  auto* axisChoice = new QActionGroup(this);
  for (QAction* action : {rowsAxisAction_, busTimeAxisAction_}) {
    action->setCheckable(true);
    axisChoice->addAction(action);
  }
  rowsAxisAction_->setChecked(true);
  connect(rowsAxisAction_, &QAction::triggered, this, [this] { SetAxis(ChartAxis::Rows); });
  connect(busTimeAxisAction_, &QAction::triggered, this, [this] { SetAxis(ChartAxis::BusTime); });

  QAction* saveChart = add(QStringLiteral("Save Chart as…"), QStringLiteral("saveChartAction"));
  connect(saveChart, &QAction::triggered, this, &ChannelChart::SaveImageAs);
  QAction* saveValues =
      add(QStringLiteral("Save Values as CSV…"), QStringLiteral("saveValuesAction"));
  connect(saveValues, &QAction::triggered, this, &ChannelChart::SaveValuesAs);
  QAction* copyValues = add(QStringLiteral("Copy Values"), QStringLiteral("copyValuesAction"));
  connect(copyValues, &QAction::triggered, this,
          [this] { QGuiApplication::clipboard()->setText(ValuesText()); });

  const auto separator = [this] {
    auto* line = new QAction(this);
    line->setSeparator(true);
    return line;
  };
  plot_->SetContextActions({resetZoom, separator(), rowsAxisAction_, busTimeAxisAction_,
                            separator(), saveChart, saveValues, copyValues});
}

void ChannelChart::ShowChannels(const core::FrameTable& frames, std::span<const int> channels) {
  if (frames.Count() <= 0) return;
  setTitle(QString::fromLatin1(core::ChartCaption(channels)));
  logPath_ = QString::fromLocal8Bit(frames.LogPath());
  std::vector<std::optional<core::ChannelLimits>> limits;
  for (const int channel : channels) limits.push_back(limits_[static_cast<std::size_t>(channel)]);
  // The statistics of the first channel; over many frames they are gathered on a second thread
  // while the series are gathered on this one (both only read the table).
  std::optional<core::ChannelStatistics> statistics;
  std::future<core::ChannelStatistics> aside;
  if (!channels.empty() && frames.Count() >= FramesGatheredAside) {
    aside = std::async(std::launch::async, [&frames, channel = channels.front()] {
      return core::GatherChannelStatistics(frames, channel);
    });
  }
  plot_->SetSeries(core::GatherPlotSeries(frames, channels), std::move(limits));
  if (aside.valid()) {
    statistics = aside.get();
  } else if (!channels.empty()) {
    statistics = core::GatherChannelStatistics(frames, channels.front());
  }
  ShowStatistics(statistics, channels);
}

void ChannelChart::ShowStatistics(const std::optional<core::ChannelStatistics>& gathered,
                                  std::span<const int> channels) {
  statisticsText_.clear();
  if (gathered && !channels.empty()) {
    const int channel = channels.front();
    const core::ChannelStatistics& statistics = *gathered;
    if (const std::optional<double> mean = statistics.Mean()) {
      const std::string separator = LocaleDecimalSeparator();
      const QString unit = UnitOf(channel);
      const auto shown = [&](const core::ChannelValue& value) {
        QString text = QString::fromStdString(core::ValueText(value, separator));
        if (!unit.isEmpty()) text += QLatin1Char(' ') + unit;
        return text;
      };
      statisticsText_ = QStringLiteral("min %1 (frame %2)    max %3 (frame %4)    mean %5")
                            .arg(shown(statistics.Minimum()))
                            .arg(statistics.MinimumFrame())
                            .arg(shown(statistics.Maximum()))
                            .arg(statistics.MaximumFrame())
                            .arg(shown(*mean));
      if (channels.size() > 1) {
        statisticsText_ = QString::fromStdString(core::ChannelColumnName(channel)) +
                          QStringLiteral(": ") + statisticsText_;
      }
    }
  }
  PlaceStatistics();
}

// The statistics stand in the row of the caption, right of it, above the plot so that they never
// cover the curve; what does not fit is cut short, and the tooltip holds it whole.
void ChannelChart::PlaceStatistics() {
  const QFontMetrics captionMetrics(font());
  const int left = std::max(width() / 3, captionMetrics.horizontalAdvance(title()) + 24);
  const int room = std::max(0, width() - left - PlotMargins.right());
  statistics_->setGeometry(left, 0, room, PlotMargins.top());
  const QString shown =
      statistics_->fontMetrics().elidedText(statisticsText_, Qt::ElideRight, room);
  statistics_->setText(shown);
  statistics_->setToolTip(shown == statisticsText_ ? QString() : statisticsText_);
}

ChartAxis ChannelChart::Axis() const { return plot_->Axis(); }

void ChannelChart::SetAxis(ChartAxis axis) {
  (axis == ChartAxis::BusTime ? busTimeAxisAction_ : rowsAxisAction_)->setChecked(true);
  plot_->SetAxis(axis);
}

const std::vector<core::PlotSeries>& ChannelChart::Series() const { return plot_->Series(); }

int ChannelChart::RowCount() const { return plot_->RowCount(); }

int ChannelChart::RowsPerLabel() const { return plot_->RowsPerLabel(); }

QString ChannelChart::PointDescription(int row, int series) const {
  return plot_->PointDescription(row, series);
}

std::string ChannelChart::ValuesCsv() const { return core::ChartValuesCsv(Series()); }

QString ChannelChart::ValuesText() const {
  return QString::fromStdString(
      core::ChartValuesTabText(Series(), locale().decimalPoint().toStdString()));
}

namespace {

QString CannotSave(const QString& path, const QString& reason) {
  return QStringLiteral("%1 cannot be saved: %2").arg(path, reason);
}

}  // namespace

std::optional<QString> ChannelChart::SaveImage(const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return CannotSave(path, file.errorString());
  // The whole frame, caption included: the picture names what it shows.
  if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size());
    svg.setViewBox(rect());
    svg.setTitle(title().trimmed());
    QPainter painter;
    if (!painter.begin(&svg))
      return CannotSave(path, QStringLiteral("the picture cannot be drawn"));
    render(&painter);
    painter.end();
  } else {
    QImageWriter writer(&file, "png");
    if (!writer.write(grab().toImage())) return CannotSave(path, writer.errorString());
  }
  if (!file.commit()) return CannotSave(path, file.errorString());
  return std::nullopt;
}

std::optional<QString> ChannelChart::SaveValues(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return CannotSave(path, file.errorString());
  const std::string csv = ValuesCsv();
  if (file.write(csv.data(), static_cast<qint64>(csv.size())) != static_cast<qint64>(csv.size()) ||
      !file.commit()) {
    return CannotSave(path, file.errorString());
  }
  return std::nullopt;
}

// "beacon.kss" suggests "beacon-chart.png" beside it; without a log, in the current folder.
QString ChannelChart::SuggestedPath(const QString& suffix) const {
  if (logPath_.isEmpty()) return QStringLiteral("chart.") + suffix;
  const QFileInfo log(logPath_);
  return log.dir().filePath(log.completeBaseName() + QStringLiteral("-chart.") + suffix);
}

void ChannelChart::SaveImageAs() {
  const QString path = TheDesktop().ChooseSaveFile(
      this, QStringLiteral("Save Chart as"), SuggestedPath("png"),
      {QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")});
  if (path.isEmpty()) return;
  if (const auto failure = SaveImage(path)) emit problem(QStringLiteral("Save Chart as"), *failure);
}

void ChannelChart::SaveValuesAs() {
  const QString path =
      TheDesktop().ChooseSaveFile(this, QStringLiteral("Save Values as CSV"), SuggestedPath("csv"),
                                  {QStringLiteral("CSV file (*.csv)")});
  if (path.isEmpty()) return;
  if (const auto failure = SaveValues(path)) {
    emit problem(QStringLiteral("Save Values as CSV"), *failure);
  }
}

void ChannelChart::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  plot_->setGeometry(rect().marginsRemoved(PlotMargins));
  PlaceStatistics();
}

}  // namespace app
