// The main window, offscreen: its layout, start-up, loading, browsing, the hold mode, the paste
// box, the chart and its selectors, the report, the capture and the Info window. Controls are
// found by their objectName, as a user finds them by what they are.

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QChartView>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/channel_chart.h"
#include "app/channel_panel.h"
#include "app/chart_plot.h"
#include "app/chart_window.h"
#include "app/desktop.h"
#include "app/frame_view.h"
#include "app/info_window.h"
#include "app/loaded_log.h"
#include "app/main_window.h"
#include "app/window_style.h"
#include "core/channels.h"
#include "core/frame_table.h"
#include "core/log_file.h"
#include "core/status_states.h"
#include "core/version.h"
#include "test_support.h"

namespace {

using test_support::ReadAll;
using test_support::ReportLines;
using test_support::Snapshot;
using test_support::WriteAll;

// The fixture log, copied into a folder of its own: loading it writes its report beside it.
QString BrowseLogCopy() {
  static QTemporaryDir folder;
  const QString copy = folder.filePath("browse.log");
  if (!QFileInfo::exists(copy)) QFile::copy(VANTIX_TEST_DATA_DIR "/browse.log", copy);
  return copy;
}
const QString BrowseLog = BrowseLogCopy();
const QString Marker = QString::fromLatin1(test_support::Marker);
const QString ExampleFrame = QString::fromLatin1(test_support::ExampleFrame);

// Limits for browse.log: Battery Voltage on every side, Solar Panel 1 [mA] and Power Mngmt above.
const QByteArray ColouringLimits =
    "Battery Voltage [V],0,1,8,9\nSolar Panel 1 [mA],,,100\nPower Mngmt,,,1\n";

// The child of `parent` named `name`; a missing one ends the test program at once, by name.
template <typename T>
T* Find(const QObject& parent, const QString& name) {
  T* found = parent.findChild<T*>(name);
  if (found == nullptr) {
    qFatal("No %s named \"%s\"", T::staticMetaObject.className(), qPrintable(name));
  }
  return found;
}

// A main window over a program folder of its own, a temporary one: its settings file is read
// from there and its captures go there, never beside the test binary.
class Window {
 public:
  // `settings`, when given, is written as the settings file before the window starts, and so is
  // each of `files` (name and bytes) in the program folder.
  explicit Window(const QByteArray& settings = {},
                  const QList<std::pair<QString, QByteArray>>& files = {}) {
    if (!settings.isEmpty()) WriteAll(programFolder_.filePath("conf.ini"), settings);
    for (const auto& [name, bytes] : files) WriteAll(programFolder_.filePath(name), bytes);
    main_ = std::make_unique<app::MainWindow>(programFolder_.path());
  }

  app::MainWindow& Main() { return *main_; }
  QString ProgramFolder() const { return programFolder_.path(); }

  template <typename T = QLineEdit>
  T* Child(const QString& name) const {
    return Find<T>(*main_, name);
  }
  QString Text(const QString& box) const { return Child<QLineEdit>(box)->text(); }
  QAction* Action(const QString& name) const { return Child<QAction>(name); }
  QRadioButton* Selector(int channel) const {
    return Child<QRadioButton>("selector" + QString::number(channel));
  }
  QLabel* ChannelName(int channel) const {
    return Child<QLabel>("channelName" + QString::number(channel));
  }
  QLineEdit* ValueBox(int channel) const { return Child("valueBox" + QString::number(channel)); }
  QLabel* Unit(int channel) const { return Child<QLabel>("unit" + QString::number(channel)); }
  app::ChannelChart* Chart() const { return Child<app::ChannelChart>("chart"); }

  void Open(const QString& log) {
    main_->OpenChosenLogFile(log);
    Settle();
  }
  // Waits until the log load under way, if any, has ended: it runs on a worker thread.
  void Settle() { QTRY_VERIFY_WITH_TIMEOUT(!main_->Log().Loading(), 20000); }
  void Browse(int position) { Child<QScrollBar>("frameBrowser")->setValue(position); }

  QStringList ValueTexts() const {
    QStringList texts;
    for (int i = 0; i < core::ChannelCount; ++i) texts << ValueBox(i)->text();
    return texts;
  }

  // The value-box texts as "channel=text" for every box that is not empty.
  QStringList Shown() const {
    QStringList shown;
    for (int i = 0; i < core::ChannelCount; ++i) {
      if (!ValueBox(i)->text().isEmpty()) shown << QString::number(i) + "=" + ValueBox(i)->text();
    }
    return shown;
  }

 private:
  QTemporaryDir programFolder_;  // outlives the window
  std::unique_ptr<app::MainWindow> main_;
};

// The message boxes the window showed, and the answer the open-file dialog gives.
struct FakeDesktop {
  QStringList messages;
  QString chosenFile;
  QStringList openedUrls;

  FakeDesktop() {
    app::TheDesktop().ChooseLogFile = [this](QWidget*) { return chosenFile; };
    app::TheDesktop().ShowMessage = [this](QWidget*, QMessageBox::Icon, const QString& title,
                                           const QString& text) {
      messages << title + ": " + text;
    };
    app::TheDesktop().OpenUrl = [this](const QUrl& url) { openedUrls << url.toString(); };
  }
};

// A stand-in converter on the PATH that writes its arguments, one per line, beside itself.
struct FakeConverter {
  QTemporaryDir dir;
  QByteArray oldPath = qgetenv("PATH");

  explicit FakeConverter(bool installed = true) {
    if (installed) {
      const QString script = dir.filePath("nconvert");
      WriteAll(script,
               "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
               "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
      QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Without the converter the PATH holds only the empty folder, so none is found.
    qputenv("PATH",
            installed ? dir.path().toLocal8Bit() + ":" + oldPath : dir.path().toLocal8Bit());
  }
  ~FakeConverter() { qputenv("PATH", oldPath); }

  // The arguments it was started with, once it has run.
  QStringList Arguments() const {
    const QString file = dir.filePath("args");
    for (int waited = 0; waited < 100 && !QFileInfo::exists(file); ++waited) QTest::qWait(50);
    QFile args(file);
    if (!args.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(args.readAll()).split('\n', Qt::SkipEmptyParts);
  }
};

QList<app::InfoWindow*> InfoWindows() {
  QList<app::InfoWindow*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* info = qobject_cast<app::InfoWindow*>(widget); info && info->isVisible()) {
      windows << info;
    }
  }
  return windows;
}

// The chart windows on show.
QList<app::ChartWindow*> ChartWindows() {
  QList<app::ChartWindow*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* chart = qobject_cast<app::ChartWindow*>(widget); chart && chart->isVisible()) {
      windows << chart;
    }
  }
  return windows;
}

// The geometry of the main window and of every widget in its client area.
QList<QRect> Geometries(QWidget& window) {
  QList<QRect> geometries{window.geometry()};
  for (const QWidget* widget : window.findChild<QWidget*>("clientArea")->findChildren<QWidget*>()) {
    geometries << widget->geometry();
  }
  return geometries;
}

// True when the one-line box shows the whole of its text: taking the cursor to its end needs no
// scrolling. A box lays its text out as it paints.
bool ShowsWhole(QLineEdit* box) {
  box->setCursorPosition(0);
  box->grab();
  const int start = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  box->setCursorPosition(static_cast<int>(box->text().size()));
  box->grab();
  const int end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  box->setCursorPosition(0);
  return end - start >= box->fontMetrics().horizontalAdvance(box->text()) - 1;
}

// Writes `bytes` as the file whose name is the bytes `name`, which need not be UTF-8 (QFile would
// take the name as text).
bool WriteBytesNamed(const QByteArray& name, const QByteArray& bytes) {
  std::FILE* file = std::fopen(name.constData(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file) ==
                       std::size_t(bytes.size());
  return std::fclose(file) == 0 && written;
}

// Files named by bytes that are not UTF-8, removed when it goes: QTemporaryDir, which takes names
// as text, cannot remove them.
struct BytesNamedFiles {
  QList<QByteArray> names;
  ~BytesNamedFiles() {
    for (const QByteArray& name : names) ::unlink(name.constData());
  }
};

// `text` with "<folder>" standing for the path of `folder`.
QString InFolder(QString text, const QTemporaryDir& folder) {
  return text.replace(QLatin1String("<folder>"), folder.path());
}

// The channel whose row `control` belongs to, from its objectName ("selector16" gives 16).
int ChannelOf(const QWidget* control) {
  QString name = control->objectName();
  name.remove(QRegularExpression("^\\D+"));
  return name.toInt();
}

}  // namespace

// What cancels a load in cancelledLoadKeepsNothing.
enum class CancelledBy : std::uint8_t { Button, EscInTheDialog, EscInTheWindow };

class TestWindow : public QObject {
  Q_OBJECT

  FakeDesktop desktop_;
  QTemporaryDir userSettings_;

 private slots:
  // A window without a settings file beside it looks in the user's configuration folders, where
  // it also keeps its list of recent logs: here a folder of the test's own, so that the tester's
  // own settings stay out.
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userSettings_.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(userSettings_.path()));
  }

  void init() {
    desktop_.openedUrls.clear();
    desktop_.messages.clear();
    desktop_.chosenFile.clear();
  }

  void startUpState() {
    Window window;
    app::MainWindow& main = window.Main();
    QCOMPARE(main.windowTitle(), QStringLiteral("VANTIX Telemetry Decoder"));
    QCOMPARE(window.Child<QWidget>("clientArea")->size(), QSize(856, 654));
    QVERIFY(!(main.windowFlags() & Qt::WindowMaximizeButtonHint));
    for (int i = 0; i < core::ChannelCount; ++i) {
      const auto& channel = core::Channels[static_cast<std::size_t>(i)];
      // A name shows whole (drawn narrower where it must), ending before its value box.
      const QLabel* label = window.ChannelName(i);
      QCOMPARE(label->text(), QString::fromLatin1(channel.Name).trimmed());
      QVERIFY2(label->x() + label->fontMetrics().horizontalAdvance(label->text()) <
                   window.ValueBox(i)->x(),
               qPrintable(label->text()));
      QCOMPARE(window.Unit(i)->text(), QString::fromLatin1(channel.Unit));
      QVERIFY(!window.Selector(i)->isChecked());
      QVERIFY(!window.Selector(i)->autoExclusive());
      QVERIFY(window.ValueBox(i)->text().isEmpty());
      QVERIFY(window.ValueBox(i)->isReadOnly());
    }
    for (const char* setting : {"showAllValuesAction", "writeReportAction"}) {
      QAction* action = window.Action(setting);
      QVERIFY(action->isChecked());
      action->trigger();
      QVERIFY(!action->isChecked());
      action->trigger();  // two clicks leave the mark as it was
      QVERIFY(action->isChecked());
    }
    QVERIFY(!window.Child<QPushButton>("captureButton")->isHidden());
    QVERIFY(!window.Child<QPushButton>("captureButton")->toolTip().isEmpty());
    auto* browser = window.Child<QScrollBar>("frameBrowser");
    QCOMPARE(browser->maximum(), 32767);
    QVERIFY(!browser->hasTracking());
    QVERIFY(window.Text("frameCounter").isEmpty());
    QVERIFY(window.Chart()->title().isEmpty());
    QCOMPARE(main.Paths().ImagePath, window.ProgramFolder().toStdString() + "/");
    QCOMPARE(window.Chart()->findChild<QChartView*>()->toolTip(),
             QStringLiteral("graphical value"));
  }

  // Every control of a channel row lies inside its group, and every group inside the client area.
  // A unit stands at the end of its row (Payload Curr's apart), except the five without text that
  // lie out of sight: below their group's lower edge or on the panel outside the client area.
  void channelRowsLieInsideTheirGroups() {
    Window window;
    auto* client = window.Child<QWidget>("clientArea");
    auto* panel = window.Child<QWidget>("channelPanel");
    QVERIFY(client->rect().contains(panel->geometry()));
    QList<int> unitsOutOfSight;
    for (int i = 0; i < core::ChannelCount; ++i) {
      const QByteArray channel = "channel " + QByteArray::number(i);
      auto* group = qobject_cast<QGroupBox*>(window.Selector(i)->parentWidget());
      QVERIFY2(group != nullptr, channel);
      QVERIFY2(panel->rect().contains(group->geometry()), channel);
      for (QWidget* control : std::initializer_list<QWidget*>{
               window.Selector(i), window.ChannelName(i), window.ValueBox(i)}) {
        QCOMPARE(control->parentWidget(), group);
        QVERIFY2(group->rect().contains(control->geometry()),
                 channel + " " + control->objectName().toLatin1());
      }
      QLabel* unit = window.Unit(i);
      const QWidget* unitParent = unit->parentWidget();
      if (unitParent == group && group->rect().contains(unit->geometry())) {
        // Right of the value box; in Health 2 and Data Page the two touch.
        QVERIFY2(unit->x() >= window.ValueBox(i)->geometry().right(), channel);
        if (i != 21) QCOMPARE(unit->y(), window.ValueBox(i)->y());
        continue;
      }
      QVERIFY2(unit->text().isEmpty(), channel);  // no unit text is lost
      QVERIFY2(unitParent == group || unitParent == panel, channel);
      QVERIFY2(!unitParent->rect().intersects(unit->geometry()), channel);
      unitsOutOfSight << i;
    }
    QCOMPARE(unitsOutOfSight, (QList<int>{20, 24, 25, 26, 28}));
    QCOMPARE(window.Unit(20)->parentWidget(), panel);
    QCOMPARE(window.Unit(28)->parentWidget(), panel);
  }

  // A row's controls share one top; in the groups of four rows the rows are 16 pixels apart, and
  // in every group at least that far, so no row overlaps the next.
  void channelRowsLieSixteenPixelsApart() {
    Window window;
    QMap<QWidget*, QList<int>> rowTops;
    for (int i = 0; i < core::ChannelCount; ++i) {
      const int top = window.Selector(i)->y();
      QCOMPARE(window.ChannelName(i)->y(), top);
      QCOMPARE(window.ValueBox(i)->y(), top);
      rowTops[window.Selector(i)->parentWidget()] << top;
    }
    QCOMPARE(rowTops.size(), 7);
    for (QList<int> tops : rowTops) {
      std::sort(tops.begin(), tops.end());
      for (qsizetype k = 1; k < tops.size(); ++k) {
        const int gap = tops[k] - tops[k - 1];
        QVERIFY(gap >= 16);
        if (tops.size() == 4) QCOMPARE(gap, 16);
      }
    }
  }

  void groupsHoldTheirChannelsTopToBottom_data() {
    QTest::addColumn<QList<int>>("channels");
    QTest::newRow("Health 0") << QList<int>{8, 9, 10, 11};
    QTest::newRow("Health 1") << QList<int>{12, 13, 14, 15};
    QTest::newRow("Health 2") << QList<int>{16, 17, 18, 19};
    QTest::newRow("Health 3") << QList<int>{20, 28, 21, 22, 23};
    QTest::newRow("Solar Current") << QList<int>{0, 1, 2, 3};
    QTest::newRow("Solar Temp") << QList<int>{4, 5, 6, 7};
    QTest::newRow("Data Page") << QList<int>{24, 25, 26, 27};
  }
  void groupsHoldTheirChannelsTopToBottom() {
    QFETCH(QList<int>, channels);
    Window window;
    const QString caption = QString::fromLatin1(QTest::currentDataTag());
    QGroupBox* group = nullptr;
    for (QGroupBox* box : window.Main().findChildren<QGroupBox*>()) {
      if (box->title() == caption) group = box;
    }
    QVERIFY(group != nullptr);
    QList<QRadioButton*> selectors = group->findChildren<QRadioButton*>();
    std::sort(selectors.begin(), selectors.end(),
              [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    QList<int> shown;
    for (const QRadioButton* selector : selectors) shown << ChannelOf(selector);
    QCOMPARE(shown, channels);
  }

  // Payload Curr's "mA" stands above its value box and to the right of it, further right than
  // the units of its group's other rows.
  void payloadCurrentUnitStandsAboveAndRightOfItsBox() {
    Window window;
    QLabel* unit = window.Unit(21);
    const QRect box = window.ValueBox(21)->geometry();
    QCOMPARE(unit->text(), QStringLiteral("mA"));
    QCOMPARE(unit->parentWidget(), window.ValueBox(21)->parentWidget());
    QVERIFY(unit->geometry().center().y() < box.top());
    QVERIFY(unit->x() > box.right());
    QVERIFY(unit->x() > window.Unit(22)->x());
  }

  void logLoadedAndBrowsed() {
    Window window;
    window.Open(BrowseLog);
    QCOMPARE(window.Main().Frames().Count(), 6);
    QCOMPARE(window.Main().Frames().LogPath(), BrowseLog.toStdString());
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 6"));
    QCOMPARE(window.Child<QScrollBar>("frameBrowser")->minimum(), 1);
    QCOMPARE(window.Child<QScrollBar>("frameBrowser")->maximum(), 6);
    QCOMPARE(window.Text("rawLineBox"), ExampleFrame);
    QCOMPARE(window.Text("busTimeBox"), QStringLiteral("1234567 sec   [14d 06:56:07]"));
    QCOMPARE(window.Shown(), (QStringList{"0=93.32", "4=18.32", "8=63", "12=17.17", "16=8.16",
                                          "20=REL TIME MODE", "24=4660", "28=DISCHARGING >7.5V"}));
    window.Browse(3);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#3 / 6"));
    QCOMPARE(window.Text("busTimeBox"), QStringLiteral("0 sec   [00d 00:00:00]"));
    QVERIFY(window.Shown().contains("14=1302.14"));
  }

  void holdModeKeepsOrEmptiesAbsentChannels() {
    Window window;
    window.Open(BrowseLog);  // frame 1, page 0, is on show
    const QStringList page0 = window.ValueTexts();
    window.Browse(3);  // page 2 with "Show all Values" on: the page-0 boxes keep their texts
    QStringList expected = page0;
    for (int i : {2, 6, 10, 14, 18, 22, 26}) expected[i] = window.ValueTexts()[i];
    expected[20] = expected[28] = QString();  // NotInPage empties the status boxes
    QCOMPARE(window.ValueTexts(), expected);

    QAction* showAll = window.Action("showAllValuesAction");
    showAll->trigger();  // the mode changes, no box does
    QVERIFY(!showAll->isChecked());
    QCOMPARE(window.ValueTexts(), expected);
    window.Browse(2);  // page 1 with the mark cleared: only its own channels
    QCOMPARE(window.Shown(), (QStringList{"1=94.28", "5=17.91", "9=63", "13=17.02", "17=8.82",
                                          "21=1.76", "25=4660"}));
  }

  void statusValuesAndReadingsOfOne() {
    Window window;
    window.Action("showAllValuesAction")->trigger();
    window.Open(BrowseLog);
    window.Browse(4);  // power state 7 has no text: its number; charge state 4 has one
    QVERIFY(window.Shown().contains("20=7"));
    QVERIFY(window.Shown().contains("28=DISCHARGING <7.3V"));
    window.Browse(5);  // a calibrated value of exactly 1.0 is a reading
    QVERIFY(window.Shown().contains("15=1.00"));
    window.Browse(6);  // raw readings of 1 are readings too
    QCOMPARE(window.Shown(), (QStringList{"0=-1.76", "4=-14.92", "8=1", "12=-15.02", "16=-0.03",
                                          "20=DUTY CYCLE", "24=1", "28=CHARGING"}));
  }

  void browserIgnoresPositionsBeyondTheLoad() {
    Window window;
    window.Browse(500);  // before any load
    QVERIFY(window.Text("frameCounter").isEmpty());
    window.Open(BrowseLog);
    auto* browser = window.Child<QScrollBar>("frameBrowser");
    emit browser->valueChanged(7);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 6"));
    emit browser->valueChanged(0);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 6"));
  }

  void droppedFileIsOpenedAsIfChosen() {
    Window window;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(BrowseLog)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.Main(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.Main(), &drop);
    window.Settle();
    QCOMPARE(window.Main().Frames().Count(), 6);
    QCOMPARE(window.Main().Frames().LogPath(), BrowseLog.toStdString());
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 6"));
  }

  void counterNamesTheFrameOnShowAfterALoad() {
    Window window;
    window.Open(BrowseLog);
    window.Browse(5);
    window.Open(BrowseLog);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 6"));
    QCOMPARE(window.Child<QScrollBar>("frameBrowser")->value(), 1);
  }

  void loadWithoutFramesShowsNoOldFrame() {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.txt");
    WriteAll(empty, "no frames here\r\n");
    Window window;
    window.Action("showAllValuesAction")->trigger();
    window.Open(BrowseLog);
    window.Open(empty);
    QVERIFY(desktop_.messages.isEmpty());
    QCOMPARE(window.Main().Frames().Count(), 0);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#0 / 0"));
    QVERIFY(window.Text("busTimeBox").isEmpty());
    QVERIFY(window.Text("rawLineBox").isEmpty());
    QVERIFY(window.Shown().isEmpty());
    QCOMPARE(window.Text("statusLine"), "No frame line in " + empty);

    const QString utf16 = dir.filePath("utf16.txt");
    const QString text = QStringLiteral("vantix.sat    87D61200640058023F4402BC0202023412\r\n");
    WriteAll(utf16, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    window.Open(utf16);
    QCOMPARE(window.Text("statusLine"),
             "No frame line in " + utf16 + ": it looks like UTF-16 without a byte-order mark");
  }

  // Every load starts the hold memory afresh: no value box keeps a text of an earlier load, with
  // "Show all Values" on as at start. Within a load the hold rule stands.
  void everyLoadStartsWithEmptyValueBoxes() {
    QTemporaryDir dir;
    const QString pageOne = dir.filePath("page-one.txt");
    WriteAll(pageOne, (Marker + "87D61201640058023F4402BC0202023412\r\n").toLatin1());
    Window window;
    window.Open(BrowseLog);
    window.Browse(3);  // pages 0 and 2 on show together by the hold rule
    QVERIFY(window.Shown().size() > 10);

    window.Open(pageOne);
    QCOMPARE(window.Shown(), (QStringList{"1=94.28", "5=17.91", "9=63", "13=17.02", "17=8.82",
                                          "21=1.76", "25=4660"}));
    auto* pasteBox = window.Child<QPlainTextEdit>("pasteBox");
    pasteBox->setPlainText(ExampleFrame);  // a pasted page-0 frame: page 1's boxes go
    QCOMPARE(window.Shown(), (QStringList{"0=93.32", "4=18.32", "8=63", "12=17.17", "16=8.16",
                                          "20=REL TIME MODE", "24=4660", "28=DISCHARGING >7.5V"}));
    pasteBox->clear();  // a load without frames: every box empty
    QVERIFY(window.Shown().isEmpty());
  }

  // Tab in the paste box moves the focus on, as in a form: nothing is typed, nothing reloaded.
  // The status words' boxes show every state whole, "DISCHARGING 7.7-7.3V" the widest.
  void everyStateShowsWholeInItsBox() {
    Window window;
    QString frame = ExampleFrame;
    frame.replace(frame.size() - 8, 2, "03");  // charge state 3
    window.Child<QPlainTextEdit>("pasteBox")->setPlainText(frame);
    QLineEdit* charge = window.ValueBox(28);
    QCOMPARE(charge->text(), QString("DISCHARGING 7.7-7.3V"));
    QVERIFY(ShowsWhole(charge));
    for (const int channel : {20, 28}) {
      for (std::int32_t state = 0; !core::StateText(channel, state).empty(); ++state) {
        QLineEdit* box = window.ValueBox(channel);
        box->setText(QString::fromLatin1(core::StateText(channel, state)));
        QVERIFY2(ShowsWhole(box), qPrintable(box->text()));
      }
    }
  }

  // A log edited after its load: the window keeps the lines it loaded (a load this small keeps
  // them all), so the raw line and Ctrl+C's block stay those of the frame on show.
  void anEditedLogLeavesTheLoadedLines() {
    QTemporaryDir dir;
    const QString log = dir.filePath("browse.log");
    QVERIFY(QFile::copy(BrowseLog, log));
    Window window;
    window.Open(log);
    window.Browse(3);  // a frame of page 2
    const QString line = window.Text("rawLineBox");
    QCOMPARE(line, Marker + "0000000264000A00032C01E80307000900");
    const QStringList report =
        QString::fromLatin1(ReadAll(dir.filePath("browse.tlm"))).split("\r\n");
    const QString block = report.mid(3 + 12 * 2, 12).join('\n') + '\n';

    QVERIFY(WriteAll(log, "# edited\r\n"));
    window.Browse(1);
    window.Browse(3);
    QCOMPARE(window.Text("rawLineBox"), line);
    QTest::keyClick(window.Child<QScrollBar>("frameBrowser"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), block);
  }

  // A line read back from a log changed in place since the load: the stored bus time and values
  // show, the raw-line box says what happened, the status line says it once per load, and the
  // copied block is still that of the frame's page with its values.
  void aLogChangedUnderReadBackLinesIsSaid() {
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.kss");
    const QByteArray pageTwo = Marker.toLatin1() + "0000000264000A00032C01E80307000900";
    QVERIFY(WriteAll(log, ExampleFrame.toLatin1() + "\r\n" + pageTwo + "\r\n"));
    core::FrameTable table(core::DefaultFrameLimit, 0);  // every line read back
    table.SetLogPath(QFile::encodeName(log).toStdString());
    {
      core::LogFileReader reader;
      QVERIFY(!reader.Open(table.LogPath()).has_value());
      core::FrameTableLoader loader(table, nullptr, &reader);
      QVERIFY(!reader.ScanInto(loader).has_value());
    }
    QWidget parent;
    app::FrameViewWidgets widgets{.busTimeBox = new QLineEdit(&parent),
                                  .rawLineBox = new QLineEdit(&parent),
                                  .frameCounter = new QLineEdit(&parent),
                                  .frameBrowser = new QScrollBar(&parent),
                                  .statusLine = new QLineEdit(&parent)};
    for (QLineEdit*& box : widgets.valueBoxes) box = new QLineEdit(&parent);
    app::FrameView view(table, widgets);
    view.ShowLoad();
    view.ShowBrowsedFrame(2);
    QCOMPARE(widgets.rawLineBox->text(), QString::fromLatin1(pageTwo));
    const QString reportBefore = view.ShownFrameReport();
    const QString valuesBefore = widgets.valueBoxes[2]->text() + widgets.busTimeBox->text();

    QVERIFY(WriteAll(log, "# edited\r\n"));
    view.ShowBrowsedFrame(1);
    QCOMPARE(widgets.rawLineBox->text(), QString::fromLatin1(app::LogChangedNotice));
    QCOMPARE(widgets.statusLine->text(),
             log + " has changed since it was loaded: F5 reads it again");
    QCOMPARE(widgets.valueBoxes[0]->text(), QStringLiteral("93.32"));
    widgets.statusLine->setText("the load's own message");
    view.ShowBrowsedFrame(2);
    QCOMPARE(widgets.rawLineBox->text(), QString::fromLatin1(app::LogChangedNotice));
    QCOMPARE(widgets.statusLine->text(), QStringLiteral("the load's own message"));
    QCOMPARE(widgets.valueBoxes[2]->text() + widgets.busTimeBox->text(), valuesBefore);
    const QString report = view.ShownFrameReport();
    QCOMPARE(report.section('\n', 0, 0), QString::fromLatin1(app::LogChangedNotice));
    QCOMPARE(report.section('\n', 1), reportBefore.section('\n', 1));
  }

  // Alt and a menu's underlined letter open it. The texts read as they always did, and no two
  // entries of a menu share a letter.
  void menusOpenWithTheirMnemonics() {
    Window window;
    window.Main().show();
    QVERIFY(QTest::qWaitForWindowActive(&window.Main()));
    const auto shown = [](const QWidget* menu) {
      QStringList texts;
      QList<QKeySequence> mnemonics;
      for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        texts << action->iconText();  // the text as shown, without "&"
        mnemonics << QKeySequence::mnemonic(action->text());
      }
      const bool allDistinct =
          !mnemonics.contains(QKeySequence()) &&
          QSet<QKeySequence>(mnemonics.begin(), mnemonics.end()).size() == mnemonics.size();
      return allDistinct ? texts : QStringList{"mnemonics missing or shared"} + texts;
    };
    auto* file = window.Child<QMenu>("fileMenu");
    QCOMPARE(shown(window.Main().menuBar()), (QStringList{"File", "Settings", "Info"}));
    QCOMPARE(shown(file), (QStringList{"Open Text File", "Open Recent", "Reload", "Follow Log",
                                       "Go to Frame…", "Find Next at Bus Time", "Exit"}));
    QCOMPARE(shown(window.Child<QMenu>("settingsMenu")),
             (QStringList{"Show all Values", "Write TLM File"}));

    // The letters are underlined only while Alt is held.
    const auto underlined = [](const QWidget* menu) {
      return menu->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, menu) != 0;
    };
    QVERIFY(!underlined(window.Main().menuBar()) && !underlined(file));
    QTest::keyPress(&window.Main(), Qt::Key_Alt);
    QVERIFY(underlined(window.Main().menuBar()) && underlined(file));
    QTest::keyRelease(&window.Main(), Qt::Key_Alt);
    QVERIFY(!underlined(window.Main().menuBar()));

    QVERIFY(!file->isVisible());
    QTest::keyClick(&window.Main(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(file->isVisible());
    file->close();
  }

  // The frame browser, which the desktop style draws the same with and without the focus, is
  // framed while it has it.
  void frameBrowserShowsWhenItHasTheFocus() {
    Window window;
    window.Main().show();
    QVERIFY(QTest::qWaitForWindowActive(&window.Main()));
    auto* client = window.Child<QWidget>("clientArea");
    auto* browser = window.Child<QScrollBar>("frameBrowser");
    auto* pasteBox = window.Child<QPlainTextEdit>("pasteBox");
    const QPoint aboveBrowser(browser->geometry().center().x(), browser->y() - 1);
    const auto colourAbove = [&] { return client->grab().toImage().pixelColor(aboveBrowser); };
    pasteBox->setFocus();
    const QColor unmarked = colourAbove();
    browser->setFocus();
    QVERIFY(browser->hasFocus());
    QVERIFY(colourAbove() != unmarked);
    pasteBox->setFocus();
    QCOMPARE(colourAbove(), unmarked);
  }

  void tabInThePasteBoxMovesTheFocus() {
    Window window;
    window.Main().show();
    QVERIFY(QTest::qWaitForWindowActive(&window.Main()));
    window.Open(BrowseLog);
    auto* pasteBox = window.Child<QPlainTextEdit>("pasteBox");
    pasteBox->setFocus();
    QVERIFY(pasteBox->hasFocus());
    QTest::keyClick(pasteBox, Qt::Key_Tab);
    QVERIFY(pasteBox->toPlainText().isEmpty());
    QVERIFY(!pasteBox->hasFocus());
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 6"));
    QCOMPARE(window.Main().Frames().Count(), 6);
  }

  // A log that cannot be read, or is not a regular file (a FIFO would keep the window waiting
  // for a writer, /dev/zero never ends), is named in a message; nothing changes, at once.
  void unreadableLogChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");  // <path> stands for the log's path
    QTest::newRow("a log that is not there") << "missing.txt"
                                             << "<path> cannot be read: No such file or directory";
    QTest::newRow("a folder chosen as the log") << "."
                                                << "<path> cannot be read: Is a directory";
    QTest::newRow("a dangling link") << "dangling.txt"
                                     << "<path> cannot be read: No such file or directory";
    QTest::newRow("a FIFO") << "fifo"
                            << "<path> is not a regular file";
    QTest::newRow("/dev/zero") << "/dev/zero"
                               << "<path> is not a regular file";
  }
  void unreadableLogChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    QVERIFY(QFile::link(dir.filePath("gone.txt"), dir.filePath("dangling.txt")));
    Window window;
    window.Open(BrowseLog);
    window.Browse(2);
    const QStringList before = window.ValueTexts();
    const QString path = QDir(dir.path()).filePath(name);
    desktop_.chosenFile = path;
    window.Action("openAction")->trigger();
    window.Settle();
    QCOMPARE(desktop_.messages.size(), 1);
    QVERIFY2(desktop_.messages[0].contains(QString(message).replace("<path>", path)),
             qPrintable(desktop_.messages[0]));
    QCOMPARE(window.Main().Frames().Count(), 6);
    QCOMPARE(window.Main().Frames().LogPath(), BrowseLog.toStdString());
    QCOMPARE(window.ValueTexts(), before);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#2 / 6"));
  }

  // A long load shows its progress and can be cancelled, with the button or Esc. Nothing of it
  // stays: the frames, the log path, the view and the report are those of before.
  void cancelledLoadKeepsNothing_data() {
    QTest::addColumn<CancelledBy>("by");
    QTest::newRow("the Cancel button") << CancelledBy::Button;
    QTest::newRow("Esc") << CancelledBy::EscInTheDialog;
    QTest::newRow("Esc before the dialog shows") << CancelledBy::EscInTheWindow;
  }
  void cancelledLoadKeepsNothing() {
    QFETCH(CancelledBy, by);
    QTemporaryDir dir;
    const QString big = dir.filePath("big.txt");
    QVERIFY(WriteAll(big, ("12:00 " + ExampleFrame + "\r\n").toLatin1().repeated(300'000)));
    Window window;
    window.Main().show();
    window.Open(BrowseLog);
    window.Browse(2);
    const QStringList values = window.ValueTexts();
    const QString rawLine = window.Text("rawLineBox");
    bool cancelled = false;
    // Runs as the load starts, its progress dialog made.
    QObject::connect(&window.Main().Log(), &app::LoadedLog::loadStarted, &window.Main(), [&] {
      auto* progress = window.Main().findChild<QProgressDialog*>("loadProgress");
      if (progress == nullptr) return;
      if (by == CancelledBy::EscInTheDialog) {
        progress->show();  // as it is once the load has taken half a second
        QTest::keyClick(progress, Qt::Key_Escape);
      } else if (by == CancelledBy::EscInTheWindow) {
        QTest::keyClick(window.Child<QScrollBar>("frameBrowser"), Qt::Key_Escape);
      } else {
        progress->findChild<QPushButton*>()->click();
      }
      cancelled = true;
    });
    window.Open(big);
    QVERIFY(cancelled);
    QCOMPARE(window.Main().Frames().Count(), 6);
    QCOMPARE(window.Main().Frames().LogPath(), BrowseLog.toStdString());
    QCOMPARE(window.ValueTexts(), values);
    QCOMPARE(window.Text("rawLineBox"), rawLine);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#2 / 6"));
    QCOMPARE(window.Text("statusLine"), big + " was not loaded: cancelled");
    QVERIFY(desktop_.messages.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.txt"});
    QVERIFY(window.Main().findChild<QProgressDialog*>("loadProgress") == nullptr);
  }

  void cancelledDialogChangesNothing() {
    Window window;
    window.Open(BrowseLog);
    const QStringList before = window.ValueTexts();
    window.Action("openAction")->trigger();  // the dialog answers "" : cancelled
    QCOMPARE(window.Main().Frames().Count(), 6);
    QCOMPARE(window.Main().Frames().LogPath(), BrowseLog.toStdString());
    QVERIFY(core::IsPresent(window.Main().Frames().Frame(1).Values[0]));
    QCOMPARE(window.ValueTexts(), before);
  }

  // One load holds 999 frames unless MAX_FRAMES says otherwise (0: every frame); the frame lines
  // beyond are counted in the status line, after the report that was written of the frames
  // loaded, with where the limit is set, and the log is left as it was. Without a limit the
  // browser and the counter reach the last frame.
  void framesBeyondOneLoadAreCountedInTheStatusLine_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("reportOn");
    QTest::addColumn<int>("stored");
    // <folder> stands for the log's folder, <settings> for the settings file's path.
    QTest::addColumn<QString>("status");
    const QString limitSet = " MAX_FRAMES=N in <settings> sets the limit (0 for none).";
    QTest::newRow("one frame line past the limit")
        << QByteArray() << 1000 << true << 999
        << "999 frames saved to <folder>/big.tlm; 1 frame line of <folder>/big.txt was not "
           "loaded: one load holds at most 999 frames." +
               limitSet;
    QTest::newRow("four frame lines past the limit, no report")
        << QByteArray() << 1003 << false << 999
        << "4 frame lines of <folder>/big.txt were not loaded: one load holds at most 999 "
           "frames." +
               limitSet;
    QTest::newRow("a log of 100000 frame lines")
        << QByteArray() << 100'000 << true << 999
        << "999 frames saved to <folder>/big.tlm; 99001 frame lines of <folder>/big.txt were not "
           "loaded: one load holds at most 999 frames." +
               limitSet;
    QTest::newRow("MAX_FRAMES=20")
        << QByteArray("MAX_FRAMES=20\r\n") << 100 << true << 20
        << "20 frames saved to <folder>/big.tlm; 80 frame lines of <folder>/big.txt were not "
           "loaded: one load holds at most 20 frames." +
               limitSet;
    QTest::newRow("MAX_FRAMES=0 loads every frame, the browser past 32767")
        << QByteArray("max_frames = 0\n") << 40'000 << true << 40'000
        << "40000 frames saved to <folder>/big.tlm";
  }
  void framesBeyondOneLoadAreCountedInTheStatusLine() {
    QFETCH(QByteArray, settings);
    QFETCH(int, lines);
    QFETCH(bool, reportOn);
    QFETCH(int, stored);
    QFETCH(QString, status);
    QTemporaryDir dir;
    const QString log = dir.filePath("big.txt");
    const QByteArray line = "12:00 " + (ExampleFrame + "\r\n").toLatin1();
    QVERIFY(WriteAll(log, line.repeated(lines)));
    const Snapshot before(log);
    Window window(settings);
    if (!reportOn) window.Action("writeReportAction")->trigger();
    window.Open(log);
    QVERIFY(desktop_.messages.isEmpty());
    QCOMPARE(window.Main().Frames().Count(), stored);
    QCOMPARE(window.Child<QScrollBar>("frameBrowser")->maximum(), stored);
    QCOMPARE(window.Text("statusLine"),
             InFolder(status, dir)
                 .replace("<settings>", QFile::decodeName(window.Main().Paths().ConfPath.c_str())));
    QVERIFY(before.Unchanged());
    // The last frame is there, its line read back from the log; the counter shows its whole
    // text, "#" and all.
    window.Browse(stored);
    QCOMPARE(window.Text("rawLineBox"), QString(ExampleFrame));
    auto* counter = window.Child("frameCounter");
    QCOMPARE(counter->text(), QStringLiteral("#%1 / %1").arg(stored));
    const int room = counter->contentsRect().width() - counter->textMargins().left() -
                     counter->textMargins().right() - 2 * 2;  // QLineEdit keeps 2 pixels a side
    QVERIFY(counter->fontMetrics().horizontalAdvance(counter->text()) <= room);
  }

  // A log cut short while the window reads it: what was read stays on show, the message says
  // what happened, and no report of part of the log passes for the whole.
  void aLogThatShrinksWhileReadIsSaidAndNotReported() {
    QTemporaryDir dir;
    const QString log = dir.filePath("big.txt");
    QVERIFY(WriteAll(log, ("12:00 " + ExampleFrame + "\r\n").toLatin1().repeated(100'000)));
    Window window;
    // Cut once the log is opened and its size taken, before its reading.
    const qint64 kept = (ExampleFrame.size() + 8) * 2000;
    QObject::connect(&window.Main().Log(), &app::LoadedLog::loadStarted, &window.Main(),
                     [&log, kept] { QFile::resize(log, kept); });
    window.Open(log);
    QCOMPARE(desktop_.messages,
             QStringList{"Open Text File: " + log + " became shorter while it was read"});
    QVERIFY(window.Main().Frames().Count() > 0);
    QCOMPARE(window.Text("statusLine").section("; ", 0, 0),
             "The report " + dir.filePath("big.tlm") + " was not written");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.txt"});
  }

  // A frame line far longer than a screen: the raw-line box shows its first 64 KiB and "…", the
  // report beside the log holds it whole.
  void aLongFrameLineIsShownCutAndReportedWhole() {
    QTemporaryDir dir;
    const QString log = dir.filePath("long.kss");
    const QByteArray longLine = ExampleFrame.toLatin1() + QByteArray(3'000'000, 'y');
    QVERIFY(WriteAll(log, longLine + "\r\n" + ExampleFrame.toLatin1() + "\r\n"));
    Window window;
    window.Open(log);
    QCOMPARE(window.Main().Frames().Count(), 2);
    const QString shown = window.Text("rawLineBox");
    QCOMPARE(shown, QString::fromLatin1(longLine.left(65536)) + QChar(0x2026));
    QCOMPARE(window.Text("valueBox0"), QStringLiteral("93.32"));
    window.Browse(2);
    QCOMPARE(window.Text("rawLineBox"), ExampleFrame);
    const QByteArray report = test_support::ReadAll(dir.filePath("long.tlm"));
    QVERIFY(report.contains("\r\n" + longLine + "\r\nBusTime           : 1234567 sec"));
  }

  // File names that are not UTF-8 open: chosen in the dialog (which shows them as text) and
  // dropped (as a URL, which keeps the bytes). The report is named by the same bytes.
  void namesThatAreNotUtf8Open() {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray log = folder + "/\xff\xfe-latin\xe9.kss";
    const BytesNamedFiles made{{log, folder + "/\xff\xfe-latin\xe9.tlm"}};
    QVERIFY(WriteBytesNamed(log, (ExampleFrame + "\r\n").toLatin1()));
    Window window;
    window.Open(QFile::decodeName(log));  // as the dialog gives it: the bytes lost
    QVERIFY2(desktop_.messages.isEmpty(), qPrintable(desktop_.messages.join('\n')));
    QCOMPARE(window.Main().Frames().Count(), 1);
    QCOMPARE(QByteArray::fromStdString(window.Main().Frames().LogPath()), log);
    QCOMPARE(::access((folder + "/\xff\xfe-latin\xe9.tlm").constData(), F_OK), 0);

    window.Child<QPlainTextEdit>("pasteBox")->setPlainText("x");  // an empty table again
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + log.toPercentEncoding("/"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.Main(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.Main(), &drop);
    window.Settle();
    QVERIFY2(desktop_.messages.isEmpty(), qPrintable(desktop_.messages.join('\n')));
    QCOMPARE(window.Main().Frames().Count(), 1);
    QCOMPARE(QByteArray::fromStdString(window.Main().Frames().LogPath()), log);
  }

  // A name with control characters is shown escaped: it cannot split the message or drive a
  // terminal.
  void namesWithControlCharactersAreShownEscaped() {
    QTemporaryDir dir;
    Window window;
    window.Open(dir.filePath("a\nb\x1b[2J.kss"));
    QCOMPARE(desktop_.messages.size(), 1);
    QVERIFY2(desktop_.messages[0].contains(dir.filePath("a\\nb\\x1b[2J.kss") + " cannot be read"),
             qPrintable(desktop_.messages[0]));
    QVERIFY(!desktop_.messages[0].contains('\n') && !desktop_.messages[0].contains('\x1b'));
  }

  void pasteBoxDecodesAfterEveryChange() {
    Window window;
    window.Action("showAllValuesAction")->trigger();
    auto* pasteBox = window.Child<QPlainTextEdit>("pasteBox");
    const QString frame = ExampleFrame;
    QTest::keyClicks(pasteBox, frame.left(23));  // a growing frame, cut inside byte 4
    QCOMPARE(window.Main().Frames().Count(), 1);
    QCOMPARE(window.Text("rawLineBox"), frame.left(23));
    QCOMPARE(window.Shown(), (QStringList{"0=3.94", "4=-14.92", "8=0", "12=-15.02", "16=-0.03",
                                          "20=DISABLED", "24=0", "28=CHARGING"}));
    QTest::keyClicks(pasteBox, frame.mid(23));
    QCOMPARE(window.Shown().first(), QStringLiteral("0=93.32"));
    // A second line; Enter ends a line as CR LF does, and a last empty line holds no frame.
    QTest::keyClick(pasteBox, Qt::Key_Return);
    QCOMPARE(window.Main().Frames().Count(), 1);
    QTest::keyClicks(pasteBox, Marker + "0000000264");
    QCOMPARE(window.Main().Frames().Count(), 2);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 2"));
    QVERIFY(window.Text("statusLine").isEmpty());
  }

  void pastedFrameCarriesOnlyItsOwnValues() {
    Window window;
    window.Open(BrowseLog);  // slot 1 holds a page-0 frame
    window.Action("showAllValuesAction")->trigger();
    window.Child<QPlainTextEdit>("pasteBox")
        ->setPlainText(Marker + "87D61201640058023F4402BC0202023412");    // page 1
    QCOMPARE(window.Main().Frames().LogPath(), BrowseLog.toStdString());  // pasting leaves it alone
    QVERIFY(!core::IsPresent(window.Main().Frames().Frame(1).Values[0]));
    QCOMPARE(window.Shown().size(), 7);
  }

  void chartFollowsSelectorsAndLoads() {
    Window window;
    app::ChannelChart* chart = window.Chart();
    window.Selector(16)->click();  // no frames: only the highlight changes
    QVERIFY(chart->title().isEmpty());
    QCOMPARE(window.ValueBox(16)->palette().color(QPalette::Base), QColor(255, 255, 192));

    window.Open(BrowseLog);  // charts the selected channel
    QCOMPARE(chart->title(), QStringLiteral("Battery Voltage  [V]"));
    QVERIFY(window.Selector(16)->isChecked());

    window.Selector(9)->click();
    QCOMPARE(chart->title(), QStringLiteral("Startup Counter  []"));
    QVERIFY(!window.Selector(16)->isChecked());
    QCOMPARE(window.ValueBox(16)->palette().color(QPalette::Base), QColor(Qt::white));
    window.Selector(9)->click();  // a second click keeps the selection
    QVERIFY(window.Selector(9)->isChecked());

    window.Selector(28)->click();  // status channel over mixed pages: -0.001 for pages 1 to 3
    QCOMPARE(chart->RowCount(), 6);
    QCOMPARE(chart->PointDescription(2), QStringLiteral("Row 2, frame 2: -0.001"));
    QCOMPARE(chart->PointDescription(4), QStringLiteral("Row 4, frame 4: 4"));

    window.Selector(15)->click();  // carried by one frame only: row 1 is frame 5
    QCOMPARE(chart->PointDescription(1), QStringLiteral("Row 1, frame 5: 1 V"));
  }

  void chartZoomReturnsToTheFullView() {
    Window window;
    window.Main().show();
    window.Open(BrowseLog);
    auto* plot = window.Chart()->findChild<QChartView*>();
    QChart* chart = plot->chart();
    QCOMPARE(plot->rubberBand(), QChartView::RectangleRubberBand);
    chart->zoomIn();
    QVERIFY(chart->isZoomed());
    QTest::mouseDClick(plot->viewport(), Qt::LeftButton);
    QVERIFY(!chart->isZoomed());
    chart->zoomIn();
    chart->zoomIn();
    window.Chart()->findChild<QAction*>("resetZoomAction")->trigger();
    QVERIFY(!chart->isZoomed());
  }

  // "Open in Window" (also Ctrl+Shift+C) shows the chart in a window of its own, one at most, which
  // draws what the main window's chart draws through every change of selection, frame and load;
  // the main window keeps its size and layout.
  void chartWindowFollowsTheMainChart() {
    Window window;
    window.Main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.Main()));
    window.Selector(28)->click();
    window.Open(BrowseLog);
    const QList<QRect> layout = Geometries(window.Main());
    app::ChannelChart* main = window.Chart();
    QAction* open = window.Action("openChartWindowAction");
    QCOMPARE(open->shortcut(), QKeySequence("Ctrl+Shift+C"));
    // The shortcut works also where the focus is in a text box, which takes Ctrl+C for itself.
    QTest::keyClick(window.Child<QPlainTextEdit>("pasteBox"), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ChartWindows().size(), 1);
    app::ChartWindow* chartWindow = ChartWindows().front();
    open->trigger();  // brings the same one forward
    QCOMPARE(ChartWindows(), QList<app::ChartWindow*>{chartWindow});
    QCOMPARE(chartWindow->windowTitle(),
             "Chart \u2014 browse.log \u2014 " + QString::fromUtf8(core::ProgramTitle));
    QCOMPARE(Geometries(window.Main()), layout);

    app::ChannelChart& own = chartWindow->Chart();
    const auto sameAsMain = [&] {
      QCOMPARE(own.title(), main->title());
      QCOMPARE(own.ValuesCsv(), main->ValuesCsv());
      QCOMPARE(own.findChild<app::ChartPlot*>()->CursorPosition(),
               main->findChild<app::ChartPlot*>()->CursorPosition());
    };
    sameAsMain();
    QCOMPARE(own.RowCount(), 6);
    window.Selector(9)->click();
    window.Main().ChartChannels({9, 16});  // a second channel as a Ctrl+click
    QCOMPARE(own.Series().size(), 2u);
    sameAsMain();
    window.Browse(4);
    sameAsMain();
    core::LimitTable limits{};  // new limits reach both charts: a point of channel 9 goes red
    limits[9] = core::ChannelLimits{.RedLow = {}, .AmberLow = {}, .AmberHigh = {}, .RedHigh = -1};
    window.Main().Log().SetLimits(limits);
    const int row = own.Series().front().Points.front().Row;
    QVERIFY2(own.PointDescription(row).endsWith(" (red)"), qPrintable(own.PointDescription(row)));
    QCOMPARE(own.PointDescription(row), main->PointDescription(row));

    // Each chart has its own axis and zoom; a click in the window's plot shows the nearest frame.
    auto* plot = own.findChild<app::ChartPlot*>();
    const QRectF area = plot->chart()->plotArea();
    QTest::mouseClick(plot->viewport(), Qt::LeftButton, {},
                      plot->mapFromScene(QPointF(area.left() + 2, area.center().y())));
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 6"));
    own.SetAxis(app::ChartAxis::BusTime);
    QCOMPARE(main->Axis(), app::ChartAxis::Rows);

    auto* paste = window.Child<QPlainTextEdit>("pasteBox");
    paste->setPlainText(ExampleFrame);  // a load from the paste box, then its clearing
    QCOMPARE(own.RowCount(), 1);
    paste->clear();
    QVERIFY(own.title().isEmpty());
    QVERIFY(own.Series().empty());

    QVERIFY(chartWindow->close());  // closed, it goes; the command opens a new one
    QTRY_VERIFY(ChartWindows().isEmpty());
    open->trigger();
    QCOMPARE(ChartWindows().size(), 1);
    QCOMPARE(Geometries(window.Main()), layout);
  }

  // The window can be resized, maximised and made full screen (F11, and Esc or F11 back); the
  // plot takes its width, and the row labels stand as close as that width allows.
  void chartWindowSizesItsPlot() {
    QByteArray lines;
    for (int i = 0; i < 999; ++i) lines += QByteArray(test_support::ExampleFrame) + "\n";
    Window window;
    window.Selector(0)->click();
    window.Child<QPlainTextEdit>("pasteBox")->setPlainText(QString::fromLatin1(lines));
    window.Action("openChartWindowAction")->trigger();
    app::ChartWindow* chartWindow = ChartWindows().front();
    QVERIFY(QTest::qWaitForWindowExposed(chartWindow));
    app::ChannelChart& chart = chartWindow->Chart();
    QCOMPARE(chart.RowCount(), 999);
    auto* plot = chart.findChild<app::ChartPlot*>();
    const auto sized = [&](int width) {
      chartWindow->resize(width, 500);
      QTRY_COMPARE(chartWindow->width(), width);
      QTRY_VERIFY(plot->chart()->plotArea().width() > width - 200 &&
                  plot->chart()->plotArea().width() < width);
    };
    sized(400);
    const int narrowStep = chart.RowsPerLabel();
    sized(1800);
    const int wideStep = chart.RowsPerLabel();
    QCOMPARE(wideStep, 50);  // a label every twentieth of the rows
    QVERIFY2(narrowStep > wideStep, qPrintable(QString::number(narrowStep)));

    QVERIFY(chartWindow->maximumWidth() >= 1800);
    chartWindow->showMaximized();
    QTRY_VERIFY(chartWindow->isMaximized());
    chartWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(chartWindow));
    QTest::keyClick(chartWindow, Qt::Key_F11);
    QTRY_VERIFY(chartWindow->isFullScreen());
    QTest::keyClick(chartWindow, Qt::Key_Escape);
    QTRY_VERIFY(!chartWindow->isFullScreen());
    QVERIFY(chartWindow->isMaximized());           // back as it was
    QTest::keyClick(chartWindow, Qt::Key_Escape);  // not full screen: it stays
    QVERIFY(chartWindow->isVisible());
  }

  // Every load redraws or clears every view: emptying the paste box (Ctrl+A, Delete) or loading a
  // log without frames leaves no chart, statistics or values of the frames before.
  void aLoadWithoutFramesClearsEveryView_data() {
    QTest::addColumn<bool>("fromLog");
    QTest::newRow("paste box emptied") << false;
    QTest::newRow("log without frames") << true;
  }
  void aLoadWithoutFramesClearsEveryView() {
    QFETCH(bool, fromLog);
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.log");
    QVERIFY(WriteAll(empty, "no frame here\r\n"));
    Window window;
    auto* paste = window.Child<QPlainTextEdit>("pasteBox");
    window.Selector(0)->click();  // a channel the example frame carries
    paste->setPlainText(ExampleFrame + "\n" + ExampleFrame);
    app::ChannelChart* chart = window.Chart();
    auto* statistics = chart->findChild<QLabel*>("chartStatistics");
    QVERIFY(!chart->title().isEmpty() && !statistics->text().isEmpty());
    QCOMPARE(chart->RowCount(), 2);
    if (fromLog) {
      window.Open(empty);
    } else {
      paste->selectAll();
      QTest::keyClick(paste, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(paste, Qt::Key_Delete);
      QVERIFY(paste->toPlainText().isEmpty());
    }
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#0 / 0"));
    QCOMPARE(window.Shown(), QStringList());
    QVERIFY(chart->title().isEmpty());
    QVERIFY(chart->Series().empty());
    QCOMPARE(chart->RowCount(), 0);
    QVERIFY(statistics->text().isEmpty());
    QVERIFY(chart->ValuesCsv().find('\n') == chart->ValuesCsv().rfind('\n'));  // heading alone
  }

  // F5 reads the log again where the user was: the frame on show (as near as the new count
  // allows), the charted channels and the chart's zoom stay.
  void reloadKeepsPositionSelectionAndZoom() {
    QTemporaryDir dir;
    const QString log = dir.filePath("again.log");
    QVERIFY(QFile::copy(BrowseLog, log));
    Window window;
    window.Main().show();
    window.Open(log);
    window.Selector(16)->click();
    window.Child<app::ChannelPanel>("channelPanel")->SelectChannel(8, true);  // as a Ctrl+click
    window.Browse(5);
    auto* plot = window.Chart()->findChild<QChartView*>();
    plot->chart()->zoomIn();
    const auto range = [plot] {
      const auto* axis = qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Horizontal).first());
      return std::pair(axis->min(), axis->max());
    };
    const auto zoomed = range();
    const QList<int> charted{16, 8};
    const auto chartedNow = [&window] {
      QList<int> channels;
      for (const core::PlotSeries& series : window.Chart()->Series()) channels << series.Channel;
      return channels;
    };
    QCOMPARE(chartedNow(), charted);

    window.Action("reloadAction")->trigger();
    window.Settle();
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#5 / 6"));
    QCOMPARE(chartedNow(), charted);
    QVERIFY(window.Selector(16)->isChecked() && window.Selector(8)->isChecked());
    QVERIFY(plot->chart()->isZoomed());
    QCOMPARE(range().first, zoomed.first);
    QCOMPARE(range().second, zoomed.second);

    // A log that became shorter: the position is the last frame there is.
    QByteArray lines = ReadAll(log);
    lines.truncate(lines.indexOf(Marker.toLatin1(), lines.indexOf(Marker.toLatin1()) + 1));
    QVERIFY(WriteAll(log, lines));
    window.Action("reloadAction")->trigger();
    window.Settle();
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 1"));
    // Another log opened starts at its first frame.
    window.Open(BrowseLog);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 6"));
  }

  // A long log loads on a worker thread: the window's timers run and its progress moves while it
  // reads, and only the whole load is swapped in.
  void aLoadLeavesTheWindowAnswering() {
    QTemporaryDir dir;
    const QString big = dir.filePath("big.txt");
    QVERIFY(WriteAll(big, ("12:00 " + ExampleFrame + "\r\n").toLatin1().repeated(400'000)));
    Window window("MAX_FRAMES=0\r\n");
    window.Main().show();
    window.Open(BrowseLog);
    app::LoadedLog& log = window.Main().Log();
    int ticksWhileLoading = 0;
    int countSeenWhileLoading = -1;
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, &window.Main(), [&] {
      if (!log.Loading()) return;
      ++ticksWhileLoading;
      countSeenWhileLoading = log.Frames().Count();
    });
    QSignalSpy progress(&log, &app::LoadedLog::loadProgress);
    ticks.start();
    window.Main().OpenLocalLogFile(big.toStdString());
    QVERIFY(log.Loading());
    window.Settle();
    QVERIFY(ticksWhileLoading > 0);
    QCOMPARE(countSeenWhileLoading, 6);  // the table on show stays whole while the next one fills
    QVERIFY(!progress.isEmpty());
    QCOMPARE(log.Frames().Count(), 400'000);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 400000"));
  }

  // The loaded log tells its subscribers what changed, each change once.
  void loadedLogSignalsEachChange() {
    QTemporaryDir dir;
    const QString log = dir.filePath("grows.log");
    QVERIFY(WriteAll(log, ("12:00 " + ExampleFrame + "\r\n").toLatin1()));
    app::LoadedLog model;
    model.SetWriteReport(false);
    QSignalSpy loaded(&model, &app::LoadedLog::loaded);
    QSignalSpy grown(&model, &app::LoadedLog::grown);
    QSignalSpy cleared(&model, &app::LoadedLog::cleared);
    QSignalSpy cancelled(&model, &app::LoadedLog::cancelled);
    QSignalSpy ended(&model, &app::LoadedLog::loadEnded);
    QSignalSpy limits(&model, &app::LoadedLog::limitsChanged);
    QSignalSpy refused(&model, &app::LoadedLog::limitsRefused);
    QSignalSpy changes(&model, &app::LoadedLog::framesChanged);
    const auto counts = [&] {
      return QList<qsizetype>{loaded.size(), grown.size(),  cleared.size(), cancelled.size(),
                              ended.size(),  limits.size(), refused.size()};
    };

    model.OpenLogFile(log.toStdString());
    QVERIFY(ended.wait(20000));
    QCOMPARE(counts(), (QList<qsizetype>{1, 0, 0, 0, 1, 0, 0}));
    QCOMPARE(loaded.takeFirst().at(0).toBool(), false);
    model.ReloadLog();
    QVERIFY(ended.wait(20000));
    QCOMPARE(loaded.takeFirst().at(0).toBool(), true);  // the same log again

    model.LoadPastedText(QString());
    QCOMPARE(counts(), (QList<qsizetype>{0, 0, 1, 0, 2, 0, 0}));
    QCOMPARE(model.Frames().Count(), 0);

    model.SetFollow(true);  // loads the log again, then follows it
    QVERIFY(ended.wait(20000));
    QCOMPARE(loaded.size(), 1);
    QFile file(log);
    QVERIFY(file.open(QIODevice::Append));
    file.write(("12:00 " + ExampleFrame + "\r\n").toLatin1());
    file.close();
    QVERIFY(grown.wait(5000));
    QCOMPARE(grown.takeFirst().at(0).toInt(), 1);
    QCOMPARE(model.Frames().Count(), 2);

    model.OpenLogFile(log.toStdString());
    model.CancelLoad();
    QVERIFY(ended.wait(20000));
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(model.Frames().Count(), 2);  // nothing changed

    // The one signal of every change to the table, for views that draw it whole.
    using Kind = app::FramesChange::Kind;
    QList<Kind> kinds;
    for (const QList<QVariant>& change : changes) {
      kinds << change.at(0).value<app::FramesChange>().kind;
    }
    QCOMPARE(kinds, (QList<Kind>{Kind::Loaded, Kind::LoadedAgain, Kind::Cleared, Kind::LoadedAgain,
                                 Kind::Grown}));
    QCOMPARE(changes.last().at(0).value<app::FramesChange>().before, 1);

    core::LimitTable table{};
    model.SetLimits(table);
    model.RefuseLimits(QStringLiteral("Limits not used: why"));
    QCOMPARE(limits.size(), 1);
    QCOMPARE(refused.takeFirst().at(0).toString(), QStringLiteral("Limits not used: why"));
    QCOMPARE(model.LimitsRefusal(), QStringLiteral("Limits not used: why"));
  }

  void reportOfTheWindowEqualsTheCommandLine() {
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.2013.kss");
    QVERIFY(QFile::copy(VANTIX_TEST_DATA_DIR "/awkward-lines.log", log));
    Window window;
    window.Open(log);
    const QString report = dir.filePath("beacon.tlm");
    QCOMPARE(window.Text("statusLine"), "10 frames saved to " + report);
    const QByteArray bytes = test_support::ReadAll(report);
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines[0].size(), 61);  // 60 characters and the CR
    QVERIFY(lines[0].startsWith("VANTIX Telemetry Decoder "));
    QVERIFY(bytes.contains("============================================================\r\n\r\n" +
                           test_support::ExampleReportBlock()));

    const QString fromTool = dir.filePath("tool.tlm");
    const test_support::Run tool = test_support::RunProgram(
        VANTIX_TLM_BINARY, {"report", log, "-o", fromTool},
        {QLocale::system().decimalPoint() == "," ? "LC_ALL=de_DE.UTF-8" : "LC_ALL=C"});
    QCOMPARE(tool.exitCode, 0);
    QCOMPARE(test_support::ReadAll(fromTool), bytes);
  }

  // Loading a log writes its report beside it while "Write TLM File" is checked. A report that
  // cannot be written is said once, and costs neither the log nor the load.
  void reportOnLoad_data() {
    QTest::addColumn<QString>("log");  // its name, in a folder of its own
    QTest::addColumn<bool>("reportOn");
    QTest::addColumn<bool>("folderAtReportPath");
    QTest::addColumn<QStringList>("files");    // the files in the folder afterwards
    QTest::addColumn<QString>("status");       // the status line
    QTest::addColumn<QStringList>("message");  // the one message box holds these; empty: none
    QTest::newRow("switched on: written beside the log")
        << "beacon.txt" << true << false << QStringList{"beacon.tlm", "beacon.txt"}
        << "6 frames saved to <folder>/beacon.tlm" << QStringList{};
    QTest::newRow("switched off: nothing written")
        << "beacon.txt" << false << false << QStringList{"beacon.txt"} << "" << QStringList{};
    QTest::newRow("a log named like its report is never written over")
        << "beacon.tlm" << true << false << QStringList{"beacon.tlm"}
        << "<folder>/beacon.tlm is the log itself; no report is written" << QStringList{};
    QTest::newRow("a report that cannot be written is said once")
        << "beacon.txt" << true << true << QStringList{"beacon.txt"}
        << "The report <folder>/beacon.tlm was not written"
        << QStringList{"<folder>/beacon.tlm", "Is a directory"};
  }
  void reportOnLoad() {
    QFETCH(QString, log);
    QFETCH(bool, reportOn);
    QFETCH(bool, folderAtReportPath);
    QFETCH(QStringList, files);
    QFETCH(QString, status);
    QFETCH(QStringList, message);
    QTemporaryDir dir;
    const QString logPath = dir.filePath(log);
    QVERIFY(QFile::copy(BrowseLog, logPath));
    if (folderAtReportPath) QVERIFY(QDir(dir.path()).mkdir("beacon.tlm"));
    const Snapshot before(logPath);
    Window window;
    if (!reportOn) window.Action("writeReportAction")->trigger();
    window.Open(logPath);
    QCOMPARE(window.Main().Frames().Count(), 6);  // the load goes on whatever the report does
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
    QCOMPARE(window.Text("statusLine"), InFolder(status, dir));
    QCOMPARE(desktop_.messages.size(), message.isEmpty() ? 0 : 1);
    for (const QString& part : message) {
      QVERIFY2(desktop_.messages[0].contains(InFolder(part, dir)), qPrintable(part));
    }
    QVERIFY(before.Unchanged());
  }

  // The bitmap goes into the image folder of the settings file (blanks around it dropped), named
  // after the log; the converter is started on it.
  void captureSavesTheBitmapAndStartsTheConverter() {
    FakeConverter converter;
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("my shots"));
    const QString log = folder.filePath("vantix_beacon.kss");
    QVERIFY(QFile::copy(BrowseLog, log));
    Window window("IMAGE_PATH = " + folder.filePath("my shots/").toLocal8Bit() + " \r\n");
    window.Main().show();
    window.Open(log);
    window.Child<QPushButton>("captureButton")->click();
    const QString bitmap = folder.filePath("my shots/vantix_beacon.bmp");
    QVERIFY(desktop_.messages.isEmpty());
    QCOMPARE(QImage(bitmap).size(), QSize(856, 654));
    // The converter's message goes to the status line; the caption stays.
    QCOMPARE(window.Text("statusLine"),
             folder.filePath("my shots/vantix_beacon.png") + " converted and saved");
    QCOMPARE(window.Child<QLabel>("busTimeLabel")->text(), QStringLiteral("BusTime:"));
    QCOMPARE(converter.Arguments(), (QStringList{"-out", "png", "-transpcolor", "224", "224", "224",
                                                 "-colors", "256", "-quiet", "-D", bitmap}));
  }

  // Without a settings file the bitmap goes into the program's folder; without a log it is named
  // vantix_.bmp.
  void captureWithoutConverterSaysSo() {
    FakeConverter converter(false);
    Window window;
    window.Child<QPushButton>("captureButton")->click();
    const QString bitmap = window.ProgramFolder() + "/vantix_.bmp";
    QCOMPARE(desktop_.messages, QStringList{"Error: nconvert.exe not found"});
    QVERIFY(QFileInfo::exists(bitmap));  // the bitmap stays, unconverted
    QCOMPARE(window.Text("statusLine"), bitmap + " saved");
    QCOMPARE(window.Child<QLabel>("busTimeLabel")->text(), QStringLiteral("BusTime:"));
  }

  void captureRefusals_data() {
    QTest::addColumn<QString>("imageFolder");  // inside the log's folder
    QTest::addColumn<QStringList>("message");
    QTest::newRow("an image named like the log is never written over")
        << "" << QStringList{"<folder>/vantix_beacon.bmp is the log file itself"};
    QTest::newRow("an image folder that is not there")
        << "missing/"
        << QStringList{"<folder>/missing/vantix_beacon.bmp cannot be saved",
                       "No such file or directory"};
    // A FIFO would keep the window waiting for a reader.
    QTest::newRow("an image path that is a FIFO")
        << "pipes/"
        << QStringList{
               "Error: <folder>/pipes/vantix_beacon.bmp cannot be saved: not a regular file"};
  }
  void captureRefusals() {
    QFETCH(QString, imageFolder);
    QFETCH(QStringList, message);
    FakeConverter converter;
    QTemporaryDir folder;
    const QString log = folder.filePath("vantix_beacon.bmp");  // a log named like the image
    QVERIFY(WriteAll(log, (ExampleFrame + "\r\n").toLatin1()));
    QVERIFY(QDir(folder.path()).mkdir("pipes"));
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("pipes/vantix_beacon.bmp")), 0600), 0);
    Window window("IMAGE_PATH=" + (folder.path() + "/" + imageFolder).toLocal8Bit() + "\r\n");
    window.Open(log);
    const QString status = window.Text("statusLine");
    const Snapshot before(log);
    window.Child<QPushButton>("captureButton")->click();
    QCOMPARE(desktop_.messages.size(), 1);
    for (const QString& part : message) {
      QVERIFY2(desktop_.messages[0].contains(InFolder(part, folder)), qPrintable(part));
    }
    QCOMPARE(window.Text("statusLine"), status);
    QCOMPARE(window.Child<QLabel>("busTimeLabel")->text(), QStringLiteral("BusTime:"));
    QVERIFY(before.Unchanged());
    QVERIFY(!QFileInfo::exists(converter.dir.filePath("args")));
  }

  // browse.log's Battery Voltage is 8.16, 8.16 and -0.03 (frames 1, 4, 6), its Power Mngmt 2, 7
  // and 1 on the page-0 frames and the NotInPage marker on the others.
  void limitsColourTheValueBoxes() {
    const QColor plain = Window().ValueBox(16)->palette().color(QPalette::Text);
    const QColor green = app::LevelColour(core::LimitLevel::Green);
    const QColor amber = app::LevelColour(core::LimitLevel::Amber);
    const QColor red = app::LevelColour(core::LimitLevel::Red);
    Window window("LIMITS = limits.csv\r\n", {{"limits.csv", ColouringLimits}});
    const auto colour = [&window](int channel) {
      return window.ValueBox(channel)->palette().color(QPalette::Text);
    };
    window.Open(BrowseLog);
    QCOMPARE(colour(16), amber);  // 8.16 above AMBER_HIGH 8
    QCOMPARE(colour(0), green);   // 93.32 below AMBER_HIGH 100
    QCOMPARE(colour(20), amber);  // "REL TIME MODE", the state 2, above AMBER_HIGH 1
    QCOMPARE(colour(8), plain);   // no limits for Bus Pow Port Stat

    window.Selector(16)->click();  // the highlight and the colour side by side
    QCOMPARE(window.ValueBox(16)->palette().color(QPalette::Base), QColor(255, 255, 192));
    QCOMPARE(colour(16), amber);

    window.Browse(6);
    QCOMPARE(colour(16), red);  // -0.03 below RED_LOW 0
    QCOMPARE(colour(20), green);
    window.Browse(3);  // page 2, "Show all Values" on: a kept value keeps its colour
    QCOMPARE(window.ValueBox(16)->text(), QStringLiteral("-0.03"));
    QCOMPARE(colour(16), red);
    QVERIFY(window.ValueBox(20)->text().isEmpty());  // NotInPage: emptied, and no colour
    QCOMPARE(colour(20), plain);
  }

  void limitsDrawTheirBoundsAndStatisticsOnTheChart() {
    Window window("LIMITS=limits.csv\r\n", {{"limits.csv", ColouringLimits}});
    window.Open(BrowseLog);
    window.Selector(16)->click();
    app::ChannelChart* chart = window.Chart();
    const auto series = [chart](const QString& name) -> QXYSeries* {
      for (QAbstractSeries* shown : chart->findChild<QChartView*>()->chart()->series()) {
        if (shown->name() == name) return qobject_cast<QXYSeries*>(shown);
      }
      return nullptr;
    };
    const struct {
      const char* name;
      double value;
      core::LimitLevel level;
    } lines[] = {{"red_low", 0, core::LimitLevel::Red},
                 {"amber_low", 1, core::LimitLevel::Amber},
                 {"amber_high", 8, core::LimitLevel::Amber},
                 {"red_high", 9, core::LimitLevel::Red}};
    for (const auto& [name, value, level] : lines) {
      QXYSeries* line = series(name);
      QVERIFY2(line != nullptr, name);
      QCOMPARE(line->points(), (QList<QPointF>{{1, value}, {3, value}}));  // across rows 1..3
      QCOMPARE(line->pen().style(), Qt::DashLine);
      QCOMPARE(line->pen().color(), app::LevelColour(level));
    }
    QCOMPARE(series("amber")->points(), (QList<QPointF>{{1, 8.16}, {2, 8.16}}));
    QCOMPARE(series("red")->points(), (QList<QPointF>{{3, -0.03}}));
    QCOMPARE(series("red")->color(), app::LevelColour(core::LimitLevel::Red));
    QCOMPARE(chart->PointDescription(1), QStringLiteral("Row 1, frame 1: 8.16 V (amber)"));
    QCOMPARE(chart->PointDescription(3), QStringLiteral("Row 3, frame 6: -0.03 V (red)"));
    const auto statistics = [&window] {
      return window.Chart()->findChild<QLabel*>("chartStatistics")->text();
    };
    const auto wholeStatistics = [&window] {
      return window.Chart()->findChild<QLabel*>("chartStatistics")->toolTip();
    };
    // Two decimals more than the value boxes; every digit in the tooltip.
    QCOMPARE(statistics(),
             QStringLiteral("min -0.0300 V (frame 6)    max 8.1600 V (frame 1)    mean 5.4300 V"));
    QCOMPARE(wholeStatistics(),
             QStringLiteral("min -0.03 V (frame 6)    max 8.16 V (frame 1)    mean 5.43 V"));

    // A status channel: its NotInPage marker is plotted, but has no level and no place in the
    // statistics.
    window.Selector(20)->click();
    QCOMPARE(chart->PointDescription(1), QStringLiteral("Row 1, frame 1: 2 (amber)"));
    QCOMPARE(chart->PointDescription(2), QStringLiteral("Row 2, frame 2: -0.001"));
    QCOMPARE(statistics(), QStringLiteral("min 1 (frame 6)    max 7 (frame 4)    mean 3.33"));
    QCOMPARE(wholeStatistics(),
             QStringLiteral("min 1 (frame 6)    max 7 (frame 4)    mean 3.33333333333333"));

    // A channel without limits: no lines, no marks, no levels; its statistics all the same.
    window.Selector(8)->click();
    QVERIFY(series("amber_high") == nullptr && series("red") == nullptr);
    QCOMPARE(chart->PointDescription(1), QStringLiteral("Row 1, frame 1: 63"));
    QVERIFY(statistics().startsWith("min 1 (frame 6)"));
  }

  // A chart of many points draws a few per pixel column, every peak among them; a zoom draws again
  // from all the points, so a few rows show every point, and the whole view reduces again.
  void chartDrawsAFewPointsPerColumnAndAllOnAZoom() {
    QTemporaryDir dir;
    const QString log = dir.filePath("many.txt");
    QByteArray bytes;
    for (int i = 0; i < 100'000; ++i) {
      // Page 1, channel 13's raw field climbing; a spike at frame 30,001.
      const int raw = i == 30'000 ? 0xFFFF : i % 1000;
      // Bus time, page 1, bytes 4-8, channel 13's field in bytes 9-10 low first, bytes 11-16.
      bytes +=
          "vantix.sat    000000"
          "01"
          "0000000000" +
          QByteArray::number(raw % 256, 16).rightJustified(2, '0') +
          QByteArray::number(raw / 256, 16).rightJustified(2, '0') + "000000000000\r\n";
    }
    QVERIFY(WriteAll(log, bytes));
    Window window("MAX_FRAMES=0\r\n");
    window.Main().show();
    window.Open(log);
    window.Selector(13)->click();
    app::ChannelChart* chart = window.Chart();
    QCOMPARE(chart->RowCount(), 100'000);
    auto* plot = chart->findChild<QChartView*>();
    auto* line = qobject_cast<QLineSeries*>(plot->chart()->series().first());
    QVERIFY(line->count() <= 4 * plot->width() + 2);
    QVERIFY(line->count() < 100'000);
    const QList<QPointF> drawn = line->points();
    const auto highest =
        std::max_element(drawn.begin(), drawn.end(),
                         [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    QCOMPARE(highest->x(), 30'001.0);
    QCOMPARE(highest->y(), 0xFFFF * 0.0557 - 15.2895076);

    // The statistics, gathered beside the series over so many frames.
    const QString statistics = chart->findChild<QLabel*>("chartStatistics")->text();
    QVERIFY2(statistics.startsWith("min -15.2895 C (frame 1)    max 3635.0100 C (frame 30001)"),
             qPrintable(statistics));

    // The row labels, numbers of six digits, each keep room for the number (Qt would cut them
    // short): a whole multiple of n / 20 rows apart, from row 1.
    const int rowsPerLabel = chart->RowsPerLabel();
    QCOMPARE(rowsPerLabel % 5000, 0);
    const auto* rowAxis = qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Horizontal).first());
    const double labelSpacing = plot->chart()->plotArea().width() * rowsPerLabel / (100'000 - 1);
    QVERIFY2(labelSpacing > QFontMetrics(rowAxis->labelsFont()).horizontalAdvance("100000") + 4,
             QByteArray::number(labelSpacing));

    // A zoom into rows 29,991 to 30,010, as a dragged rectangle makes it.
    QChart* view = plot->chart();
    const QRectF area = view->plotArea();
    const double left = view->mapToPosition(QPointF(29'990.5, 0), line).x();
    const double right = view->mapToPosition(QPointF(30'010.5, 0), line).x();
    view->zoomIn(QRectF(QPointF(left, area.top()), QPointF(right, area.bottom())));
    QVERIFY(view->isZoomed());
    QCOMPARE(line->count(), 20 + 2);
    for (const QPointF& point : line->points()) {
      QCOMPARE(point.y(),
               core::NumericValue(window.Main().Frames().Value(static_cast<int>(point.x()), 13)));
    }
    QTest::mouseDClick(plot->viewport(), Qt::LeftButton);  // the whole view back
    QVERIFY(!view->isZoomed());
    QVERIFY(line->count() > 100 && line->count() < 100'000);
  }

  void limitsFileBesideTheSettingsIsRead() {
    Window window("# no LIMITS line\r\n", {{"limits.csv", ColouringLimits}});
    window.Open(BrowseLog);
    QCOMPARE(window.ValueBox(16)->palette().color(QPalette::Text),
             app::LevelColour(core::LimitLevel::Amber));
  }

  // A refused limits file is said at the status line's right, a mark and the start of the reason
  // with the whole as tooltip, and stays there while loads say their own texts beside it.
  void refusedLimitsFileStaysSaidBesideTheLoad() {
    const qsizetype messages = desktop_.messages.size();
    const QColor plain = Window().ValueBox(16)->palette().color(QPalette::Text);
    Window window("LIMITS=limits.csv\r\n",
                  {{"limits.csv", "# out of order\nBattery Voltage [V],9,1\nNope,1\n"}});
    window.Main().show();
    auto* refusal = window.Child<QLabel>("limitsRefusal");
    auto* mark = window.Child<QLabel>("limitsWarning");
    const QString first = "Limits not used: limits.csv:2: RED_LOW 9 is above AMBER_LOW 1";
    const QStringList whole = refusal->toolTip().split('\n');
    QCOMPARE(whole.size(), 3);
    QVERIFY2(whole[0].startsWith(first) && whole[0].endsWith("(and 1 more)"), qPrintable(whole[0]));
    QVERIFY2(whole[1].startsWith(window.ProgramFolder() + "/limits.csv:2: RED_LOW 9"),
             qPrintable(whole[1]));
    QVERIFY2(whole[2].startsWith(window.ProgramFolder() + "/limits.csv:3: "), qPrintable(whole[2]));
    QCOMPARE(mark->toolTip(), refusal->toolTip());
    QCOMPARE(desktop_.messages.size(), messages);  // no message box at start-up
    const auto stillSaid = [&] {
      QVERIFY(refusal->isVisible() && mark->isVisible());
      // The first line is readable at the window's size: the file's name, line and reason.
      QVERIFY2(refusal->text().startsWith(first), qPrintable(refusal->text()));
      QVERIFY(refusal->geometry().right() <= window.Child<QWidget>("clientArea")->width());
      QVERIFY(!window.Child<QLineEdit>("statusLine")->geometry().intersects(refusal->geometry()));
    };
    stillSaid();
    window.Open(BrowseLog);
    QVERIFY2(window.Text("statusLine").startsWith("6 frames saved to "),
             qPrintable(window.Text("statusLine")));
    stillSaid();
    window.Child<QPlainTextEdit>("pasteBox")->setPlainText(ExampleFrame);
    stillSaid();
    QCOMPARE(window.ValueBox(16)->palette().color(QPalette::Text), plain);
    QCOMPARE(window.ValueBox(0)->palette().color(QPalette::Text), plain);  // nothing half-applied
  }

  void settingsFileIsReadAtStart() {
    Window hidden("#test\r\nSCREENSHOT=no\r\nIMAGE_PATH = /tmp/Shots/ \r\n");
    QVERIFY(hidden.Child<QPushButton>("captureButton")->isHidden());
    QCOMPARE(hidden.Main().Paths().ImagePath, std::string("/tmp/Shots/"));
    Window shown("SCREENSHOT = yes\r\n");
    QVERIFY(!shown.Child<QPushButton>("captureButton")->isHidden());
  }

  void infoWindowIsOneAndOpensItsLinks() {
    Window window;
    QAction* info = window.Action("infoAction");
    info->trigger();
    info->trigger();
    QCOMPARE(InfoWindows().size(), 1);
    const app::InfoWindow& shown = *InfoWindows().first();
    QCOMPARE(shown.windowTitle(), QStringLiteral("Info"));
    QCOMPARE(Find<QLabel>(shown, "versionLabel")->text(),
             QStringLiteral("Version 1.3    (19 Sep 2013)"));
    QCOMPARE(Find<QLabel>(shown, "spacecraftPicture")->pixmap().size(), QSize(280, 210));
    QLabel* homepage = Find<QLabel>(shown, "homepageLink");
    QLabel* mail = Find<QLabel>(shown, "mailLink");
    QTest::mouseClick(homepage, Qt::LeftButton);
    QTest::mouseClick(mail, Qt::LeftButton);
    QTest::mouseClick(homepage, Qt::LeftButton);
    QCOMPARE(desktop_.openedUrls,
             (QStringList{homepage->text(), "mailto:" + mail->text(), homepage->text()}));
    // Esc closes it, which deletes it; "Info" then makes a new one.
    QTest::keyClick(InfoWindows().first(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(InfoWindows().isEmpty());
    info->trigger();
    QCOMPARE(InfoWindows().size(), 1);
    QCOMPARE(Find<QLabel>(*InfoWindows().first(), "versionLabel")->text(),
             QStringLiteral("Version 1.3    (19 Sep 2013)"));
  }

  void linksLoseOnlyTheirBlanks() {
    app::OpenLink(QStringLiteral("  https://vantix.example.org/  "));
    QCOMPARE(desktop_.openedUrls, QStringList{"https://vantix.example.org/"});
  }

  // The real program, offscreen: opens the example log and saves a picture of its window.
  // A followed log: the frame lines appended come in within a second, counter, browser, chart and
  // report with them; a line is a frame once its line end has come; a browser at the last frame
  // moves on, one elsewhere stays; a log written anew is loaded again, one that is gone leaves
  // its frames; never a message box.
  void followedLogGrowsInTheWindow() {
    QTemporaryDir dir;
    const QString log = dir.filePath("live.kss");
    const auto frame = [](int busTime) {
      return "vantix.sat    " + QByteArray::number(busTime, 16).rightJustified(2, '0') +
             "00000100000000000000000000000000";
    };
    const auto append = [&log](const QByteArray& bytes) {
      QFile file(log);
      QVERIFY(file.open(QIODevice::Append));
      QCOMPARE(file.write(bytes), bytes.size());
    };
    append("12:00 " + frame(1) + "\r\n" + frame(2) + "\r\n" + frame(3) + "\r\n" +
           frame(4).left(20));
    Window window;
    window.Action("followLogAction")->trigger();
    window.Open(log);
    QCOMPARE(window.Main().Frames().Count(), 3);  // the cut line is no frame yet
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#1 / 3"));
    app::ChannelChart* chart = window.Chart();
    QCOMPARE(chart->RowCount(), 3);
    window.Action("openChartWindowAction")->trigger();
    app::ChannelChart& windowChart = ChartWindows().front()->Chart();
    QCOMPARE(windowChart.RowCount(), 3);
    const QString report = dir.filePath("live.tlm");
    QCOMPARE(ReadAll(report).count("\r\nBusTime"), 3);

    window.Browse(3);  // at the last frame: it follows the frames that come
    append(frame(4).mid(20) + "\r\n" + frame(5) + "\n");
    QTRY_COMPARE_WITH_TIMEOUT(window.Main().Frames().Count(), 5, 5000);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#5 / 5"));
    QCOMPARE(window.Text("rawLineBox"), QString::fromLatin1(frame(5)));
    QCOMPARE(window.Child<QScrollBar>("frameBrowser")->maximum(), 5);
    QCOMPARE(chart->RowCount(), 5);
    QTRY_COMPARE_WITH_TIMEOUT(windowChart.RowCount(), 5, 2000);  // a moment after the main chart
    // The line took the new rows in place and the row axis spans them.
    const auto* plot = chart->findChild<QChartView*>();
    const auto* line = qobject_cast<QLineSeries*>(plot->chart()->series().first());
    QCOMPARE(line->count(), 5);
    QCOMPARE(line->at(4).x(), 5.0);
    QCOMPARE(qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Horizontal).first())->max(), 5.0);
    QCOMPARE(ReadAll(report).count("\r\nBusTime"), 5);
    QVERIFY(ReadAll(report).endsWith(ReportLines({"", QByteArray(64, '-'), ""})));
    QCOMPARE(window.Text("statusLine"), "5 frames saved to " + report);

    window.Browse(2);         // elsewhere: it stays there
    plot->chart()->zoomIn();  // and the chart's zoom stays, its whole view the grown one
    const double zoomedTo =
        qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Horizontal).first())->max();
    append(frame(6) + "\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(window.Main().Frames().Count(), 6, 5000);
    QCOMPARE(window.Text("frameCounter"), QStringLiteral("#2 / 6"));
    QCOMPARE(window.Text("rawLineBox"), QString::fromLatin1(frame(2)));
    QVERIFY(plot->chart()->isZoomed());
    QCOMPARE(qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Horizontal).first())->max(),
             zoomedTo);
    plot->chart()->zoomReset();
    QCOMPARE(qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Horizontal).first())->max(), 6.0);

    QVERIFY(WriteAll(log, frame(7) + "\r\n"));  // written anew from its start
    QTRY_COMPARE_WITH_TIMEOUT(window.Main().Frames().Count(), 1, 5000);
    QVERIFY(
        window.Text("statusLine").startsWith(log + " was truncated; read again from its start; "));
    QCOMPARE(ReadAll(report).count("\r\nBusTime"), 1);

    QVERIFY(QFile::remove(log));
    QTRY_COMPARE_WITH_TIMEOUT(window.Text("statusLine"),
                              log + " is gone; waiting for it to come back", 5000);
    QCOMPARE(window.Main().Frames().Count(), 1);
    QVERIFY(desktop_.messages.isEmpty());
  }

  // A followed log written anew in place, longer than before (`cp other.log log`): the window
  // says so and loads it again from its start; no frame of the old log remains.
  void followedLogWrittenAnewIsLoadedAgain() {
    QTemporaryDir dir;
    const QString log = dir.filePath("live.kss");
    const auto frame = [](int busTime) {
      return "vantix.sat    " + QByteArray::number(busTime, 16).rightJustified(2, '0') +
             "00000100000000000000000000000000";
    };
    const auto lines = [&frame](int first, int last) {
      QByteArray text;
      for (int busTime = first; busTime <= last; ++busTime) text += frame(busTime) + "\n";
      return text;
    };
    QVERIFY(WriteAll(log, lines(1, 3)));
    Window window;
    window.Action("followLogAction")->trigger();
    window.Open(log);
    QCOMPARE(window.Main().Frames().Count(), 3);

    QVERIFY(WriteAll(log, lines(11, 15)));  // the same file, truncated and written longer
    QTRY_COMPARE_WITH_TIMEOUT(window.Main().Frames().Count(), 5, 5000);
    QVERIFY2(
        window.Text("statusLine").startsWith(log + " was written anew; read again from its start"),
        qPrintable(window.Text("statusLine")));
    QCOMPARE(window.Text("frameCounter").section(" / ", 1), QStringLiteral("5"));
    for (int position = 1; position <= 5; ++position) {
      window.Browse(position);
      QCOMPARE(window.Text("rawLineBox"), QString::fromLatin1(frame(10 + position)));
    }
  }

  void smokeRunOfTheProgram() {
    QTemporaryDir dir;
    const QString picture = dir.filePath("window.png");
    const QString log = dir.filePath("sample-beacon.txt");
    QVERIFY(QFile::copy(VANTIX_EXAMPLES_DIR "/sample-beacon.txt", log));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", dir.path());  // its list of recent logs
    program.setProcessEnvironment(environment);
    program.start(VANTIX_DECODER_BINARY, {log, "--screenshot", picture});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QImage image(picture);
    QCOMPARE(image.width(), 856);
    QVERIFY(image.height() > 654);  // the client area and the menu bar above it
    QVERIFY(QFileInfo::exists(dir.filePath("sample-beacon.tlm")));

    // --version and --help need no display.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
      noDisplay.remove(QString::fromLatin1(name));
    }
    program.setProcessEnvironment(noDisplay);
    program.start(VANTIX_DECODER_BINARY, {"--version"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(program.readAllStandardOutput().startsWith("vantix-decoder 1.3"));
    program.start(VANTIX_DECODER_BINARY, {"--help"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(program.readAllStandardOutput().contains("--screenshot <FILE>"));
    // A wrong command line is a usage error, also without a display.
    for (const QStringList& wrong : {QStringList{"a.kss", "b.kss"}, QStringList{"--fast"},
                                     QStringList{""}, QStringList{"--screenshot", "", log}}) {
      program.start(VANTIX_DECODER_BINARY, wrong);
      QVERIFY(program.waitForFinished(60000));
      QCOMPARE(program.exitStatus(), QProcess::NormalExit);
      QCOMPARE(program.exitCode(), 2);
      QVERIFY(program.readAllStandardError().startsWith("vantix-decoder: "));
    }
    // A picture needs no display either: the run draws offscreen.
    const QString headless = dir.filePath("headless.png");
    program.start(VANTIX_DECODER_BINARY, {"--screenshot", headless, log});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QImage(headless).width(), 856);
  }

  // A run for a picture never waits for a person: what a message box would say goes to stderr,
  // the picture is saved all the same and the exit status is 1. A picture never replaces the
  // log, and is written whole or not at all.
  void screenshotRunsNeverWait_data() {
    QTest::addColumn<QString>("log");      // in the folder; empty: none
    QTest::addColumn<QString>("picture");  // in the folder; "-": stdout, appended to the log
    QTest::addColumn<QString>("error");    // stderr holds it; <folder> is the folder
    QTest::addColumn<bool>("saved");       // the picture is there afterwards
    QTest::newRow("a log that is a folder")
        << "logs"
        << "window.png"
        << "vantix-decoder: Open Text File: <folder>/logs cannot be read: Is a directory" << true;
    QTest::newRow("a dangling link")
        << "dangling.kss"
        << "window.png"
        << "vantix-decoder: Open Text File: <folder>/dangling.kss cannot be read: No such file"
        << true;
    QTest::newRow("a FIFO as the log")
        << "fifo"
        << "window.png"
        << "vantix-decoder: Open Text File: <folder>/fifo is not a regular file" << true;
    QTest::newRow("a report path that is a folder")
        << "beacon.kss"
        << "window.png"
        << "vantix-decoder: Write TLM File: The report <folder>/beacon.tlm cannot be written: "
           "Is a directory"
        << true;
    QTest::newRow("the picture would be the log")
        << "victim.txt"
        << "victim.txt"
        << "vantix-decoder: <folder>/victim.txt is the log itself; the picture is not saved over "
           "it"
        << false;
    QTest::newRow("the picture on standard output that the shell appends to the log")
        << "victim.txt"
        << "-"
        << "vantix-decoder: standard output is the log itself; the picture is not saved over it"
        << false;
    QTest::newRow("a FIFO as the picture")
        << ""
        << "fifo"
        << "vantix-decoder: <folder>/fifo cannot be saved: not a regular file" << false;
    QTest::newRow("a picture into a folder that is not there")
        << ""
        << "missing/window.png"
        << "vantix-decoder: <folder>/missing/window.png cannot be saved: <folder>/missing: "
           "cannot create a temporary file: No such file or directory"
        << false;
  }
  void screenshotRunsNeverWait() {
    QFETCH(QString, log);
    QFETCH(QString, picture);
    QFETCH(QString, error);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("logs"));
    QVERIFY(QDir(dir.path()).mkdir("beacon.tlm"));
    QVERIFY(WriteAll(dir.filePath("beacon.kss"), (ExampleFrame + "\r\n").toLatin1()));
    QVERIFY(WriteAll(dir.filePath("victim.txt"), "no frame here"));
    QVERIFY(QFile::link(dir.filePath("gone.kss"), dir.filePath("dangling.kss")));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    const Snapshot victim(dir.filePath("victim.txt"));

    QStringList arguments{"--screenshot", picture == "-" ? picture : dir.filePath(picture)};
    if (!log.isEmpty()) arguments << dir.filePath(log);
    QProcess program;
    if (picture == "-") program.setStandardOutputFile(dir.filePath(log), QIODevice::Append);
    program.start(VANTIX_DECODER_BINARY, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString stderrText = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(stderrText.contains(InFolder(error, dir)), qPrintable(stderrText));
    QStringList files{"beacon.kss", "dangling.kss", "fifo", "victim.txt"};
    if (saved) files << "window.png";
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), files);
    if (saved) QCOMPARE(QImage(dir.filePath("window.png")).width(), 856);
    QVERIFY(victim.Unchanged());
  }

  // A FIFO where the limits file is looked for holds up neither the window nor a picture of it:
  // it is refused unopened, and the picture is saved.
  void fifoLimitsNeverHoldUpTheWindow_data() {
    QTest::addColumn<QByteArray>("settings");  // the user's conf.ini; empty: none
    QTest::addColumn<QString>("fifo");         // in the folder; "config/" is the user's
    QTest::newRow("LIMITS names a FIFO") << QByteArray("LIMITS=../../fifo\n") << "fifo";
    QTest::newRow("limits.csv is a FIFO") << QByteArray() << "config/vantix-decoder/limits.csv";
  }
  void fifoLimitsNeverHoldUpTheWindow() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, fifo);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("config/vantix-decoder"));
    if (!settings.isEmpty())
      QVERIFY(WriteAll(dir.filePath("config/vantix-decoder/conf.ini"), settings));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(fifo)).constData(), 0600), 0);
    QVERIFY(WriteAll(dir.filePath("beacon.kss"), (ExampleFrame + "\r\n").toLatin1()));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    program.setProcessEnvironment(environment);
    program.start(VANTIX_DECODER_BINARY,
                  {"--screenshot", dir.filePath("window.png"), dir.filePath("beacon.kss")});
    const bool finished = program.waitForFinished(30000);
    if (!finished) program.kill();
    QVERIFY(finished);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QImage(dir.filePath("window.png")).width(), 856);
  }

  // A log named by bytes that are not UTF-8 opens from the command line too.
  void aLogNamedInLatin1OpensFromTheCommandLine() {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const BytesNamedFiles made{{folder + "/caf\xe9.kss", folder + "/caf\xe9.tlm"}};
    QVERIFY(WriteBytesNamed(folder + "/caf\xe9.kss", (ExampleFrame + "\r\n").toLatin1()));
    // QProcess hands its arguments over as UTF-8 text; a shell builds the name from its bytes.
    QProcess program;
    program.start(
        "/bin/sh",
        {"-c", "exec \"$0\" --screenshot \"$1/window.png\" \"$1/$(printf 'caf\\351.kss')\"",
         VANTIX_DECODER_BINARY, dir.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!program.readAllStandardError().contains("vantix-decoder:"));
    QVERIFY(::access((QFile::encodeName(dir.path()) + "/caf\xe9.tlm").constData(), F_OK) == 0);
  }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
