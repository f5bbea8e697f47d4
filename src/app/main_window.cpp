#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/channel_chart.h"
#include "app/channel_layout.h"
#include "app/desktop.h"
#include "app/info_window.h"
#include "app/screenshot_export.h"
#include "app/user_folders.h"
#include "app/window_style.h"
#include "core/channel_limits.h"
#include "core/settings_file.h"

// The icon and other resources live in this static library; they must be registered by hand.
static void RegisterResources() { Q_INIT_RESOURCE(resources); }

namespace app {

namespace {

constexpr int ClientWidth = 856;
constexpr int ClientHeight = 654;

constexpr QColor DarkGrey(64, 64, 64);
constexpr QColor MidGrey(128, 128, 128);
constexpr QColor Blue(0, 0, 255);
constexpr QColor White(255, 255, 255);
constexpr QColor LightYellow(255, 255, 192);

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
  group->setFont(SansFont(8.25, true));
  SetColours(group, WindowGrey, DarkGrey);
}

template <typename Widget>
Widget* Named(Widget* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

MainWindow::MainWindow(const QString& programFolder, QWidget* parent) : QMainWindow(parent) {
  RegisterResources();
  setWindowTitle(QStringLiteral("VANTIX Telemetry Decoder"));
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

  rawLineBox_ = Named(ReadOnlyBox(client, {8, 88, 537, 19}), QStringLiteral("rawLineBox"));
  SetColours(rawLineBox_, WindowGrey, Blue);
  rawLineBox_->setFont(SansFont(8.25, true));
  busTimeLabel_ = Named(Label(client, {552, 88, 49, 17}, QStringLiteral("BusTime:")),
                        QStringLiteral("busTimeLabel"));
  busTimeBox_ = Named(ReadOnlyBox(client, {608, 88, 241, 19}), QStringLiteral("busTimeBox"));
  SetColours(busTimeBox_, WindowGrey, Qt::black);
  busTimeBox_->setFont(SansFont(8.25, true));
  HorizontalLine(client, 112);

  std::array<QGroupBox*, ChannelGroups.size()> groups{};
  for (std::size_t g = 0; g < ChannelGroups.size(); ++g) {
    groups[g] = new QGroupBox(QString::fromLatin1(ChannelGroups[g].caption), client);
    StyleGroup(groups[g], ChannelGroups[g].geometry);
  }
  for (const ChannelRowLayout& row : ChannelRows) {
    AddChannelRow(row, groups[static_cast<std::size_t>(row.group)]);
  }

  chart_ = Named(new ChannelChart(client), QStringLiteral("chart"));
  StyleGroup(chart_, {8, 344, 841, 273});

  captureButton_ =
      Named(new QPushButton(QStringLiteral("S"), client), QStringLiteral("captureButton"));
  captureButton_->setGeometry(8, 624, 33, 17);
  statusLine_ = Named(ReadOnlyBox(client, {48, 624, 593, 19}), QStringLiteral("statusLine"));
  statusLine_->setFrame(false);
  SetColours(statusLine_, WindowGrey, MidGrey);
  frameCounter_ = Named(ReadOnlyBox(client, {720, 632, 49, 19}), QStringLiteral("frameCounter"));
  frameCounter_->setFrame(false);
  frameCounter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetColours(frameCounter_, WindowGrey, palette().color(QPalette::ButtonText));
  frameBrowser_ = Named(new QScrollBar(Qt::Horizontal, client), QStringLiteral("frameBrowser"));
  frameBrowser_->setGeometry(776, 624, 73, 25);
  frameBrowser_->setRange(0, 32767);
  frameBrowser_->setSingleStep(1);
  frameBrowser_->setPageStep(1);
  frameBrowser_->setTracking(false);  // a dragged thumb reports its position when released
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

  row.name = Named(
      Label(group, {NameX, y, layout.nameWidth.value_or(groupLayout.nameWidth), layout.nameHeight},
            QString::fromLatin1(channel.Name)),
      QStringLiteral("channelName") + number);
  row.name->setFont(SansFont());
  row.name->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  const bool statusWord = layout.valueBox == ValueBoxKind::StatusWord;
  row.value =
      Named(ReadOnlyBox(group, {groupLayout.valueX, y,
                                statusWord ? StatusWordBoxWidth : NumberBoxWidth, ValueBoxHeight}),
            QStringLiteral("valueBox") + number);
  SetColours(row.value, White, Qt::black);
  row.value->setFont(statusWord ? CondensedFont() : SansFont());

  QWidget* unitParent = layout.unitOnClientArea ? clientArea_ : group;
  const QPoint unitAt = layout.unitOnClientArea.value_or(QPoint(UnitX, y) + layout.unitShift);
  row.unit = Named(Label(unitParent, {unitAt, UnitSize}, QString::fromLatin1(channel.Unit)),
                   QStringLiteral("unit") + number);
  row.unit->setFont(SansFont());
  row.unit->setAlignment(
      (groupLayout.unitAlignment == UnitAlignment::Right ? Qt::AlignRight : Qt::AlignLeft) |
      Qt::AlignTop);
}

void MainWindow::BuildMenus() {
  QMenu* file = Named(menuBar()->addMenu(QStringLiteral("File")), QStringLiteral("fileMenu"));
  openAction_ =
      Named(file->addAction(QStringLiteral("Open Text File")), QStringLiteral("openAction"));
  exitAction_ = Named(file->addAction(QStringLiteral("Exit")), QStringLiteral("exitAction"));
  QMenu* settings =
      Named(menuBar()->addMenu(QStringLiteral("Settings")), QStringLiteral("settingsMenu"));
  showAllValuesAction_ = Named(settings->addAction(QStringLiteral("Show all Values")),
                               QStringLiteral("showAllValuesAction"));
  showAllValuesAction_->setCheckable(true);  // a click turns the check mark over
  showAllValuesAction_->setChecked(true);
  writeReportAction_ = Named(settings->addAction(QStringLiteral("Write TLM File")),
                             QStringLiteral("writeReportAction"));
  writeReportAction_->setCheckable(true);
  writeReportAction_->setChecked(true);
  // A command on the menu bar itself.
  infoAction_ = Named(menuBar()->addAction(QStringLiteral("Info")), QStringLiteral("infoAction"));
}

void MainWindow::ConnectEvents() {
  connect(pasteBox_, &QPlainTextEdit::textChanged, this,
          [this] { frameSources_.LoadPastedText(pasteBox_->toPlainText()); });
  connect(frameBrowser_, &QScrollBar::valueChanged, this,
          [this](int position) { frameView_->ShowBrowsedFrame(position); });
  for (int i = 0; i < core::ChannelCount; ++i) {
    connect(channelRows_[static_cast<std::size_t>(i)].selector, &QRadioButton::clicked, this,
            [this, i] { SelectChannel(i); });
  }
  connect(captureButton_, &QPushButton::clicked, this, &MainWindow::Capture);
  connect(openAction_, &QAction::triggered, this, &MainWindow::OpenTextFile);
  // "Exit" ends everything at once, the Info window included, without asking.
  connect(exitAction_, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);
  connect(showAllValuesAction_, &QAction::toggled, this,
          [this](bool on) { frameView_->SetShowAllValues(on); });
  connect(writeReportAction_, &QAction::toggled, &frameSources_, &FrameSources::SetWriteReport);
  connect(infoAction_, &QAction::triggered, this, &MainWindow::ShowInfoWindow);

  connect(&frameSources_, &FrameSources::logOpened, this,
          [this] { frameView_->ForgetFirstValues(); });
  connect(&frameSources_, &FrameSources::loadingFile, this,
          [this](const QString& path) { frameView_->ShowLoadingFile(path); });
  connect(&frameSources_, &FrameSources::loaded, this, &MainWindow::RefreshAfterLoad);
  connect(&frameSources_, &FrameSources::statusChanged, statusLine_, &QLineEdit::setText);
  connect(&frameSources_, &FrameSources::problem, this, &MainWindow::ShowProblem);
}

void MainWindow::RunStartUpSequence(const QString& programFolder) {
  paths_.ConfPath = SettingsFilePath(programFolder);
  // A settings file that cannot be read leaves the defaults, without a message.
  const core::Settings settings = core::ReadSettingsFile(paths_.ConfPath);
  // The default is worked out only when the file names no folder: it may create the user's
  // pictures folder.
  paths_.ImagePath = settings.ImagePath ? *settings.ImagePath : DefaultImageFolder(programFolder);
  if (settings.ShowScreenshotButton) captureButton_->setVisible(*settings.ShowScreenshotButton);
  ReadLimits(settings);
}

void MainWindow::ReadLimits(const core::Settings& settings) {
  const std::optional<std::string> path = core::LimitsFileFor(settings, paths_.ConfPath);
  if (!path) return;
  const core::LimitsResult read = core::ReadLimitsFile(*path);
  if (!read.Problems.empty()) {
    // No message box at start-up: the window opens as usual, without colours, and says why.
    QString text = QStringLiteral("Limits not used: ") +
                   QString::fromLocal8Bit(core::Describe(read.Problems.front()));
    if (read.Problems.size() > 1) {
      text += QStringLiteral(" (and %1 more)").arg(read.Problems.size() - 1);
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
  frameSources_.OpenLogFile(path);
}

void MainWindow::OpenChosenLogFile(const QString& path) { frameSources_.OpenLogFile(path); }

// The 29 selectors act as one group across the groups they sit in: the clicked one is chosen,
// every other is cleared, and only the chosen channel's value box is highlighted.
void MainWindow::SelectChannel(int channel) {
  for (std::size_t i = 0; i < channelRows_.size(); ++i) {
    SetBackground(channelRows_[i].value, White);
    if (static_cast<int>(i) != channel) channelRows_[i].selector->setChecked(false);
  }
  const ChannelRow& chosen = channelRows_[static_cast<std::size_t>(channel)];
  chosen.selector->setChecked(true);  // a second click on a chosen selector leaves it chosen
  SetBackground(chosen.value, LightYellow);
  ShowChart(*chart_, frames_, channel);
}

// The common end of every load: the new frames on show and channel 1 charted.
void MainWindow::RefreshAfterLoad() {
  frameView_->ShowLoad();
  ShowChart(*chart_, frames_, 1);
}

void MainWindow::Capture() {
  const CaptureResult result = CaptureWindow(*clientArea_, paths_.ImagePath, frames_.LogPath());
  if (!result.savedBitmap.isEmpty()) statusLine_->setText(result.savedBitmap + " saved");
  if (!result.problem.isEmpty()) {
    TheDesktop().ShowMessage(this, result.problemIcon, QStringLiteral("Error"), result.problem);
  }
  if (!result.convertedImage.isEmpty()) {
    busTimeLabel_->setText(result.convertedImage + QStringLiteral(" converted and saved"));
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
  OpenChosenLogFile(urls.first().toLocalFile());
}

}  // namespace app
