/*
 * Draws one or two channels of a frame table in a captioned box: ShowChannels gathers the plot
 * series and the first channel's statistics in one reading of the table and hands the series to
 * the ChartPlot child, keeping or resetting its zoom by the ChartChange. ShowStatistics builds a
 * rounded text and a full-digit text, and PlaceStatistics fits the rounded one into the caption
 * row, again on every resize. The context actions, built once in the constructor, reset the zoom,
 * pick the axis, save a picture or the values, or copy the values. Both saves encode into memory
 * first and write through Saved, and a failed save from the menu is reported through the problem
 * signal.
 */
#include "app/channel_chart.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>

#include "app/chart_plot.h"
#include "app/desktop.h"
#include "app/frame_view.h"
#include "app/loaded_log.h"
#include "app/local_names.h"
#include "app/window_style.h"
#include "app/write_output.h"
#include "core/channel_names.h"
#include "core/channel_statistics.h"
#include "core/chart_export.h"
#include "core/chart_points.h"
#include "core/value_box_text.h"
#include "core/value_text.h"

namespace app {

namespace {

// The plot fills its frame but for the caption above it and a small border.
constexpr QMargins PlotMargins(8, 16, 8, 8);

}  // namespace

// A fresh load or a cleared table falls through to Anew, as does any kind the switch does not
// list, so only a reread or a grown table keeps the view.
ChartChange ChartChangeOf(const FramesChange& change) {
  switch (change.kind) {
    case FramesChange::Kind::LoadedAgain:
      return ChartChange::ReadAgain;
    case FramesChange::Kind::Grown:
      return ChartChange::Grown;
    case FramesChange::Kind::Loaded:
    case FramesChange::Kind::Cleared:
      break;
  }
  return ChartChange::Anew;
}

ChannelChart::ChannelChart(QWidget* parent)
    : QGroupBox(parent), plot_(new ChartPlot(this)), statistics_(new QLabel(this)) {
  setFocusProxy(plot_);  // the Tab key reaches the plot
  connect(plot_, &ChartPlot::frameClicked, this, &ChannelChart::frameChosen);
  statistics_->setObjectName(QStringLiteral("chartStatistics"));
  statistics_->setFont(SansFont());
  statistics_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Comes after plot_ is made, since the actions connect to it and become its context menu.
  BuildActions();
}

void ChannelChart::BuildActions() {
  // Every action is owned by this widget and carries an objectName, so it can be found by that
  // name.
  const auto add = [this](const QString& text, const QString& name) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    return action;
  };
  QAction* resetZoom = add(QStringLiteral("Reset Zoom"), QStringLiteral("resetZoomAction"));
  connect(resetZoom, &QAction::triggered, this, [this] { plot_->ShowWholeView(); });

  rowsAxisAction_ = add(QStringLiteral("Rows"), QStringLiteral("rowsAxisAction"));
  busTimeAxisAction_ = add(QStringLiteral("Bus Time"), QStringLiteral("busTimeAxisAction"));
  // A QActionGroup is exclusive by default, so checking one axis unchecks the other.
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

  // The list order is the menu order; each Separator() call makes a new separator action.
  plot_->SetContextActions({resetZoom, Separator(), rowsAxisAction_, busTimeAxisAction_,
                            Separator(), saveChart, saveValues, copyValues});
}

QAction* ChannelChart::Separator() {
  auto* line = new QAction(this);
  line->setSeparator(true);
  return line;
}

void ChannelChart::AddContextAction(QAction* action) {
  // Appends to the plot's present list, so each call adds one more separator and action after any
  // added before.
  QList<QAction*> actions = plot_->ContextActions();
  actions << Separator() << action;
  plot_->SetContextActions(actions);
}

void ChannelChart::ShowChannels(const core::FrameTable& frames, std::span<const int> channels,
                                ChartChange change) {
  // An empty span of channels still reaches ShowStatistics, which then clears both texts.
  if (frames.Count() <= 0) {
    // Back to the empty chart of the start: no caption, no line, no statistics.
    setTitle(QString());
    logPath_.clear();
    plot_->SetSeries({}, {});
    ShowStatistics(std::nullopt, channels);
    return;
  }
  // Taken before SetSeries replaces the series; for Anew it stays empty, so the whole view shows.
  const std::optional<QRectF> zoomed =
      change != ChartChange::Anew ? plot_->ZoomedPart() : std::nullopt;
  setTitle(QString::fromLatin1(core::ChartCaption(channels)));
  logPath_ = QString::fromLocal8Bit(frames.LogPath());
  std::vector<std::optional<core::ChannelLimits>> limits;
  // Each channel indexes limits_ directly and must be a valid index of that table.
  for (const int channel : channels) limits.push_back(limits_[static_cast<std::size_t>(channel)]);
  // The statistics of the first channel come with the series, from the same reading of the table.
  std::optional<core::ChannelStatistics> statistics;
  // Statistics are gathered only when there is a channel; otherwise GatherPlotSeries gets a null
  // pointer and ShowStatistics gets nothing.
  if (!channels.empty()) statistics.emplace();
  std::vector<core::PlotSeries> series =
      core::GatherPlotSeries(frames, channels, limits, statistics ? &*statistics : nullptr);
  // A grown table first tries to extend the lines in place; if that returns false, or for any
  // other change, the series are replaced and the zoom taken above is restored.
  if (change != ChartChange::Grown || !plot_->ExtendSeries(series)) {
    plot_->SetSeries(std::move(series), std::move(limits));
    if (zoomed) plot_->ZoomTo(*zoomed);
  }
  ShowStatistics(statistics, channels);
}

void ChannelChart::ShowStatistics(const std::optional<core::ChannelStatistics>& gathered,
                                  std::span<const int> channels) {
  // Both texts are cleared first, so a channel without a mean, that is without readings, shows
  // nothing and has no tooltip.
  statisticsText_.clear();
  statisticsWhole_.clear();
  if (gathered && !channels.empty()) {
    const int channel = channels.front();
    const core::ChannelStatistics& statistics = *gathered;
    if (const std::optional<double> mean = statistics.Mean()) {
      const std::string separator = LocaleDecimalSeparator();
      const QString unit = ChannelUnit(channel);
      // Two decimals more than the value boxes show; a whole reading stays whole. The tooltip
      // holds every digit.
      const int decimals = core::ValueBoxDecimals(channel) + 2;
      const auto withUnit = [&](const std::string& number) {
        QString text = QString::fromStdString(number);
        if (!unit.isEmpty()) text += QLatin1Char(' ') + unit;
        return text;
      };
      const auto rounded = [&](const core::ChannelValue& value) {
        if (std::holds_alternative<double>(value)) {
          return withUnit(core::FixedDecimalText(std::get<double>(value), decimals, separator));
        }
        return withUnit(core::ValueText(value, separator));
      };
      const auto whole = [&](const core::ChannelValue& value) {
        return withUnit(core::ValueText(value, separator));
      };
      // Each chained arg fills the lowest-numbered placeholder left, so the five args fill %1 to
      // %5 in order; the mean is always a double and is always rounded.
      const QString form = QStringLiteral("min %1 (frame %2)    max %3 (frame %4)    mean %5");
      // The channel's name leads only with two channels, since one channel is already named by the
      // caption.
      const QString lead =
          channels.size() > 1
              ? QString::fromStdString(core::ChannelColumnName(channel)) + QStringLiteral(": ")
              : QString();
      statisticsText_ =
          lead + form.arg(rounded(statistics.Minimum()))
                     .arg(statistics.MinimumFrame())
                     .arg(rounded(statistics.Maximum()))
                     .arg(statistics.MaximumFrame())
                     .arg(withUnit(core::FixedDecimalText(*mean, decimals, separator)));
      statisticsWhole_ = lead + form.arg(whole(statistics.Minimum()))
                                    .arg(statistics.MinimumFrame())
                                    .arg(whole(statistics.Maximum()))
                                    .arg(statistics.MaximumFrame())
                                    .arg(whole(*mean));
    }
  }
  PlaceStatistics();
}

// The statistics stand in the row of the caption, right of it, above the plot so that they never
// cover the curve; what does not fit is cut short, and the tooltip holds them with every digit.
void ChannelChart::PlaceStatistics() {
  const QFontMetrics captionMetrics(font());
  // The label starts after the caption plus 24 pixels, or at a third of the width if that is
  // farther. At width 600 with a 150-pixel caption, left = max(200, 174) = 200 and room = 600 −
  // 200 − 8 = 392.
  const int left = std::max(width() / 3, captionMetrics.horizontalAdvance(title()) + 24);
  const int room = std::max(0, width() - left - PlotMargins.right());
  // Its height is the top margin, so the label sits above the plot and never covers the curve.
  statistics_->setGeometry(left, 0, room, PlotMargins.top());
  const QString shown =
      statistics_->fontMetrics().elidedText(statisticsText_, Qt::ElideRight, room);
  statistics_->setText(shown);
  statistics_->setToolTip(statisticsWhole_);
}

void ChannelChart::SetCursorFrame(std::optional<int> frame) { plot_->SetCursorFrame(frame); }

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
  return QString::fromStdString(core::ChartValuesTabText(Series(), LocaleDecimalSeparator()));
}

namespace {

QString CannotSave(const QString& path, const QString& reason) {
  return QStringLiteral("%1 cannot be saved: %2").arg(path, reason);
}

// Writes `bytes` to `path` as every output is written (whole or not at all); nothing on success,
// else what failed.
std::optional<QString> Saved(const QString& path, QByteArrayView bytes) {
  // WriteOutput gives an empty reason on success; any other reason becomes the message naming the
  // path.
  const QString reason = WriteOutput(LocalFileName(path), bytes);
  if (!reason.isEmpty()) return CannotSave(path, reason);
  return std::nullopt;
}

}  // namespace

std::optional<QString> ChannelChart::SaveImage(const QString& path) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  // The picture is encoded into memory first, so that a failure while drawing or encoding leaves
  // the file untouched.
  buffer.open(QIODevice::WriteOnly);
  // The whole frame, caption included: the picture names what it shows.
  if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // Size and view box are the widget's own, so the SVG has the widget's pixel size; render draws
    // the box with its caption, plot and statistics.
    svg.setSize(size());
    svg.setViewBox(rect());
    svg.setTitle(title().trimmed());
    QPainter painter;
    if (!painter.begin(&svg))
      return CannotSave(path, QStringLiteral("the picture cannot be drawn"));
    render(&painter);
    painter.end();
  } else {
    QImageWriter writer(&buffer, "png");
    // grab() renders the widget and its children into a pixmap at its present size.
    if (!writer.write(grab().toImage())) return CannotSave(path, writer.errorString());
  }
  return Saved(path, encoded);
}

std::optional<QString> ChannelChart::SaveValues(const QString& path) const {
  const std::string csv = ValuesCsv();
  // The CSV bytes are written as they are, with no conversion.
  return Saved(path, QByteArrayView(csv.data(), static_cast<qsizetype>(csv.size())));
}

// "beacon.kss" suggests "beacon-chart.png" beside it; without a log, in the current folder.
QString ChannelChart::SuggestedPath(const QString& suffix) const {
  // completeBaseName drops only the last suffix: "/data/a.b.kss" suggests "/data/a.b-chart.csv".
  if (logPath_.isEmpty()) return QStringLiteral("chart.") + suffix;
  const QFileInfo log(logPath_);
  return log.dir().filePath(log.completeBaseName() + QStringLiteral("-chart.") + suffix);
}

void ChannelChart::SaveImageAs() {
  const QString path = TheDesktop().ChooseSaveFile(
      this, QStringLiteral("Save Chart as"), SuggestedPath("png"),
      {QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")});
  // An empty path ends the command with no file and no message.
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
  // The plot takes the box less 8 pixels left, right and below and 16 above for the caption; the
  // statistics are placed again because their room depends on the width.
  plot_->setGeometry(rect().marginsRemoved(PlotMargins));
  PlaceStatistics();
}

}  // namespace app
