#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <filesystem>

#include "app/channel_chart.h"
#include "app/channel_panel.h"
#include "app/chart_window.h"
#include "app/desktop.h"
#include "app/frame_view_keys.h"
#include "app/go_to_frame.h"
#include "app/info_window.h"
#include "app/load_progress.h"
#include "app/local_names.h"
#include "app/recent_logs_menu.h"
#include "app/screenshot_export.h"
#include "app/status_line.h"
#include "app/user_folders.h"
#include "core/channel_limits.h"
#include "core/settings_file.h"
#include "core/version.h"

// The icon and other resources live in this static library; they must be registered by hand.
static void RegisterResources() { Q_INIT_RESOURCE(resources); }

namespace app {

namespace {

const QString ProgramTitle = QString::fromUtf8(core::ProgramTitle);

}  // namespace

MainWindow::MainWindow(const QString& programFolder, QWidget* parent) : QMainWindow(parent) {
  RegisterResources();
  setWindowTitle(ProgramTitle);
  setWindowIcon(QIcon(QStringLiteral(":/vantix/vantix-decoder.svg")));
  // Fixed border: minimise and close, no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setAcceptDrops(true);
  BuildLayout();
  BuildMenus();
  recentLogs_ = new RecentLogsMenu(recentMenu_);
  loadProgress_ = new LoadProgress(log_, this);
  FrameViewWidgets shown{.valueBoxes = channelPanel_->ValueBoxes(),
                         .busTimeBox = busTimeBox_,
                         .rawLineBox = rawLineBox_,
                         .frameCounter = frameCounter_,
                         .frameBrowser = frameBrowser_,
                         .statusLine = statusLine_->Box()};
  frameView_.emplace(log_.Frames(), shown);
  frameViewKeys_ =
      new FrameViewKeys({rawLineBox_, busTimeBox_, frameCounter_, frameBrowser_, channelPanel_},
                        frameBrowser_, log_.Frames(), *frameView_, this);
  SetTabOrder();
  ConnectEvents();
  SubscribeViews();
  RunStartUpSequence(programFolder);
}

// "Exit" closes the Info window and the chart window too; the chart window goes while the views
// it draws from are still here.
MainWindow::~MainWindow() {
  delete infoWindow_;
  delete chartWindow_;
}

// The controls and menus: what each starts.
void MainWindow::ConnectEvents() {
  connect(pasteBox_, &QPlainTextEdit::textChanged, this,
          [this] { log_.LoadPastedText(pasteBox_->toPlainText()); });
  connect(frameBrowser_, &QScrollBar::valueChanged, this, [this](int position) {
    frameView_->ShowBrowsedFrame(position);
    chart_->SetCursorFrame(position);
  });
  connect(chart_, &ChannelChart::frameChosen, frameViewKeys_, &FrameViewKeys::BrowseTo);
  frameFinder_ = new FrameFinder(
      this, log_.Frames(), [this](int frame) { frameViewKeys_->BrowseTo(frame); },
      [this] { return frameBrowser_->value(); },
      [this](const QString& text) { statusLine_->Show(text); });
  QMenu* file = findChild<QMenu*>(QStringLiteral("fileMenu"));
  file->insertActions(exitAction_, {frameFinder_->GoToAction(), frameFinder_->FindNextAction()});
  file->insertSeparator(exitAction_);
  connect(channelPanel_, &ChannelPanel::selectionChanged, this,
          [this] { ShowChart(ChartChange::Anew); });
  connect(captureButton_, &QPushButton::clicked, this, &MainWindow::Capture);
  connect(openAction_, &QAction::triggered, this, &MainWindow::OpenTextFile);
  connect(recentLogs_, &RecentLogsMenu::chosen, this, &MainWindow::OpenRecentLog);
  connect(reloadAction_, &QAction::triggered, &log_, &LoadedLog::ReloadLog);
  connect(followLogAction_, &QAction::toggled, &log_, &LoadedLog::SetFollow);
  // "Exit" ends everything at once, the Info window included, without asking.
  connect(exitAction_, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);
  connect(showAllValuesAction_, &QAction::toggled, this,
          [this](bool on) { frameView_->SetShowAllValues(on); });
  connect(writeReportAction_, &QAction::toggled, &log_, &LoadedLog::SetWriteReport);
  connect(infoAction_, &QAction::triggered, this, &MainWindow::ShowInfoWindow);
  connect(openChartWindowAction_, &QAction::triggered, this, &MainWindow::OpenChartWindow);
  connect(chart_, &ChannelChart::problem, this, &MainWindow::ShowProblem);
  // Esc stops a log load also before its progress dialog shows; otherwise it does nothing here.
  connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, &log_,
          &LoadedLog::CancelLoad);
}

// Every view draws from the loaded log when it says what changed. A new view is one more
// subscriber here.
void MainWindow::SubscribeViews() {
  // The frame view: the values, the bus time, the raw line, the counter and the browser.
  connect(&log_, &LoadedLog::loadStarted, this,
          [this](const QString& path) { frameView_->ShowLoadingFile(path); });
  connect(&log_, &LoadedLog::loaded, this,
          [this](bool again) { frameView_->ShowLoad(again ? frameBrowser_->value() : 1); });
  connect(&log_, &LoadedLog::cleared, this, [this] { frameView_->ShowLoad(); });
  connect(&log_, &LoadedLog::cancelled, this, [this] { frameView_->ShowAgain(); });
  connect(&log_, &LoadedLog::grown, this, [this](int before) { frameView_->ShowGrowth(before); });
  connect(&log_, &LoadedLog::limitsChanged, this, [this] {
    frameView_->SetLimits(log_.Limits());
    frameView_->ShowAgain();
  });

  // The chart: the charted channels over every frame, redrawn or cleared by every change.
  connect(&log_, &LoadedLog::framesChanged, this,
          [this](const FramesChange& change) { ShowChart(ChartChangeOf(change)); });
  connect(&log_, &LoadedLog::limitsChanged, this, [this] {
    chart_->SetLimits(log_.Limits());
    if (log_.Frames().Count() > 0) ShowChart(ChartChange::ReadAgain);
  });

  // The status line, and the refusal of a limits file at its right until the limits change.
  connect(&log_, &LoadedLog::statusChanged, statusLine_, &StatusLine::Show);
  connect(&log_, &LoadedLog::logChanged, statusLine_, &StatusLine::Show);
  connect(&log_, &LoadedLog::limitsRefused, statusLine_, &StatusLine::ShowRefusal);
  connect(&log_, &LoadedLog::limitsChanged, statusLine_, &StatusLine::ClearRefusal);

  // The title, the recent logs and Reload: the log on show.
  connect(&log_, &LoadedLog::logOpened, this, &MainWindow::LogOpened);

  connect(&log_, &LoadedLog::problem, this, &MainWindow::ShowProblem);
}

void MainWindow::RunStartUpSequence(const QString& programFolder) {
  paths_.ConfPath = SettingsFilePath(programFolder);
  // A settings file that cannot be read leaves the defaults, without a message.
  const core::Settings settings = core::ReadSettingsFile(paths_.ConfPath);
  // The default is worked out only when the file names no folder: it may create the user's
  // pictures folder.
  paths_.ImagePath = settings.ImagePath ? *settings.ImagePath : DefaultImageFolder(programFolder);
  if (settings.ShowScreenshotButton) captureButton_->setVisible(*settings.ShowScreenshotButton);
  log_.SetFrameLimit(settings.MaxFrames.value_or(core::DefaultFrameLimit),
                     QFile::decodeName(paths_.ConfPath.c_str()));
  ReadLimits(settings, programFolder);
}

void MainWindow::ReadLimits(const core::Settings& settings, const QString& programFolder) {
  const std::optional<std::string> path =
      core::LimitsFileFor(settings, paths_.ConfPath, ConfigFolders(programFolder));
  if (!path) return;
  const core::LimitsResult read = core::ReadLimitsFile(*path);
  if (read.Problems.empty()) {
    log_.SetLimits(read.Limits);
    return;
  }
  // No message box at start-up: the window opens as usual, without colours, and says why. The
  // first line names the file by its name alone, so that the reason shows at the status line;
  // the lines after it give each problem kept with the file's whole path.
  core::LimitsProblem first = read.Problems.front();
  first.Path = std::filesystem::path(first.Path).filename().string();
  QString text =
      QStringLiteral("Limits not used: ") + QString::fromLocal8Bit(core::Describe(first));
  if (read.ProblemCount > 1) {
    text += QStringLiteral(" (and %1 more)").arg(read.ProblemCount - 1);
  }
  for (const core::LimitsProblem& problem : read.Problems) {
    text += QLatin1Char('\n') + QString::fromLocal8Bit(core::Describe(problem));
  }
  log_.RefuseLimits(text);
}

void MainWindow::OpenTextFile() {
  const QString path = TheDesktop().ChooseLogFile(this);
  if (path.isEmpty()) return;  // a cancel leaves tables, the current log and the window alone
  OpenChosenLogFile(path);
}

void MainWindow::OpenChosenLogFile(const QString& path) { log_.OpenLogFile(LocalFileName(path)); }

void MainWindow::OpenLocalLogFile(const std::string& localPath) { log_.OpenLogFile(localPath); }

void MainWindow::SetFollowLog(bool on) { followLogAction_->setChecked(on); }

void MainWindow::ChartChannels(const std::vector<int>& channels) {
  for (std::size_t i = 0; i < channels.size() && i < 2; ++i) {
    channelPanel_->SelectChannel(channels[i], i > 0);
  }
}

void MainWindow::OpenRecentLog(const QString& path) {
  const std::string localPath = LocalFileName(path);
  if (!std::filesystem::exists(localPath)) {
    statusLine_->Show(ShownName(localPath) +
                      QStringLiteral(" no longer exists: removed from Open Recent"));
    recentLogs_->Remove(path);
    return;
  }
  log_.OpenLogFile(localPath);
}

// A log replaces the last one: the title names it and it heads the recent logs.
void MainWindow::LogOpened(const QString& path) {
  setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" \u2014 ") + ProgramTitle);
  recentLogs_->Add(path);
  reloadAction_->setEnabled(true);
}

// The chart shows the channels the panel names, over every frame, as `change` says.
void MainWindow::ShowChart(ChartChange change) {
  chart_->ShowChannels(log_.Frames(), channelPanel_->ChartedChannels(), change);
  chart_->SetCursorFrame(log_.Frames().Count() > 0 ? std::optional<int>(frameBrowser_->value())
                                                   : std::nullopt);
}

void MainWindow::Capture() {
  const CaptureResult result =
      CaptureWindow(*clientArea_, paths_.ImagePath, log_.Frames().LogPath());
  if (!result.savedBitmap.isEmpty()) statusLine_->Show(result.savedBitmap + " saved");
  if (!result.problem.isEmpty()) {
    TheDesktop().ShowMessage(this, result.problemIcon, QStringLiteral("Error"), result.problem);
  }
  if (!result.convertedImage.isEmpty()) {
    statusLine_->Show(result.convertedImage + QStringLiteral(" converted and saved"));
  }
}

void MainWindow::ShowProblem(const QString& title, const QString& text) {
  TheDesktop().ShowMessage(this, QMessageBox::Warning, title, text);
}

void MainWindow::ShowInfoWindow() {
  // One Info window at most: while it is open, "Info" brings the same one forward.
  if (!infoWindow_) infoWindow_ = new InfoWindow;
  infoWindow_->show();
  infoWindow_->raise();
  infoWindow_->activateWindow();
}

void MainWindow::OpenChartWindow() {
  // One chart window at most: while it is open, the command brings it forward.
  if (!chartWindow_) {
    chartWindow_ = new ChartWindow(log_, *channelPanel_, *frameBrowser_);
    connect(chartWindow_, &ChartWindow::frameChosen, frameViewKeys_, &FrameViewKeys::BrowseTo);
    connect(chartWindow_, &ChartWindow::problem, this, &MainWindow::ShowProblem);
  }
  chartWindow_->show();
  chartWindow_->raise();
  chartWindow_->activateWindow();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (centred_) return;
  centred_ = true;
  if (const QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  OpenLocalLogFile(LocalFileName(urls.first()));
}

}  // namespace app
