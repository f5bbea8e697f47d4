// The main window's controls at their fixed pixel places, its menus and its tab order.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <vector>

#include "app/channel_chart.h"
#include "app/channel_panel.h"
#include "app/main_window.h"
#include "app/status_line.h"
#include "app/widget_parts.h"
#include "app/window_style.h"

namespace app {

namespace {

constexpr int ClientWidth = 856;
constexpr int ClientHeight = 654;

constexpr QColor Blue(0, 0, 255);

// A separator line across the client area at `y`.
void HorizontalLine(QWidget* parent, int y) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(1);
  line->setGeometry(0, y, 849, 1);
}

}  // namespace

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
  Named(Label(client, {552, 88, 49, 17}, QStringLiteral("BusTime:")),
        QStringLiteral("busTimeLabel"));
  busTimeBox_ = Named(ReadOnlyBox(client, {608, 88, 241, 19}), QStringLiteral("busTimeBox"));
  SetColours(busTimeBox_, WindowGrey, Qt::black);
  busTimeBox_->setFont(SansFont(8.25, true));
  HorizontalLine(client, 112);

  channelPanel_ = Named(new ChannelPanel(client), QStringLiteral("channelPanel"));

  chart_ = Named(new ChannelChart(client), QStringLiteral("chart"));
  StyleGroup(chart_, {8, 344, 841, 273});

  captureButton_ =
      Named(new QPushButton(QStringLiteral("S"), client), QStringLiteral("captureButton"));
  captureButton_->setGeometry(8, 624, 33, 17);
  captureButton_->setToolTip(QStringLiteral("Save a picture of the window"));
  statusLine_ = new StatusLine(client, {48, 624, 593, 19});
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
  // The chart's own command, in its context menu; the window holds it too, for its shortcut.
  openChartWindowAction_ = Named(new QAction(QStringLiteral("Open in Window"), this),
                                 QStringLiteral("openChartWindowAction"));
  openChartWindowAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  addAction(openChartWindowAction_);
  chart_->AddContextAction(openChartWindowAction_);
  UnderlineMnemonicsWhileAltIsHeld(menuBar());
}

// Top to bottom, left to right: the paste box, the frame's line and bus time, the channel panel,
// the chart and the bottom row.
void MainWindow::SetTabOrder() {
  std::vector<QWidget*> order{pasteBox_, rawLineBox_, busTimeBox_};
  const std::vector<QWidget*> channels = channelPanel_->TabOrder();
  order.insert(order.end(), channels.begin(), channels.end());
  order.insert(order.end(),
               {chart_, captureButton_, statusLine_->Box(), frameCounter_, frameBrowser_});
  for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

}  // namespace app
