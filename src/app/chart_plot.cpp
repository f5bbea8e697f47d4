#include "app/chart_plot.h"

#include <QCategoryAxis>
#include <QGraphicsLineItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <limits>
#include <span>

#include "app/frame_view.h"
#include "app/window_style.h"
#include "core/bus_time_text.h"
#include "core/channel_names.h"
#include "core/channels.h"
#include "core/chart_points.h"
#include "core/value_text.h"

namespace app {

namespace {

// Point markers help up to this many points; beyond it they only hide the line.
constexpr int MaxPointsWithMarkers = 60;

// The first channel's line and the second's, with the axis that belongs to each. Green, amber and
// red are left for the levels of the limits.
constexpr std::array<QColor, 2> LineColours{QColor(32, 96, 192), QColor(140, 60, 170)};

// The unbroken runs of `points` along `axis`: one over all points by rows; along bus time the
// line breaks where the satellite restarted or a pass ended.
std::vector<core::PointRange> LineRuns(const core::SeriesPoints& points, ChartAxis axis) {
  if (axis == ChartAxis::BusTime) return core::BusTimeSegments(points);
  if (points.empty()) return {};
  return {{0, points.size()}};
}

// The smallest and largest value of `points`; 0 and 1 without points.
std::pair<double, double> ValueRange(const core::SeriesPoints& points) {
  if (points.empty()) return {0.0, 1.0};
  const core::PointExtremes extremes = points.Extremes(0, points.size());
  return {points.ValueAt(extremes.Lowest), points.ValueAt(extremes.Highest)};
}

// The last row of any of `series`; 0 without points.
int LastRow(const std::vector<core::PlotSeries>& series) {
  int last = 0;
  for (const core::PlotSeries& one : series) {
    if (!one.Points.empty()) last = std::max(last, one.Points.back().Row);
  }
  return last;
}

// A grown row range keeps the labels' step while it makes no more ticks than this.
constexpr double MostTicksOfAStep = 100;

// The diameter of a limit mark, in pixels.
constexpr int LimitMarkSize = 7;

// A round mark `size` pixels wide in `colour`, on a transparent ground.
QImage MarkPicture(const QColor& colour, int size) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(0, 0, size, size));
  return picture;
}

// The cursor line of the frame on show: a dark grey apart from the channels' colours.
constexpr QColor CursorColour(90, 90, 90);

}  // namespace

double AlongAxis(const core::PlotPoint& point, ChartAxis axis) {
  return axis == ChartAxis::BusTime ? point.BusTime : point.Row;
}

QString ChannelUnit(int channel) {
  return QString::fromLatin1(core::Channels[static_cast<std::size_t>(channel)].Unit);
}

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
  // The axis numbers in the decimal separator of the value boxes (the locale is set with each
  // chart).
  chart->setLocalizeNumbers(true);
  chart->addAxis(rowAxis_, Qt::AlignBottom);
  chart->addAxis(busTimeAxis_, Qt::AlignBottom);
  chart->addAxis(valueAxes_[0], Qt::AlignLeft);
  chart->addAxis(valueAxes_[1], Qt::AlignRight);
  // Whole rows; "%d" would give no labels at all once the numbers are localised.
  rowAxis_->setLabelFormat(QStringLiteral("%.0f"));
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
  cursorLine_ = new QGraphicsLineItem(chart);
  cursorLine_->setPen(QPen(CursorColour, 1));
  cursorLine_->setZValue(1000);  // over the lines and marks
  cursorLine_->hide();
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
  rowCount_ = LastRow(series_);
  Rebuild();
}

bool ChartPlot::ExtendSeries(std::vector<core::PlotSeries>& series) {
  // A zoom would return to the old rows' whole view: the chart is made anew and zoomed again.
  if (axis_ != ChartAxis::Rows || series.size() != series_.size() || chart()->isZoomed()) {
    return false;
  }
  for (std::size_t s = 0; s < series.size(); ++s) {
    // A channel's line is one run over all its points once it has two; its value axis stays
    // while the values stay within the range it was set for.
    if (series[s].Channel != series_[s].Channel || series_[s].Points.size() < 2 ||
        ValueRange(series[s].Points) != valueRanges_[s]) {
      return false;
    }
  }
  series_ = std::move(series);
  rowCount_ = LastRow(series_);
  for (std::size_t s = 0; s < series_.size(); ++s) {
    ascendingRuns_[s] = LineRuns(series_[s].Points, axis_);
  }
  for (LineRun& run : runs_) {
    run.end = series_[run.series].Points.size();
    run.line->setPointsVisible(run.end <= MaxPointsWithMarkers);
  }
  // The whole view spans the new rows, the bounds with it; the lines are drawn once, at the end.
  // Until then they are empty, so that the axis' change does not lay out the old lines first.
  rebuilding_ = true;
  for (const LineRun& run : runs_) run.line->clear();
  for (const MarkSeries& mark : marks_) mark.marks->clear();
  // Coarsened only when the labels' step would make too many ticks of the new rows: the labels
  // that change would lay the chart out again, twice.
  if (rowCount_ - rowAxis_->min() > MostTicksOfAStep * rowAxis_->tickInterval()) CoarsenTicks();
  ShowRowAxis();
  for (QLineSeries* bound : boundLines_) {
    const double value = bound->at(0).y();
    bound->replace({{rowAxis_->min(), value}, {rowAxis_->max(), value}});
  }
  cursorX_ = CursorX();
  rebuilding_ = false;
  DrawLines();
  return true;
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

std::optional<QRectF> ChartPlot::ZoomedPart() const {
  if (!chart()->isZoomed()) return std::nullopt;
  const QValueAxis* across = HorizontalAxis();
  return QRectF(QPointF(across->min(), valueAxes_[0]->min()),
                QPointF(across->max(), valueAxes_[0]->max()));
}

void ChartPlot::ZoomTo(const QRectF& part) {
  const QRectF area = chart()->plotArea();
  const QValueAxis* across = HorizontalAxis();
  const QValueAxis* up = valueAxes_[0];
  if (area.isEmpty() || across->max() <= across->min() || up->max() <= up->min()) return;
  const auto x = [&](double value) {
    return area.left() + (value - across->min()) / (across->max() - across->min()) * area.width();
  };
  const auto y = [&](double value) {
    return area.bottom() - (value - up->min()) / (up->max() - up->min()) * area.height();
  };
  chart()->zoomIn(
      QRectF(QPointF(x(part.left()), y(part.bottom())), QPointF(x(part.right()), y(part.top())))
          .normalized());
}

void ChartPlot::Rebuild() {
  QChart* chart = this->chart();
  chart->setLocale(NumberLocale());
  rebuilding_ = true;
  ShowWholeView();
  chart->removeAllSeries();
  runs_.clear();
  marks_.clear();
  ascendingRuns_.assign(series_.size(), {});
  valueRanges_.assign(series_.size(), {0.0, 1.0});
  boundLines_.clear();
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
  cursorX_ = CursorX();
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
  qsizetype drawn = 0;
  for (const LineRun& run : runs_) {
    const core::SeriesPoints& points = series_[run.series].Points;
    QList<QPointF> positions;
    for (const std::size_t i :
         core::PointsToDraw(points, {run.begin, run.end}, axis_ == ChartAxis::BusTime,
                            across->min(), across->max(), columns)) {
      const core::PlotPoint point = points[i];
      positions.append({AlongAxis(point, axis_), point.Value});
    }
    drawn += positions.size();
    run.line->replace(positions);
  }
  // Lines of more points than the plot has pixel columns are bands of short steps, which look the
  // same without antialiasing and paint faster so: a followed log redraws them often.
  setRenderHint(QPainter::Antialiasing, drawn <= columns);
  // The limit marks likewise: in each pixel column at most one of each level, there while any
  // point of the column has that level (core::MarksToDraw), over every run along the axis.
  std::vector<char> taken;
  for (const MarkSeries& mark : marks_) {
    const core::SeriesPoints& points = series_[mark.series].Points;
    const double from = across->min();
    const double width = (across->max() - from) / columns;
    taken.assign(static_cast<std::size_t>(columns), 0);
    QList<QPointF> positions;
    for (const core::PointRange& run : ascendingRuns_[mark.series]) {
      for (const std::size_t i :
           core::MarksToDraw(points, run, mark.level, axis_ == ChartAxis::BusTime, from,
                             across->max(), columns)) {
        // Runs along bus time may cover the same columns (after a restart): one mark still.
        const core::PlotPoint point = points[i];
        const double x = AlongAxis(point, axis_);
        const auto column = static_cast<std::size_t>(
            std::clamp(width > 0 ? (x - from) / width : 0.0, 0.0, columns - 1.0));
        if (taken[column] != 0) continue;
        taken[column] = 1;
        positions.append({x, point.Value});
      }
    }
    mark.marks->replace(positions);
  }
  PlaceCursor();
}

// One channel: its line runs, its lone points, its value axis and its name in the legend.
void ChartPlot::AddChannelLine(std::size_t index) {
  const core::PlotSeries& channel = series_[index];
  const core::SeriesPoints& points = channel.Points;
  const QString name = QString::fromStdString(core::ChannelColumnName(channel.Channel));
  QPen pen(LineColours[index]);
  pen.setWidth(1);  // the line width of each series
  // One pixel whatever the painter's scale: the painter draws such a line directly, without
  // working out its outline first, which took most of a redraw of thousands of points.
  pen.setCosmetic(true);

  std::vector<QXYSeries*> parts;
  auto* lonePoints = new QScatterSeries;
  ascendingRuns_[index] = LineRuns(points, axis_);
  for (const core::PointRange& run : ascendingRuns_[index]) {
    if (run.End - run.Begin == 1) {
      const core::PlotPoint lone = points[run.Begin];
      lonePoints->append(AlongAxis(lone, axis_), lone.Value);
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
  valueRanges_[index] = {low, high};
  ShowValueRange(index, low, high);
  // With two channels, each axis reads in its line's colour.
  valueAxes_[index]->setLabelsColor(series_.size() > 1 ? LineColours[index] : QColor(Qt::black));
}

// The limits of channel `index`: its bounds near the points as dashed lines, its points beyond
// them as marks; the value axis widens to hold the bounds drawn.
void ChartPlot::AddLimitOverlays(std::size_t index) {
  const std::optional<core::ChannelLimits>& limits = limits_[index];
  const core::SeriesPoints& points = series_[index].Points;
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
    boundLines_.push_back(line);
  }
  ShowValueRange(index, bottom, top);

  for (const core::LimitLevel level : {core::LimitLevel::Amber, core::LimitLevel::Red}) {
    // Marks without a line between them, painted from one picture by the series itself: a
    // scatter series makes a graphics item of every mark, which a zoom replaces by the hundred.
    auto* marks = new QLineSeries;
    marks->setName(QString::fromLatin1(core::LevelName(level)));
    QPen noLine(LevelColour(level));
    noLine.setStyle(Qt::NoPen);
    marks->setPen(noLine);
    marks->setMarkerSize(LimitMarkSize);
    marks->setPointsVisible(true);
    marks->setLightMarker(MarkPicture(LevelColour(level), LimitMarkSize));
    marks_.push_back({index, static_cast<std::uint8_t>(level), marks});  // drawn by DrawLines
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

QString ChartPlot::PointDescription(int row, int series) const {
  if (series < 0 || static_cast<std::size_t>(series) >= series_.size()) return {};
  const auto& points = series_[static_cast<std::size_t>(series)].Points;
  const auto found = std::lower_bound(points.begin(), points.end(), row,
                                      [](const core::PlotPoint& p, int r) { return p.Row < r; });
  if (found == points.end() || (*found).Row != row) return {};
  return Describe(
      {static_cast<std::size_t>(series), static_cast<std::size_t>(found - points.begin())});
}

QString ChartPlot::Describe(const PointRef& ref) const {
  const core::PlotSeries& series = series_[ref.series];
  const core::PlotPoint point = series.Points[ref.point];
  QString text = QStringLiteral("Row %1, frame %2").arg(point.Row).arg(point.Frame);
  if (axis_ == ChartAxis::BusTime) {
    std::string busTime;
    core::AppendBusTime(busTime, std::int64_t{point.BusTime});
    text += QStringLiteral(", ") + QString::fromStdString(busTime);
  }
  text += QStringLiteral(": ") +
          QString::fromStdString(core::ValueText(point.Value, LocaleDecimalSeparator()));
  const QString unit = ChannelUnit(series.Channel);
  if (!unit.isEmpty()) text += QLatin1Char(' ') + unit;
  if (const auto verdict = VerdictOf(ref.series, point)) {
    text += QStringLiteral(" (%1)").arg(QString::fromLatin1(core::LevelName(verdict->Level)));
  }
  if (series_.size() > 1) {
    text =
        QString::fromLatin1(core::TrimmedChannelName(series.Channel)) + QStringLiteral(": ") + text;
  }
  return text;
}

void ChartPlot::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  if (axis_ == ChartAxis::BusTime) LabelBusTimes();
}

}  // namespace app
