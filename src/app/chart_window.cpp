#include "app/chart_window.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <chrono>

#include "app/channel_chart.h"
#include "app/channel_panel.h"
#include "app/loaded_log.h"
#include "app/widget_parts.h"
#include "core/version.h"

namespace app {

namespace {

// How long after the main window's chart this one takes a followed log's new frames.
constexpr std::chrono::milliseconds GrowthDelay{150};

// Room for about twice the rows of the main window's chart, on most screens.
constexpr QSize StartSize(1200, 600);
constexpr QSize SmallestSize(400, 240);

}  // namespace

ChartWindow::ChartWindow(LoadedLog& log, ChannelPanel& panel, QScrollBar& frameBrowser)
    : log_(log),
      panel_(panel),
      frameBrowser_(frameBrowser),
      chart_(Named(new ChannelChart(this), QStringLiteral("chart"))) {
  setAttribute(Qt::WA_DeleteOnClose);
  // A window beside the main window: the program ends with the main window, not with this one.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowIcon(QIcon(QStringLiteral(":/vantix/vantix-decoder.svg")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(chart_);
  setMinimumSize(SmallestSize);
  resize(StartSize);

  auto* fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), this);
  connect(fullScreen, &QShortcut::activated, this, &ChartWindow::ToggleFullScreen);
  auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(leave, &QShortcut::activated, this, [this] {
    if (isFullScreen()) ToggleFullScreen();
  });

  connect(chart_, &ChannelChart::frameChosen, this, &ChartWindow::frameChosen);
  connect(chart_, &ChannelChart::problem, this, &ChartWindow::problem);
  Subscribe();
  chart_->SetLimits(log_.Limits());
  NameLog(QFile::decodeName(log_.Frames().LogPath().c_str()));
  ShowChart(ChartChange::Anew);
}

// The same subscriptions as the main window's chart: every change of the frames, the limits, the
// charted channels and the frame on show.
void ChartWindow::Subscribe() {
  connect(&log_, &LoadedLog::framesChanged, this, [this](const FramesChange& change) {
    if (change.kind != FramesChange::Kind::Grown) {
      growthTimer_.stop();
      ShowChart(ChartChangeOf(change));
      return;
    }
    // A followed log's new frames reach this chart a moment after the main window's, so that
    // the two charts are not drawn in one go while a key press waits: a growth that comes
    // meanwhile joins the one waiting.
    if (!growthTimer_.isActive()) growthTimer_.start();
  });
  growthTimer_.setSingleShot(true);
  growthTimer_.setInterval(GrowthDelay);
  connect(&growthTimer_, &QTimer::timeout, this, [this] { ShowChart(ChartChange::Grown); });
  connect(&log_, &LoadedLog::limitsChanged, this, [this] {
    chart_->SetLimits(log_.Limits());
    if (log_.Frames().Count() > 0) ShowChart(ChartChange::ReadAgain);
  });
  connect(&log_, &LoadedLog::logOpened, this, &ChartWindow::NameLog);
  connect(&panel_, &ChannelPanel::selectionChanged, this, [this] { ShowChart(ChartChange::Anew); });
  connect(&frameBrowser_, &QScrollBar::valueChanged, this, &ChartWindow::ShowCursor);
}

void ChartWindow::ShowChart(ChartChange change) {
  chart_->ShowChannels(log_.Frames(), panel_.ChartedChannels(), change);
  ShowCursor();
}

void ChartWindow::ShowCursor() {
  chart_->SetCursorFrame(log_.Frames().Count() > 0 ? std::optional<int>(frameBrowser_.value())
                                                   : std::nullopt);
}

void ChartWindow::NameLog(const QString& path) {
  const QString programTitle = QString::fromUtf8(core::ProgramTitle);
  const QString dash = QStringLiteral(" \u2014 ");
  QString title = QStringLiteral("Chart") + dash;
  if (!path.isEmpty()) title += QFileInfo(path).fileName() + dash;
  setWindowTitle(title + programTitle);
}

// Full screen and back to the state before it, maximised or not.
void ChartWindow::ToggleFullScreen() { setWindowState(windowState() ^ Qt::WindowFullScreen); }

}  // namespace app
