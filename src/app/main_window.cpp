#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/about_window.h"
#include "app/channel_chart.h"
#include "app/frame_sources.h"
#include "app/frame_view.h"
#include "app/screenshot_export.h"
#include "app/user_folders.h"
#include "core/settings_file.h"

// The icon and other resources live in this static library; they must be registered by hand.
static void RegisterResources() { Q_INIT_RESOURCE(resources); }

namespace app {

namespace {

constexpr int ClientWidth = 856;
constexpr int ClientHeight = 654;

const QColor Grey(224, 224, 224);
const QColor DarkGrey(64, 64, 64);
const QColor MidGrey(128, 128, 128);
const QColor Blue(0, 0, 255);

// The nearest available faces: metric-compatible Liberation fonts where installed, DejaVu else.
QFont SansFont(bool bold = false) {
  QFont font;
  font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
  font.setBold(bold);
  return font;
}

QFont FixedPitchFont() {
  QFont font;
  font.setFamilies({"Liberation Mono", "Courier New", "DejaVu Sans Mono"});
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSizeF(8.25);
  return font;
}

QFont CondensedFont() {
  QFont font;
  font.setFamilies({"Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed"});
  font.setStyleHint(QFont::SansSerif);
  font.setStretch(QFont::Condensed);
  font.setPointSizeF(8.25);
  return font;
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

QFrame* HorizontalLine(QWidget* parent, int y) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(1);
  line->setGeometry(0, y, 849, 1);
  return line;
}

// Labels draw no background of their own: they show the grey of the window or frame behind them.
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

QGroupBox* GroupFrame(QWidget* parent, const QString& caption, const QRect& geometry) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setGeometry(geometry);
  frame->setFont(SansFont(true));
  SetColours(frame, Grey, DarkGrey);
  return frame;
}

// Where one channel row's controls go inside its frame.
struct ChannelRow {
  int Channel;
  int Y;
  int NameWidth;
  int NameHeight = 17;
  int BoxX = 112;
  int BoxWidth = 49;
  QPoint UnitAt{168, -1};  // y -1: on the row
  bool UnitRightAligned = false;
  bool UnitOnWindow = false;  // placed on the window itself, outside the frame
};

}  // namespace

Form1::Form1(const QString& programFolder, QWidget* parent) : QMainWindow(parent) {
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
  ConnectEvents();
  RunStartUpSequence(programFolder);
}

Form1::~Form1() { delete infoWindow_; }  // "Exit" closes the Info window too

void Form1::BuildLayout() {
  ClientArea = new QWidget(this);
  ClientArea->setFixedSize(ClientWidth, ClientHeight);
  ClientArea->setFont(SansFont());
  SetColours(ClientArea, Grey, Qt::black);
  setCentralWidget(ClientArea);
  layout()->setSizeConstraint(QLayout::SetFixedSize);  // the window cannot be resized

  QWidget* client = ClientArea;
  HorizontalLine(client, 0);
  Text5 = new QPlainTextEdit(client);
  Text5->setGeometry(8, 8, 841, 65);
  Text5->setFont(FixedPitchFont());
  Text5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text5->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Text5->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  Text3[1] = ReadOnlyBox(client, {8, 88, 537, 19});
  SetColours(Text3[1], Grey, Blue);
  Text3[1]->setFont(SansFont(true));
  Label3 = Label(client, {552, 88, 49, 17}, QStringLiteral("BusTime:"));
  Text3[0] = ReadOnlyBox(client, {608, 88, 241, 19});
  SetColours(Text3[0], Grey, Qt::black);
  Text3[0]->setFont(SansFont(true));
  HorizontalLine(client, 112);

  auto* frame2 = GroupFrame(client, QStringLiteral("Health 0"), {8, 120, 201, 105});
  auto* frame3 = GroupFrame(client, QStringLiteral("Health 1"), {216, 120, 201, 105});
  auto* frame4 = GroupFrame(client, QStringLiteral("Health 2"), {424, 120, 201, 105});
  auto* frame7 = GroupFrame(client, QStringLiteral("Health 3"), {632, 120, 217, 217});
  auto* frame5 = GroupFrame(client, QStringLiteral("Solar Current"), {8, 232, 201, 105});
  auto* frame6 = GroupFrame(client, QStringLiteral("Solar Temp"), {216, 232, 201, 105});
  auto* frame8 = GroupFrame(client, QStringLiteral("Data Page"), {424, 232, 201, 105});

  const auto placeRows = [this, client](QGroupBox* frame, const std::vector<ChannelRow>& rows) {
    for (const ChannelRow& row : rows) {
      const std::size_t i = static_cast<std::size_t>(row.Channel);
      Option1[i] = new QRadioButton(frame);
      Option1[i]->setGeometry(8, row.Y, 17, 17);
      Option1[i]->setAutoExclusive(false);  // one group across all frames, made on click
      Label1[i] = Label(frame, {24, row.Y, row.NameWidth, row.NameHeight});
      Label1[i]->setFont(SansFont());
      Label1[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      Text1[i] = ReadOnlyBox(frame, {row.BoxX, row.Y, row.BoxWidth, 19});
      SetColours(Text1[i], Qt::white, Qt::black);
      Text1[i]->setFont(SansFont());
      const QPoint unitAt(row.UnitAt.x(), row.UnitAt.y() < 0 ? row.Y : row.UnitAt.y());
      Label2[i] = Label(row.UnitOnWindow ? client : frame, {unitAt, QSize(25, 17)});
      Label2[i]->setFont(SansFont());
      Label2[i]->setAlignment((row.UnitRightAligned ? Qt::AlignRight : Qt::AlignLeft) |
                              Qt::AlignTop);
    }
  };
  placeRows(frame2, {{8, 24, 89}, {9, 40, 89}, {10, 56, 89}, {11, 72, 89}});
  placeRows(frame3, {{12, 24, 89}, {13, 40, 81}, {14, 56, 89}, {15, 72, 89}});
  ChannelRow row16{16, 24, 89}, row17{17, 40, 89}, row18{18, 56, 89}, row19{19, 72, 89};
  for (ChannelRow* row : {&row16, &row17, &row18, &row19}) {
    row->BoxX = 120;
    row->UnitRightAligned = true;
  }
  placeRows(frame4, {row16, row17, row18, row19});
  placeRows(frame5, {{0, 24, 81}, {1, 40, 81}, {2, 56, 81}, {3, 72, 81}});
  placeRows(frame6, {{4, 24, 73}, {5, 40, 73}, {6, 56, 73}, {7, 72, 73}});
  // The units of 24-26 lie below the frame's lower edge and are never seen (they are empty).
  std::vector<ChannelRow> dataPage{{24, 24, 89}, {25, 40, 89}, {26, 56, 89}, {27, 72, 89}};
  for (std::size_t k = 0; k < dataPage.size(); ++k) {
    dataPage[k].BoxX = 120;
    dataPage[k].UnitAt = {168, k < 3 ? 168 + 16 * static_cast<int>(k) : 72};
  }
  placeRows(frame8, dataPage);
  // Health 3: uneven rows; the units of 20 and 28 sit on the window outside the client area and
  // the unit of 21 above its row.
  ChannelRow power{20, 24, 73}, charge{28, 40, 89};
  for (ChannelRow* row : {&power, &charge}) {
    row->BoxWidth = 97;
    row->UnitOnWindow = true;
  }
  power.UnitAt = {888, 288};
  charge.UnitAt = {856, 256};
  ChannelRow payload{21, 80, 89};
  payload.UnitAt = {176, 64};
  ChannelRow busPage{22, 136, 81}, wrapCount{23, 152, 81};
  wrapCount.NameHeight = 25;
  placeRows(frame7, {power, charge, payload, busPage, wrapCount});
  Text1[20]->setFont(CondensedFont());
  Text1[28]->setFont(CondensedFont());

  Frame1 = GroupFrame(client, QString(), {8, 344, 841, 273});
  MSChart1 = new app::ChannelChartView(Frame1);
  MSChart1->setGeometry(8, 16, 825, 249);
  MSChart1->setToolTip(QStringLiteral("graphical value"));

  Command1 = new QPushButton(QStringLiteral("S"), client);
  Command1->setGeometry(8, 624, 33, 17);
  Text4 = ReadOnlyBox(client, {48, 624, 593, 19});
  Text4->setFrame(false);
  SetColours(Text4, Grey, MidGrey);
  Text2 = ReadOnlyBox(client, {720, 632, 49, 19});
  Text2->setFrame(false);
  Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetColours(Text2, Grey, palette().color(QPalette::ButtonText));
  HScroll1 = new QScrollBar(Qt::Horizontal, client);
  HScroll1->setGeometry(776, 624, 73, 25);
  HScroll1->setRange(0, 32767);
  HScroll1->setSingleStep(1);
  HScroll1->setPageStep(1);
  HScroll1->setTracking(false);  // a dragged thumb reports its position when released

  Picture2 = new QLabel(client);
  Picture2->setGeometry(880, 64, 65, 65);
}

void Form1::BuildMenus() {
  MnuFile = menuBar()->addMenu(QStringLiteral("File"));
  MenuTextFileOpen = MnuFile->addAction(QStringLiteral("Open Text File"));
  MenuFileExit = MnuFile->addAction(QStringLiteral("Exit"));
  MnuSettings = menuBar()->addMenu(QStringLiteral("Settings"));
  MnuShowAll = MnuSettings->addAction(QStringLiteral("Show all Values"));
  MnuShowAll->setCheckable(true);  // a click turns the check mark over
  MnuShowAll->setChecked(true);
  WriteTLMFile = MnuSettings->addAction(QStringLiteral("Write TLM File"));
  WriteTLMFile->setCheckable(true);
  WriteTLMFile->setChecked(true);
  MnuInfo = menuBar()->addAction(QStringLiteral("Info"));  // a command on the menu bar itself
}

void Form1::ConnectEvents() {
  connect(Text5, &QPlainTextEdit::textChanged, this, [this] { app::LoadPastedText(*this); });
  connect(HScroll1, &QScrollBar::valueChanged, this,
          [this](int position) { app::OnFrameBrowserChanged(*this, position); });
  for (int i = 0; i < core::ChannelCount; ++i) {
    connect(Option1[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
            [this, i] { app::OnChannelSelected(*this, i); });
  }
  connect(Command1, &QPushButton::clicked, this, [this] { app::CaptureWindow(*this); });
  connect(MenuTextFileOpen, &QAction::triggered, this, [this] { app::OpenTextFile(*this); });
  connect(MnuInfo, &QAction::triggered, this, &Form1::ShowInfoWindow);
  // "Exit" ends everything at once, the Info window included, without asking.
  connect(MenuFileExit, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);
}

void Form1::RunStartUpSequence(const QString& programFolder) {
  ReadSettings(programFolder);
  Picture2->hide();
  app::ResetTables(*this);
}

void Form1::ReadSettings(const QString& programFolder) {
  paths_.ConfPath = SettingsFilePath(programFolder);
  const core::Settings settings = core::ReadSettingsFile(paths_.ConfPath);
  // The default is worked out only when the file names no folder: it may create the user's
  // pictures folder.
  paths_.ImagePath = settings.ImagePath ? *settings.ImagePath : DefaultImageFolder(programFolder);
  if (settings.ShowScreenshotButton) Command1->setVisible(*settings.ShowScreenshotButton);
}

void Form1::ShowInfoWindow() {
  // One Info window at most: while it is open, "Info" brings the same one forward.
  if (!infoWindow_) infoWindow_ = new Form2;
  infoWindow_->show();
  infoWindow_->raise();
  infoWindow_->activateWindow();
}

void Form1::OpenChosenLogFile(const QString& path) { app::OpenLogFile(*this, path); }

void Form1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (centred_) return;
  centred_ = true;
  if (const QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void Form1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  app::FitCapturePicture(*this);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  OpenChosenLogFile(urls.first().toLocalFile());
}

}  // namespace app
