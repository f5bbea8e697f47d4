#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>

#include "app/channel_chart.h"
#include "app/channel_layout.h"
#include "app/desktop.h"
#include "app/info_window.h"
#include "app/local_names.h"
#include "app/screenshot_export.h"
#include "app/user_folders.h"
#include "app/window_style.h"
#include "core/channel_limits.h"
#include "core/settings_file.h"
#include "core/status_states.h"
#include "core/version.h"

// The icon and other resources live in this static library; they must be registered by hand.
static void RegisterResources() { Q_INIT_RESOURCE(resources); }

namespace app {

namespace {

constexpr int ClientWidth = 856;
constexpr int ClientHeight = 654;

// The load's progress in steps of this many per log; a log may be far longer than an int counts.
constexpr int ProgressSteps = 1000;
// A load lets the window process its events this often: the progress dialog, Esc and Cancel.
constexpr qint64 EventsIntervalMs = 50;
// The progress dialog shows only for a load that will take longer than this.
constexpr int ProgressShownAfterMs = 500;

constexpr QColor DarkGrey(64, 64, 64);
constexpr QColor MidGrey(128, 128, 128);
constexpr QColor Blue(0, 0, 255);
constexpr QColor White(255, 255, 255);
constexpr QColor LightYellow = SelectionYellow;
// The box of a channel added to the chart: a light tint of its line's violet.
constexpr QColor LightViolet(236, 224, 245);

const QString ProgramTitle = QString::fromUtf8(core::ProgramTitle);

// The least room between a channel's name and its value box.
constexpr int NameGap = 3;

// Frames that Page Up and Page Down move the frame browser by.
constexpr int FramesPerPage = 10;

// Where a key moves the frame browser from `position` within first..last; nothing for a key that
// does not browse.
std::optional<int> BrowserTarget(int key, int position, int first, int last) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      return position - 1;
    case Qt::Key_Right:
    case Qt::Key_Down:
      return position + 1;
    case Qt::Key_PageUp:
      return position - FramesPerPage;
    case Qt::Key_PageDown:
      return position + FramesPerPage;
    case Qt::Key_Home:
      return first;
    case Qt::Key_End:
      return last;
    default:
      return std::nullopt;
  }
}

void SetColours(QWidget* widget, const QColor& background, const QColor& text) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void SetBackground(QLineEdit* box, const QColor& colour) {
  QPalette palette = box->palette();
  if (palette.color(QPalette::Base) == colour) return;
  palette.setColor(QPalette::Base, colour);
  box->setPalette(palette);
}

// A separator line across the client area at `y`.
void HorizontalLine(QWidget* parent, int y) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(1);
  line->setGeometry(0, y, 849, 1);
}

// Labels draw no background of their own: they show the grey of the window or group behind them.
QLabel* Label(QWidget* parent, const QRect& geometry, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

QLineEdit* ReadOnlyBox(QWidget* parent, const QRect& geometry) {
  auto* box = new QLineEdit(parent);
  box->setGeometry(geometry);
  box->setReadOnly(true);
  return box;
}

void StyleGroup(QGroupBox* group, const QRect& geometry) {
  group->setGeometry(geometry);
  DrawPlainFrame(group);
  group->setFont(SansFont(8.25, true));
  SetColours(group, WindowGrey, DarkGrey);
}

// Every state text of status channel `channel`; its states are numbered from 0.
QStringList StateTexts(int channel) {
  QStringList texts;
  for (std::int32_t state = 0; !core::StateText(channel, state).empty(); ++state) {
    texts << QString::fromLatin1(core::StateText(channel, state));
  }
  return texts;
}

template <typename Widget>
Widget* Named(Widget* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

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
  FrameViewWidgets shown{.busTimeBox = busTimeBox_,
                         .rawLineBox = rawLineBox_,
                         .frameCounter = frameCounter_,
                         .frameBrowser = frameBrowser_};
  for (std::size_t i = 0; i < channelRows_.size(); ++i) shown.valueBoxes[i] = channelRows_[i].value;
  frameView_.emplace(frames_, shown);
  SetTabOrder();
  ConnectEvents();
  RunStartUpSequence(programFolder);
}

MainWindow::~MainWindow() { delete infoWindow_; }  // "Exit" closes the Info window too

void MainWindow::BuildLayout() {
  clientArea_ = Named(new QWidget(this), QStringLiteral("clientArea"));
  clientArea_->setFixedSize(ClientWidth, ClientHeight);
  clientArea_->setFont(SansFont());
  SetColours(clientArea_, WindowGrey, Qt::black);
  setCentralWidget(clientArea_);
  layout()->setSizeConstraint(QLayout::SetFixedSize);  // the window cannot be resized

  QWidget* client = clientArea_;
  HorizontalLine(client, 0);
  pasteBox_ = Named(new QPlainTextEdit(client), QStringLiteral("pasteBox"));
  pasteBox_->setGeometry(8, 8, 841, 65);
  pasteBox_->setFont(FixedPitchFont());
  pasteBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pasteBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pasteBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // White, as an editable box looks beside the grey read-only ones.
  SetColours(pasteBox_, White, Qt::black);
  pasteBox_->setTabChangesFocus(true);  // Tab moves on, as in a form; it never types into the box

  rawLineBox_ = Named(ReadOnlyBox(client, {8, 88, 537, 19}), QStringLiteral("rawLineBox"));
  // The frame table keeps up to 64 KiB of a line, and "…" follows a line it cut.
  rawLineBox_->setMaxLength(static_cast<int>(core::MaxKeptLineLength) + 1);
  SetColours(rawLineBox_, WindowGrey, Blue);
  rawLineBox_->setFont(SansFont(8.25, true));
  busTimeLabel_ = Named(Label(client, {552, 88, 49, 17}, QStringLiteral("BusTime:")),
                        QStringLiteral("busTimeLabel"));
  busTimeBox_ = Named(ReadOnlyBox(client, {608, 88, 241, 19}), QStringLiteral("busTimeBox"));
  SetColours(busTimeBox_, WindowGrey, Qt::black);
  busTimeBox_->setFont(SansFont(8.25, true));
  HorizontalLine(client, 112);

  for (const ChannelGroupLayout& layout : ChannelGroups) {
    channelGroups_.push_back(new QGroupBox(QString::fromLatin1(layout.caption), client));
    StyleGroup(channelGroups_.back(), layout.geometry);
  }
  for (const ChannelRowLayout& row : ChannelRows) {
    AddChannelRow(row, channelGroups_[static_cast<std::size_t>(row.group)]);
  }

  chart_ = Named(new ChannelChart(client), QStringLiteral("chart"));
  StyleGroup(chart_, {8, 344, 841, 273});

  captureButton_ =
      Named(new QPushButton(QStringLiteral("S"), client), QStringLiteral("captureButton"));
  captureButton_->setGeometry(8, 624, 33, 17);
  captureButton_->setToolTip(QStringLiteral("Save a picture of the window"));
  statusLine_ = Named(ReadOnlyBox(client, {48, 624, 593, 19}), QStringLiteral("statusLine"));
  statusLine_->setFrame(false);
  SetColours(statusLine_, WindowGrey, MidGrey);
  // Wide enough for "#1000000 / 1000000"; right-aligned, so its text ends where it always did.
  frameCounter_ = Named(ReadOnlyBox(client, {648, 632, 121, 19}), QStringLiteral("frameCounter"));
  frameCounter_->setFrame(false);
  frameCounter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetColours(frameCounter_, WindowGrey, palette().color(QPalette::ButtonText));
  frameBrowser_ = Named(new QScrollBar(Qt::Horizontal, client), QStringLiteral("frameBrowser"));
  frameBrowser_->setGeometry(776, 624, 73, 25);
  frameBrowser_->setRange(0, 32767);
  frameBrowser_->setSingleStep(1);
  frameBrowser_->setPageStep(1);
  frameBrowser_->setTracking(false);  // a dragged thumb reports its position when released
  frameBrowser_->setFocusPolicy(Qt::StrongFocus);
  ShowFocusMark(frameBrowser_);

  // The frame view's keys and wheel: see eventFilter.
  for (QWidget* widget :
       std::initializer_list<QWidget*>{rawLineBox_, busTimeBox_, frameCounter_, frameBrowser_}) {
    widget->installEventFilter(this);
  }
  for (QGroupBox* group : channelGroups_) group->installEventFilter(this);
  for (const ChannelRow& row : channelRows_) {
    row.selector->installEventFilter(this);
    row.value->installEventFilter(this);
  }
}

// Top to bottom, left to right: the paste box, the frame's line and bus time, the groups in
// reading order (each row's selector, then its value box), the chart and the bottom row.
void MainWindow::SetTabOrder() {
  std::vector<QWidget*> order{pasteBox_, rawLineBox_, busTimeBox_};
  for (std::size_t g = 0; g < ChannelGroups.size(); ++g) {
    std::vector<ChannelRowLayout> rows;
    std::copy_if(
        ChannelRows.begin(), ChannelRows.end(), std::back_inserter(rows),
        [g](const ChannelRowLayout& row) { return static_cast<std::size_t>(row.group) == g; });
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.slot < b.slot; });
    for (const ChannelRowLayout& row : rows) {
      const ChannelRow& controls = channelRows_[static_cast<std::size_t>(row.channel)];
      order.push_back(controls.selector);
      order.push_back(controls.value);
    }
  }
  order.insert(order.end(), {chart_, captureButton_, statusLine_, frameCounter_, frameBrowser_});
  for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void MainWindow::AddChannelRow(const ChannelRowLayout& layout, QGroupBox* group) {
  const ChannelGroupLayout& groupLayout = ChannelGroups[static_cast<std::size_t>(layout.group)];
  const auto& channel = core::Channels[static_cast<std::size_t>(layout.channel)];
  const QString number = QString::number(layout.channel);
  const int y = FirstRowY + RowPitch * layout.slot + layout.shiftDown;
  ChannelRow& row = channelRows_[static_cast<std::size_t>(layout.channel)];

  row.selector = Named(new QRadioButton(group), QStringLiteral("selector") + number);
  row.selector->setGeometry({QPoint(SelectorX, y), SelectorSize});
  row.selector->setAutoExclusive(false);  // one choice across all groups, made on click

  const int nameWidth = layout.nameWidth.value_or(groupLayout.nameWidth);
  row.name = Named(Label(group, {NameX, y, nameWidth, layout.nameHeight}),
                   QStringLiteral("channelName") + number);
  row.name->setFont(SansFont());
  row.name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A name too long for its label is drawn narrower, so that it names its channel whole and
  // never runs under the value box.
  FitLabelText(row.name, QString::fromLatin1(channel.Name),
               std::min(nameWidth, groupLayout.valueX - NameX - NameGap));

  const bool statusWord = layout.valueBox == ValueBoxKind::StatusWord;
  row.value =
      Named(ReadOnlyBox(group, {groupLayout.valueX, y,
                                statusWord ? StatusWordBoxWidth : NumberBoxWidth, ValueBoxHeight}),
            QStringLiteral("valueBox") + number);
  SetColours(row.value, White, Qt::black);
  // A status word's box holds its longest state whole.
  row.value->setFont(
      statusWord ? NarrowedToFit(CondensedFont(), StateTexts(layout.channel), TextRoom(*row.value))
                 : SansFont());
  row.value->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(row.value, &QWidget::customContextMenuRequested, this,
          [this, channel = layout.channel](const QPoint& at) { ShowValueBoxMenu(channel, at); });

  QWidget* unitParent = layout.unitOnClientArea ? clientArea_ : group;
  const QPoint unitAt = layout.unitOnClientArea.value_or(QPoint(UnitX, y) + layout.unitShift);
  row.unit = Named(Label(unitParent, {unitAt, UnitSize}, QString::fromLatin1(channel.Unit)),
                   QStringLiteral("unit") + number);
  row.unit->setFont(SansFont());
  row.unit->setAlignment(
      (groupLayout.unitAlignment == UnitAlignment::Right ? Qt::AlignRight : Qt::AlignLeft) |
      Qt::AlignTop);
}

// Every menu and entry has a mnemonic (Alt+F opens File), underlined only while Alt is held.
void MainWindow::BuildMenus() {
  QMenu* file = Named(menuBar()->addMenu(QStringLiteral("&File")), QStringLiteral("fileMenu"));
  openAction_ =
      Named(file->addAction(QStringLiteral("&Open Text File")), QStringLiteral("openAction"));
  openAction_->setShortcut(QKeySequence::Open);
  recentMenu_ = Named(file->addMenu(QStringLiteral("Open &Recent")), QStringLiteral("recentMenu"));
  reloadAction_ = Named(file->addAction(QStringLiteral("Re&load")), QStringLiteral("reloadAction"));
  reloadAction_->setShortcut(Qt::Key_F5);
  reloadAction_->setEnabled(false);  // until a log is opened
  followLogAction_ =
      Named(file->addAction(QStringLiteral("&Follow Log")), QStringLiteral("followLogAction"));
  followLogAction_->setCheckable(true);  // off at start
  file->addSeparator();
  exitAction_ = Named(file->addAction(QStringLiteral("E&xit")), QStringLiteral("exitAction"));
  exitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  ShowRecentLogs();
  QMenu* settings =
      Named(menuBar()->addMenu(QStringLiteral("&Settings")), QStringLiteral("settingsMenu"));
  showAllValuesAction_ = Named(settings->addAction(QStringLiteral("Show &all Values")),
                               QStringLiteral("showAllValuesAction"));
  showAllValuesAction_->setCheckable(true);  // a click turns the check mark over
  showAllValuesAction_->setChecked(true);
  writeReportAction_ = Named(settings->addAction(QStringLiteral("&Write TLM File")),
                             QStringLiteral("writeReportAction"));
  writeReportAction_->setCheckable(true);
  writeReportAction_->setChecked(true);
  // A command on the menu bar itself.
  infoAction_ = Named(menuBar()->addAction(QStringLiteral("&Info")), QStringLiteral("infoAction"));
  UnderlineMnemonicsWhileAltIsHeld(menuBar());
}

void MainWindow::ConnectEvents() {
  connect(pasteBox_, &QPlainTextEdit::textChanged, this,
          [this] { frameSources_.LoadPastedText(pasteBox_->toPlainText()); });
  connect(frameBrowser_, &QScrollBar::valueChanged, this,
          [this](int position) { frameView_->ShowBrowsedFrame(position); });
  for (int i = 0; i < core::ChannelCount; ++i) {
    connect(channelRows_[static_cast<std::size_t>(i)].selector, &QRadioButton::clicked, this,
            [this, i] {
              SelectChannel(i, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
            });
  }
  connect(captureButton_, &QPushButton::clicked, this, &MainWindow::Capture);
  connect(openAction_, &QAction::triggered, this, &MainWindow::OpenTextFile);
  connect(reloadAction_, &QAction::triggered, this, &MainWindow::ReloadLog);
  connect(followLogAction_, &QAction::toggled, &frameSources_, &FrameSources::SetFollow);
  // "Exit" ends everything at once, the Info window included, without asking.
  connect(exitAction_, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);
  connect(showAllValuesAction_, &QAction::toggled, this,
          [this](bool on) { frameView_->SetShowAllValues(on); });
  connect(writeReportAction_, &QAction::toggled, &frameSources_, &FrameSources::SetWriteReport);
  connect(infoAction_, &QAction::triggered, this, &MainWindow::ShowInfoWindow);

  connect(&frameSources_, &FrameSources::logOpened, this, &MainWindow::LogOpened);
  connect(&frameSources_, &FrameSources::loadingFile, this, &MainWindow::BeginLoadProgress);
  connect(&frameSources_, &FrameSources::loadProgress, this, &MainWindow::ShowLoadProgress);
  connect(&frameSources_, &FrameSources::loadCancelled, this, [this] {
    loadProgress_.reset();
    frameView_->ShowAgain();
  });
  connect(&frameSources_, &FrameSources::loaded, this, &MainWindow::RefreshAfterLoad);
  connect(&frameSources_, &FrameSources::framesAdded, this, &MainWindow::ShowGrowth);
  connect(&frameSources_, &FrameSources::statusChanged, this,
          [this](const QString& text) { ShowFromStart(statusLine_, text); });
  connect(&frameSources_, &FrameSources::problem, this, &MainWindow::ShowProblem);
  connect(chart_, &ChannelChart::problem, this, &MainWindow::ShowProblem);
}

void MainWindow::RunStartUpSequence(const QString& programFolder) {
  paths_.ConfPath = SettingsFilePath(programFolder);
  // A settings file that cannot be read leaves the defaults, without a message.
  const core::Settings settings = core::ReadSettingsFile(paths_.ConfPath);
  // The default is worked out only when the file names no folder: it may create the user's
  // pictures folder.
  paths_.ImagePath = settings.ImagePath ? *settings.ImagePath : DefaultImageFolder(programFolder);
  if (settings.ShowScreenshotButton) captureButton_->setVisible(*settings.ShowScreenshotButton);
  frames_.SetLimit(settings.MaxFrames.value_or(core::DefaultFrameLimit));
  frameSources_.SetLimitSettingsFile(QFile::decodeName(paths_.ConfPath.c_str()));
  ReadLimits(settings, programFolder);
}

void MainWindow::ReadLimits(const core::Settings& settings, const QString& programFolder) {
  const std::optional<std::string> path =
      core::LimitsFileFor(settings, paths_.ConfPath, ConfigFolders(programFolder));
  if (!path) return;
  const core::LimitsResult read = core::ReadLimitsFile(*path);
  if (!read.Problems.empty()) {
    // No message box at start-up: the window opens as usual, without colours, and says why.
    QString text = QStringLiteral("Limits not used: ") +
                   QString::fromLocal8Bit(core::Describe(read.Problems.front()));
    if (read.ProblemCount > 1) {
      text += QStringLiteral(" (and %1 more)").arg(read.ProblemCount - 1);
    }
    statusLine_->setText(text);
    return;
  }
  frameView_->SetLimits(read.Limits);
  chart_->SetLimits(read.Limits);
}

void MainWindow::OpenTextFile() {
  const QString path = TheDesktop().ChooseLogFile(this);
  if (path.isEmpty()) return;  // a cancel leaves tables, the current log and the window alone
  OpenChosenLogFile(path);
}

void MainWindow::OpenChosenLogFile(const QString& path) {
  frameSources_.OpenLogFile(LocalFileName(path));
}

void MainWindow::OpenLocalLogFile(const std::string& localPath) {
  frameSources_.OpenLogFile(localPath);
}

void MainWindow::SetFollowLog(bool on) { followLogAction_->setChecked(on); }

void MainWindow::BeginLoadProgress(const QString& path, qint64 size) {
  frameView_->ShowLoadingFile(path);
  loadSize_ = size;
  loadProgress_ = std::make_unique<QProgressDialog>(
      QStringLiteral("Reading %1").arg(path), QStringLiteral("Cancel"), 0, ProgressSteps, this);
  loadProgress_->setObjectName(QStringLiteral("loadProgress"));
  loadProgress_->setWindowTitle(QStringLiteral("Open Text File"));
  // Modal to this window: while it shows, nothing but Esc and Cancel reaches the window.
  loadProgress_->setWindowModality(Qt::WindowModal);
  loadProgress_->setMinimumDuration(ProgressShownAfterMs);
  loadProgress_->setAutoReset(false);
  loadProgress_->setAutoClose(false);
  // The button and closing the dialog cancel; Esc rejects it, which cancels too.
  connect(loadProgress_.get(), &QProgressDialog::canceled, &frameSources_,
          &FrameSources::CancelLoad);
  connect(loadProgress_.get(), &QProgressDialog::rejected, &frameSources_,
          &FrameSources::CancelLoad);
  loadProgress_->setValue(0);
  eventsProcessed_.invalidate();
}

void MainWindow::ShowLoadProgress(qint64 bytesRead) {
  if (!loadProgress_) return;
  if (loadSize_ > 0) {
    loadProgress_->setValue(
        static_cast<int>(std::min(bytesRead, loadSize_) * ProgressSteps / loadSize_));
  }
  if (eventsProcessed_.isValid() && eventsProcessed_.elapsed() < EventsIntervalMs) return;
  eventsProcessed_.start();
  // Until the dialog shows, the user's input waits, so that nothing else starts in the middle of
  // the load; once it shows, it is modal and takes that input itself.
  QCoreApplication::processEvents(loadProgress_->isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::OpenRecentLog(const QString& path) {
  const std::string localPath = LocalFileName(path);
  if (!std::filesystem::exists(localPath)) {
    ShowFromStart(statusLine_, ShownName(localPath) +
                                   QStringLiteral(" no longer exists: removed from Open Recent"));
    recentLogs_.Remove(path);
    ShowRecentLogs();
    return;
  }
  frameSources_.OpenLogFile(localPath);
}

void MainWindow::ReloadLog() {
  if (frames_.LogPath().empty()) return;
  frameSources_.OpenLogFile(frames_.LogPath());
}

// A log replaces the last one: the title names it and it heads the recent logs.
void MainWindow::LogOpened(const QString& path) {
  setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" \u2014 ") + ProgramTitle);
  recentLogs_.Add(path);
  ShowRecentLogs();
  reloadAction_->setEnabled(true);
}

void MainWindow::ShowRecentLogs() {
  // An entry may be the very action being triggered: it goes once its signal has returned.
  for (QAction* entry : recentMenu_->actions()) {
    recentMenu_->removeAction(entry);
    entry->deleteLater();
  }
  const QStringList paths = recentLogs_.Paths();
  for (const QString& path : paths) {
    QString text = path;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));  // no accelerator in a file name
    connect(recentMenu_->addAction(text), &QAction::triggered, this,
            [this, path] { OpenRecentLog(path); });
  }
  recentMenu_->addSeparator();
  QAction* clear = Named(recentMenu_->addAction(QStringLiteral("&Clear List")),
                         QStringLiteral("clearRecentAction"));
  connect(clear, &QAction::triggered, this, [this] {
    recentLogs_.Clear();
    ShowRecentLogs();
  });
  recentMenu_->setEnabled(!paths.isEmpty());
}

// A plain click charts `channel` alone; with `add` (a Ctrl+click, "Add to Chart") it joins the
// chosen channel as the second line, or is chosen itself while none is.
void MainWindow::SelectChannel(int channel, bool add) {
  if (add && chosenChannel_ && *chosenChannel_ != channel) {
    addedChannel_ = channel;
  } else if (!add || !chosenChannel_) {
    chosenChannel_ = channel;
    addedChannel_.reset();
  }
  ShowSelection();
  ShowChart();
}

// The 29 selectors act as one group across the groups they sit in: only the charted channels'
// selectors are set and only their value boxes are highlighted, the chosen one light yellow and an
// added one light violet.
void MainWindow::ShowSelection() {
  for (std::size_t i = 0; i < channelRows_.size(); ++i) {
    const int channel = static_cast<int>(i);
    const bool chosen = chosenChannel_ == channel;
    const bool added = addedChannel_ == channel;
    channelRows_[i].selector->setChecked(chosen || added);
    SetBackground(channelRows_[i].value, chosen ? LightYellow : added ? LightViolet : White);
  }
}

// The chart shows what the selectors say; until a channel is chosen, channel 1.
void MainWindow::ShowChart() {
  std::vector<int> channels{chosenChannel_.value_or(1)};
  if (addedChannel_) channels.push_back(*addedChannel_);
  chart_->ShowChannels(frames_, channels);
}

void MainWindow::ShowValueBoxMenu(int channel, const QPoint& at) {
  QLineEdit* box = channelRows_[static_cast<std::size_t>(channel)].value;
  QMenu menu(box);
  QAction* copy = menu.addAction(QStringLiteral("Copy Value"));
  copy->setEnabled(!box->text().isEmpty());
  connect(copy, &QAction::triggered, this, [box, channel] {
    const QString unit =
        QString::fromLatin1(core::Channels[static_cast<std::size_t>(channel)].Unit);
    QGuiApplication::clipboard()->setText(unit.isEmpty() ? box->text()
                                                         : box->text() + QLatin1Char(' ') + unit);
  });
  connect(menu.addAction(QStringLiteral("Add to Chart")), &QAction::triggered, this,
          [this, channel] { SelectChannel(channel, true); });
  menu.exec(box->mapToGlobal(at));
}

// Moves the frame browser to `position`, or as near as the frames loaded go.
void MainWindow::BrowseTo(int position) {
  if (frames_.Count() <= 0) return;
  frameBrowser_->setValue(std::clamp(position, frameBrowser_->minimum(), frameBrowser_->maximum()));
}

// The frame view: the frame's line and bus time, the channel groups with everything in them, the
// counter and the browser.
bool MainWindow::IsInFrameView(const QObject* object) const {
  for (const QObject* part = object; part != nullptr && part != clientArea_;
       part = part->parent()) {
    if (part == rawLineBox_ || part == busTimeBox_ || part == frameCounter_ ||
        part == frameBrowser_ ||
        std::find(channelGroups_.begin(), channelGroups_.end(), part) != channelGroups_.end()) {
      return true;
    }
  }
  return false;
}

// The frame view's keys and wheel. The browser moves a frame with the arrow keys, ten with Page Up
// and Page Down (a click in its trough still moves one), to the first and last with Home and End.
// Ctrl+C copies the report block of the frame on show, unless a box has text selected, which it
// copies as usual. The wheel browses, a notch a frame, turned down for the next one.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == frameBrowser_) {
      if (const std::optional<int> target =
              BrowserTarget(key->key(), frameBrowser_->value(), frameBrowser_->minimum(),
                            frameBrowser_->maximum())) {
        BrowseTo(*target);
        return true;
      }
    }
    if (key->matches(QKeySequence::Copy) && IsInFrameView(watched)) {
      const auto* box = qobject_cast<const QLineEdit*>(watched);
      if (box != nullptr && box->hasSelectedText()) return false;
      const QString report = frameView_->ShownFrameReport();
      if (!report.isEmpty()) QGuiApplication::clipboard()->setText(report);
      return true;
    }
  } else if (event->type() == QEvent::Wheel && IsInFrameView(watched) && watched != frameBrowser_) {
    wheelTurn_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    const int notches = wheelTurn_ / QWheelEvent::DefaultDeltasPerStep;
    wheelTurn_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    BrowseTo(frameBrowser_->value() - notches);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// The common end of every load: the new frames on show and the chart redrawn for the channels
// the selectors name.
void MainWindow::RefreshAfterLoad() {
  loadProgress_.reset();
  frameView_->ShowLoad();
  ShowChart();
}

// A followed log grew: the browser and the counter take the new frames in, and the chart is drawn
// again over all of them.
void MainWindow::ShowGrowth(int before) {
  frameView_->ShowGrowth(before);
  ShowChart();
}

void MainWindow::Capture() {
  const CaptureResult result = CaptureWindow(*clientArea_, paths_.ImagePath, frames_.LogPath());
  if (!result.savedBitmap.isEmpty()) ShowFromStart(statusLine_, result.savedBitmap + " saved");
  if (!result.problem.isEmpty()) {
    TheDesktop().ShowMessage(this, result.problemIcon, QStringLiteral("Error"), result.problem);
  }
  if (!result.convertedImage.isEmpty()) {
    ShowFromStart(statusLine_, result.convertedImage + QStringLiteral(" converted and saved"));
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
