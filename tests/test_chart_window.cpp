// The chart in the window, offscreen: rows or bus time, a second channel, export, the tooltip
// rule and the chart after a load; and the window's habits: keys, the wheel, copying, the title,
// recent logs, long texts and looks.

#include <QAction>
#include <QCategoryAxis>
#include <QChartView>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <QValueAxis>
#include <QtTest>
#include <memory>

#include "app/channel_chart.h"
#include "app/channel_layout.h"
#include "app/desktop.h"
#include "app/main_window.h"
#include "app/recent_logs.h"
#include "test_support.h"

namespace {

using test_support::ReadAll;
using test_support::WriteAll;

const QColor LightYellow(255, 255, 192);
const QColor LightViolet(236, 224, 245);

// A frame line: bus time `busTime`, data page `page`, and `rest` for the bytes from 4 on.
QByteArray FrameLine(int busTime, int page, const QByteArray& rest) {
  QByteArray line = test_support::ExampleFrame;
  line.truncate(14);  // the marker
  for (int byte = 0; byte < 3; ++byte) {
    line += QByteArray::number((busTime >> (8 * byte)) & 0xFF, 16).rightJustified(2, '0');
  }
  return line + QByteArray::number(page, 16).rightJustified(2, '0') + rest + "\r\n";
}

// Page 0 carries Battery Voltage (channel 16, bytes 11-12), page 1 Solar Panel 2 (channel 1,
// bytes 4-5); each reads `raw`.
QByteArray PageZero(int busTime, int raw) {
  const QByteArray word = QByteArray::number(raw & 0xFF, 16).rightJustified(2, '0') +
                          QByteArray::number(raw >> 8, 16).rightJustified(2, '0');
  return FrameLine(busTime, 0, QByteArray(14, '0') + word + "0000");
}
QByteArray PageOne(int busTime, int raw) {
  const QByteArray word = QByteArray::number(raw & 0xFF, 16).rightJustified(2, '0') +
                          QByteArray::number(raw >> 8, 16).rightJustified(2, '0');
  return FrameLine(busTime, 1, word);
}

// Two passes over a restart: the battery (page 0) at 1000..1240, again from 100 after the
// restart, then a gap to 50000; the panel (page 1) twice before the restart and once after.
QByteArray PassesLog() {
  return PageZero(1000, 700) + PageOne(1060, 100) + PageZero(1120, 701) + PageOne(1180, 200) +
         PageZero(1240, 702) + PageZero(100, 690) + PageOne(160, 300) + PageZero(220, 691) +
         PageZero(50000, 710) + PageZero(50060, 711);
}

// `count` page-0 frames a minute apart.
QByteArray LongLog(int count) {
  QByteArray log;
  for (int i = 0; i < count; ++i) log += PageZero(60 * i, 700 + i);
  return log;
}

template <typename T>
T* Find(const QObject& parent, const QString& name) {
  T* found = parent.findChild<T*>(name);
  if (found == nullptr)
    qFatal("No %s named \"%s\"", T::staticMetaObject.className(), qPrintable(name));
  return found;
}

// A main window over a program folder of its own, with a folder for its logs.
class Window {
 public:
  Window() : main_(std::make_unique<app::MainWindow>(programFolder_.path())) {}

  app::MainWindow& Main() { return *main_; }
  template <typename T = QLineEdit>
  T* Child(const QString& name) const {
    return Find<T>(*main_, name);
  }
  QRadioButton* Selector(int channel) const {
    return Child<QRadioButton>("selector" + QString::number(channel));
  }
  QLineEdit* ValueBox(int channel) const { return Child("valueBox" + QString::number(channel)); }
  app::ChannelChart* Chart() const { return Child<app::ChannelChart>("chart"); }
  QChartView* Plot() const { return Chart()->findChild<QChartView*>(); }
  QAction* ChartAction(const QString& name) const { return Find<QAction>(*Chart(), name); }
  QString Text(const QString& box) const { return Child(box)->text(); }

  // Writes `bytes` as the log `name` in the window's log folder and opens it.
  QString OpenLog(const QString& name, const QByteArray& bytes) {
    const QString path = logFolder_.filePath(name);
    WriteAll(path, bytes);
    main_->OpenChosenLogFile(path);
    Settle();
    return path;
  }
  // Waits until the log load under way, if any, has ended: it runs on a worker thread.
  void Settle() { QTRY_VERIFY_WITH_TIMEOUT(!main_->Log().Loading(), 20000); }
  QString LogFolder() const { return logFolder_.path(); }

 private:
  QTemporaryDir programFolder_;
  QTemporaryDir logFolder_;
  std::unique_ptr<app::MainWindow> main_;
};

QColor Background(const QLineEdit* box) { return box->palette().color(QPalette::Base); }

// The line parts of the chart that belong to the channel named `name` (its legend name).
QList<QXYSeries*> Parts(const QChartView* plot, const QString& name) {
  QList<QXYSeries*> parts;
  for (QAbstractSeries* series : plot->chart()->series()) {
    if (series->name() == name) parts << static_cast<QXYSeries*>(series);
  }
  return parts;
}

QList<QPointF> Points(const QXYSeries* series) { return series->points(); }

// Where the point (x, y) of `series` is drawn, in the plot's viewport.
QPoint DrawnAt(const QChartView* plot, const QPointF& point, QAbstractSeries* series) {
  return plot->mapFromScene(plot->chart()->mapToPosition(point, series));
}

// Sends a tooltip request as the pointer resting at `at` would, and returns the tooltip shown.
QString TooltipAt(QChartView* plot, const QPoint& at) {
  QHelpEvent help(QEvent::ToolTip, at, plot->viewport()->mapToGlobal(at));
  QApplication::sendEvent(plot->viewport(), &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Triggers the item `text` of the context menu that `open` pops up.
void ChooseFromPopup(const std::function<void()>& open, const QString& text) {
  QTimer::singleShot(0, [text] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text() == text) chosen = action;
    }
    menu->close();
    if (chosen != nullptr) chosen->trigger();
  });
  open();
}

// The report block of frame `frame` (from 1) in `report`, with "\n" line ends.
QString ReportBlock(const QByteArray& report, int frame) {
  const QList<QByteArray> lines = report.split('\n');
  QStringList block;
  for (int i = 3 + 12 * (frame - 1); i < 3 + 12 * frame; ++i) block << lines[i].chopped(1);
  return block.join('\n') + '\n';
}

}  // namespace

class TestChartWindow : public QObject {
  Q_OBJECT

  QTemporaryDir userSettings_;
  QStringList messages_;
  QString chosenSaveFile_;

 private slots:
  void initTestCase() {
    // The list of recent logs is kept in a configuration folder of the test's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userSettings_.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(userSettings_.path()));
    app::TheDesktop().ShowMessage = [this](QWidget*, QMessageBox::Icon, const QString& title,
                                           const QString& text) {
      messages_ << title + ": " + text;
    };
    app::TheDesktop().ChooseSaveFile = [this](QWidget*, const QString&, const QString&,
                                              const QStringList&) { return chosenSaveFile_; };
  }
  void init() {
    messages_.clear();
    app::RecentLogs().Clear();
  }

  // By rows one line joins every point; by bus time the points stand at their bus times and the
  // line breaks where the satellite restarted and where a pass ended, a lone point standing alone.
  void axisChoiceBreaksAtRestartsAndGaps() {
    Window window;
    QTest::mouseClick(window.Selector(16), Qt::LeftButton);
    window.OpenLog("passes.kss", PassesLog());
    QChartView* plot = window.Plot();
    const QString battery = QStringLiteral("Battery Voltage [V]");
    QCOMPARE(Parts(plot, battery).size(), 1);
    QCOMPARE(Points(Parts(plot, battery)[0]).size(), 7);
    QCOMPARE(Points(Parts(plot, battery)[0]).first().x(), 1.0);  // row 1

    window.ChartAction("busTimeAxisAction")->trigger();
    QCOMPARE(window.Chart()->Axis(), app::ChartAxis::BusTime);
    QVERIFY(!window.ChartAction("rowsAxisAction")->isChecked());
    const QList<QXYSeries*> runs = Parts(plot, battery);
    QCOMPARE(runs.size(), 3);
    QList<QList<double>> busTimes;
    for (const QXYSeries* run : runs) {
      QList<double> times;
      for (const QPointF& point : Points(run)) times << point.x();
      busTimes << times;
    }
    QCOMPARE(busTimes, (QList<QList<double>>{{1000, 1120, 1240}, {100, 220}, {50000, 50060}}));
    QCOMPARE(window.Chart()->PointDescription(1),
             QStringLiteral("Row 1, frame 1, 00d 00:16:40: 8.16 V"));

    // The bus-time axis reads days, hours and minutes at round steps.
    auto* axis = qobject_cast<QCategoryAxis*>(plot->chart()->axes(Qt::Horizontal).at(1));
    QVERIFY(axis != nullptr && axis->isVisible());
    QVERIFY(!axis->categoriesLabels().isEmpty());
    for (const QString& label : axis->categoriesLabels()) {
      QVERIFY2(QRegularExpression("^\\d\\dd \\d\\d:\\d\\d$").match(label).hasMatch(),
               qPrintable(label));
    }

    // The panel's last point follows a restart alone: a marker, not a line.
    QTest::mouseClick(window.Selector(1), Qt::LeftButton);
    const QList<QXYSeries*> panel = Parts(plot, QStringLiteral("Solar Panel 2 [mA]"));
    QCOMPARE(panel.size(), 2);
    QVERIFY(qobject_cast<QLineSeries*>(panel[0]) != nullptr);
    QVERIFY(qobject_cast<QScatterSeries*>(panel[1]) != nullptr);
    QCOMPARE(Points(panel[1]), (QList<QPointF>{{160, Points(panel[1])[0].y()}}));

    // The choice stays for the next load; "Rows" goes back.
    window.Child<QPlainTextEdit>("pasteBox")->setPlainText(QString::fromLatin1(PassesLog()));
    QCOMPARE(Parts(plot, QStringLiteral("Solar Panel 2 [mA]")).size(), 2);
    window.ChartAction("rowsAxisAction")->trigger();
    QCOMPARE(Parts(plot, QStringLiteral("Solar Panel 2 [mA]")).size(), 1);
  }

  // Ctrl+click adds a second channel on its own axis, in its own colour, with a legend; a plain
  // click goes back to one channel. "Add to Chart" in a value box's menu adds too.
  void secondChannel() {
    Window window;
    window.Main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.Main()));
    window.OpenLog("passes.kss", PassesLog());
    app::ChannelChart* chart = window.Chart();
    QChartView* plot = window.Plot();
    QTest::mouseClick(window.Selector(16), Qt::LeftButton);
    QTest::mouseClick(window.Selector(1), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(chart->title(), QStringLiteral("Battery Voltage  [V] / Solar Panel 2    [mA]"));
    QCOMPARE(chart->Series().size(), std::size_t{2});
    QVERIFY(window.Selector(16)->isChecked() && window.Selector(1)->isChecked());
    QCOMPARE(Background(window.ValueBox(16)), LightYellow);
    QCOMPARE(Background(window.ValueBox(1)), LightViolet);
    QCOMPARE(chart->PointDescription(2, 1),
             QStringLiteral("Solar Panel 2: Row 2, frame 2: 94.28 mA"));
    QCOMPARE(chart->RowCount(), 10);  // every frame carries one of the two

    const QList<QAbstractAxis*> right = plot->chart()->axes(Qt::Vertical);
    QVERIFY(right.size() == 2 && right[1]->isVisible() && right[1]->alignment() == Qt::AlignRight);
    const QColor batteryColour = Parts(plot, "Battery Voltage [V]")[0]->pen().color();
    const QColor panelColour = Parts(plot, "Solar Panel 2 [mA]")[0]->pen().color();
    QVERIFY(batteryColour != panelColour);
    QCOMPARE(static_cast<QValueAxis*>(right[1])->labelsColor(), panelColour);
    QVERIFY(plot->chart()->legend()->isVisible());
    const auto legend = [plot] {
      QStringList labels;
      for (QLegendMarker* marker : plot->chart()->legend()->markers()) {
        if (marker->isVisible()) labels << marker->label();
      }
      return labels;
    };
    QTRY_COMPARE(legend(), (QStringList{"Battery Voltage [V]", "Solar Panel 2 [mA]"}));

    QTest::mouseClick(window.Selector(9), Qt::LeftButton);  // a plain click: one channel again
    QCOMPARE(chart->title(), QStringLiteral("Startup Counter  []"));
    QVERIFY(!window.Selector(1)->isChecked() && !window.Selector(16)->isChecked());
    QCOMPARE(Background(window.ValueBox(1)), QColor(Qt::white));
    QVERIFY(!plot->chart()->legend()->isVisible());

    ChooseFromPopup(
        [&] {
          emit window.ValueBox(16)->customContextMenuRequested({5, 5});
        },
        "Add to Chart");
    QCOMPARE(chart->title(), QStringLiteral("Startup Counter  [] / Battery Voltage  [V]"));
    QCOMPARE(Background(window.ValueBox(16)), LightViolet);
  }

  // After every load the chart shows the selected channel; before any selection, channel 1.
  void loadChartsTheSelectedChannel_data() {
    QTest::addColumn<QList<int>>("selection");  // clicked in turn, the second with Ctrl
    QTest::addColumn<QString>("caption");
    QTest::newRow("no selection: channel 1") << QList<int>{} << "Solar Panel 2    [mA]";
    QTest::newRow("one selected") << QList<int>{16} << "Battery Voltage  [V]";
    QTest::newRow("two selected") << QList<int>{16, 1}
                                  << "Battery Voltage  [V] / Solar Panel 2    [mA]";
  }
  void loadChartsTheSelectedChannel() {
    QFETCH(QList<int>, selection);
    QFETCH(QString, caption);
    Window window;
    window.OpenLog("first.kss", LongLog(3));
    for (int i = 0; i < selection.size(); ++i) {
      QTest::mouseClick(window.Selector(selection[i]), Qt::LeftButton,
                        i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    const auto charted = [&] {
      QList<int> channels;
      for (const core::PlotSeries& series : window.Chart()->Series()) channels << series.Channel;
      return channels;
    };
    const QList<int> expected = selection.isEmpty() ? QList<int>{1} : selection;
    for (const char* load : {"log", "paste box", "reload"}) {
      if (QByteArray(load) == "log") window.OpenLog("second.kss", PassesLog());
      if (QByteArray(load) == "paste box") {
        window.Child<QPlainTextEdit>("pasteBox")->setPlainText(QString::fromLatin1(LongLog(4)));
      }
      if (QByteArray(load) == "reload") {
        window.Child<QAction>("reloadAction")->trigger();
        window.Settle();
      }
      QCOMPARE(window.Chart()->title(), caption);
      QCOMPARE(charted(), expected);
      for (int channel = 0; channel < core::ChannelCount; ++channel) {
        QCOMPARE(window.Selector(channel)->isChecked(), selection.contains(channel));
      }
    }
  }

  // The CSV file holds what the chart shows; the clipboard the same with tabs and the locale's
  // decimal separator; a file that cannot be written is said with its name and reason.
  void exportValues() {
    Window window;
    window.OpenLog("passes.kss", PassesLog());
    QTest::mouseClick(window.Selector(16), Qt::LeftButton);
    QTest::mouseClick(window.Selector(1), Qt::LeftButton, Qt::ControlModifier);

    chosenSaveFile_ = window.LogFolder() + "/values.csv";
    window.ChartAction("saveValuesAction")->trigger();
    const QList<QByteArray> lines = ReadAll(chosenSaveFile_).split('\n');
    QCOMPARE(lines.size(), 12);  // heading, ten rows and the end of the last line
    QCOMPARE(lines[0], "row,frame,bus_time,Battery Voltage [V],Solar Panel 2 [mA]");
    QCOMPARE(lines[1], "1,1,1000,8.16,");
    QCOMPARE(lines[2], "2,2,1060,,94.28");

    // The window takes its separator from the default locale, the system's unless set.
    QLocale::setDefault(QLocale(QLocale::German));
    const auto systemLocaleAgain = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    window.ChartAction("copyValuesAction")->trigger();
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
    QCOMPARE(copied[0], "row\tframe\tbus_time\tBattery Voltage [V]\tSolar Panel 2 [mA]");
    QCOMPARE(copied[1], "1\t1\t1000\t8,16\t");

    chosenSaveFile_ = window.LogFolder() + "/missing/values.csv";
    window.ChartAction("saveValuesAction")->trigger();
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(
        messages_[0].startsWith("Save Values as CSV: " + chosenSaveFile_ + " cannot be saved: "),
        qPrintable(messages_[0]));
    QVERIFY(!QFileInfo::exists(window.LogFolder() + "/missing"));
  }

  void saveChartPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << "chart.png";
    QTest::newRow("SVG") << "chart.SVG";
  }
  void saveChartPicture() {
    QFETCH(QString, name);
    Window window;
    window.Main().show();
    window.OpenLog("passes.kss", PassesLog());
    chosenSaveFile_ = window.LogFolder() + "/" + name;
    window.ChartAction("saveChartAction")->trigger();
    QVERIFY(messages_.isEmpty());
    const QByteArray saved = ReadAll(chosenSaveFile_);
    if (name.endsWith("SVG")) {
      QVERIFY(saved.contains("<svg"));
      QVERIFY(saved.contains("<title>Solar Panel 2    [mA]</title>"));
    } else {
      QCOMPARE(QImage::fromData(saved, "PNG").size(), window.Chart()->size());
    }
    QCOMPARE(QDir(window.LogFolder()).entryList(QDir::Files).size(), 3);  // log, report, picture
  }

  // Over a point its tooltip, which a later tooltip request keeps; away from points the general
  // one.
  void pointTooltipStays() {
    Window window;
    window.Main().show();
    window.OpenLog("passes.kss", PassesLog());
    QTest::mouseClick(window.Selector(16), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(&window.Main()));
    QChartView* plot = window.Plot();
    QXYSeries* line = Parts(plot, "Battery Voltage [V]")[0];
    const QPoint point = DrawnAt(plot, Points(line)[2], line);
    const QString description = window.Chart()->PointDescription(3);
    QTest::mouseMove(plot->viewport(), point);
    QTRY_COMPARE(QToolTip::text(), description);
    QCOMPARE(TooltipAt(plot, point), description);
    QCOMPARE(TooltipAt(plot, point + QPoint(3, 2)), description);  // still on the point
    QCOMPARE(TooltipAt(plot, QPoint(2, 2)), QStringLiteral("graphical value"));
  }

  // Before the first load the empty chart has no numbers along its axes.
  void emptyChartHasNoAxisNumbers() {
    Window window;
    for (const QAbstractAxis* axis : window.Plot()->chart()->axes()) {
      QVERIFY(!axis->labelsVisible());
    }
    window.OpenLog("passes.kss", PassesLog());
    QVERIFY(window.Plot()->chart()->axes(Qt::Horizontal).first()->labelsVisible());
  }

  // The context menu's zoom reset, and a right click that leaves the zoom alone.
  void zoomIsResetFromTheMenu() {
    Window window;
    window.Main().show();
    window.OpenLog("passes.kss", PassesLog());
    QChart* chart = window.Plot()->chart();
    chart->zoomIn();
    ChooseFromPopup(
        [&] {
          QContextMenuEvent menu(QContextMenuEvent::Mouse, {40, 40},
                                 window.Plot()->viewport()->mapToGlobal(QPoint(40, 40)));
          QApplication::sendEvent(window.Plot()->viewport(), &menu);
        },
        "Reset Zoom");
    QVERIFY(!chart->isZoomed());
  }

  // The browser's keys, the wheel over the frame view and the shortcuts.
  void keysAndWheelBrowse() {
    Window window;
    window.Main().show();
    window.OpenLog("long.kss", LongLog(25));
    auto* browser = window.Child<QScrollBar>("frameBrowser");
    QVERIFY(browser->focusPolicy() & Qt::TabFocus);
    const auto press = [&](Qt::Key key) {
      QTest::keyClick(browser, key);
      return window.Text("frameCounter");
    };
    QCOMPARE(press(Qt::Key_Right), "#2 / 25");
    QCOMPARE(press(Qt::Key_PageDown), "#12 / 25");
    QCOMPARE(press(Qt::Key_Left), "#11 / 25");
    QCOMPARE(press(Qt::Key_End), "#25 / 25");
    QCOMPARE(press(Qt::Key_PageDown), "#25 / 25");
    QCOMPARE(press(Qt::Key_PageUp), "#15 / 25");
    QCOMPARE(press(Qt::Key_Home), "#1 / 25");
    QCOMPARE(press(Qt::Key_PageUp), "#1 / 25");

    const auto turn = [&](QWidget* over, int delta) {
      QWheelEvent wheel(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), {}, {0, delta},
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(over, &wheel);
      return window.Text("frameCounter");
    };
    QCOMPARE(turn(window.ValueBox(16), -120), "#2 / 25");  // down: the next frame
    QCOMPARE(turn(window.Child("rawLineBox"), -240), "#4 / 25");
    QCOMPARE(turn(window.ValueBox(3), 120), "#3 / 25");
    QCOMPARE(turn(window.ValueBox(3), 60), "#3 / 25");  // half a notch waits for the other half
    QCOMPARE(turn(window.ValueBox(3), 60), "#2 / 25");
    QCOMPARE(window.Text("rawLineBox"), QString::fromLatin1(LongLog(25).split('\n')[1]).trimmed());

    QCOMPARE(window.Child<QAction>("openAction")->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(window.Child<QAction>("exitAction")->shortcut(), QKeySequence("Ctrl+Q"));
    QCOMPARE(window.Child<QAction>("reloadAction")->shortcut(), QKeySequence("F5"));
  }

  // Tab visits the controls top to bottom, left to right: the groups in reading order, each
  // row's selector before its value box.
  void tabOrderFollowsTheLayout() {
    Window window;
    QStringList expected{"pasteBox", "rawLineBox", "busTimeBox"};
    std::vector<app::ChannelRowLayout> rows(app::ChannelRows.begin(), app::ChannelRows.end());
    const auto place = [](const app::ChannelRowLayout& row) {
      const QRect group = app::ChannelGroups[static_cast<std::size_t>(row.group)].geometry;
      return std::tuple(group.top(), group.left(), row.slot);
    };
    std::sort(rows.begin(), rows.end(),
              [&](const auto& a, const auto& b) { return place(a) < place(b); });
    for (const app::ChannelRowLayout& row : rows) {
      expected << "selector" + QString::number(row.channel)
               << "valueBox" + QString::number(row.channel);
    }
    expected << "plot"
             << "captureButton"
             << "statusLine"
             << "frameCounter"
             << "frameBrowser";
    QStringList visited;
    QWidget* widget = window.Child<QWidget>("pasteBox");
    for (int i = 0; i < expected.size(); ++i) {
      visited << widget->objectName();
      do {
        widget = widget->nextInFocusChain();
      } while (!(widget->focusPolicy() & Qt::TabFocus) || widget->objectName().isEmpty());
    }
    QCOMPARE(visited, expected);
  }

  // Ctrl+C in the frame view copies the frame's block as the report has it; a selection in a box
  // is copied as usual. A value box's menu copies its value with the unit.
  void copyFromTheFrameView() {
    Window window;
    window.Main().show();
    const QString log = window.OpenLog("passes.kss", PassesLog());
    window.Child<QScrollBar>("frameBrowser")->setValue(3);
    const QByteArray report = ReadAll(window.LogFolder() + "/passes.tlm");
    QClipboard* clipboard = QGuiApplication::clipboard();

    QLineEdit* box = window.ValueBox(16);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), ReportBlock(report, 3));
    clipboard->clear();
    QTest::keyClick(window.Child<QScrollBar>("frameBrowser"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), ReportBlock(report, 3));

    QLineEdit* rawLine = window.Child("rawLineBox");
    rawLine->setSelection(0, 10);
    QTest::keyClick(rawLine, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("vantix.sat"));

    ChooseFromPopup([&] { emit box->customContextMenuRequested({5, 5}); }, "Copy Value");
    QCOMPARE(clipboard->text(), box->text() + " V");
    QVERIFY(box->text().startsWith("8.1"));
    Q_UNUSED(log);
  }

  // The title names the log; Open Recent lists the last ten, newest first, across restarts; a
  // log that has gone is said and dropped.
  void titleAndRecentLogs() {
    auto window = std::make_unique<Window>();
    QCOMPARE(window->Main().windowTitle(), QStringLiteral("VANTIX Telemetry Decoder"));
    QVERIFY(!window->Child<QMenu>("recentMenu")->isEnabled());
    QStringList opened;
    for (int i = 1; i <= 12; ++i) {
      opened.prepend(window->OpenLog(QStringLiteral("log%1.kss").arg(i), LongLog(2)));
    }
    QCOMPARE(window->Main().windowTitle(), QStringLiteral("log12.kss — VANTIX Telemetry Decoder"));
    const auto entry = [](const Window& shown, const QString& text) {
      for (QAction* action : shown.Child<QMenu>("recentMenu")->actions()) {
        if (action->text() == text) return action;
      }
      return static_cast<QAction*>(nullptr);
    };
    const auto listed = [](const Window& shown) {
      QStringList paths;
      for (QAction* action : shown.Child<QMenu>("recentMenu")->actions()) {
        if (!action->isSeparator() && action->objectName() != "clearRecentAction") {
          paths << action->text();
        }
      }
      return paths;
    };
    QCOMPARE(listed(*window), opened.mid(0, 10));

    // A second program sees the same list; choosing a log that has gone leaves the frames.
    const QString gone = opened[1];
    QVERIFY(QFile::remove(gone));
    Window again;
    again.OpenLog("mine.kss", LongLog(3));
    entry(again, gone)->trigger();
    QCOMPARE(again.Text("statusLine"), gone + " no longer exists: removed from Open Recent");
    QCOMPARE(again.Main().Frames().Count(), 3);
    QVERIFY(!listed(again).contains(gone));
    QCOMPARE(listed(again).first(), again.LogFolder() + "/mine.kss");

    // An entry that is there opens it, as File > Open would.
    entry(again, opened[0])->trigger();
    again.Settle();
    QCOMPARE(again.Main().windowTitle(), QStringLiteral("log12.kss — VANTIX Telemetry Decoder"));
    QCOMPARE(again.Main().Frames().Count(), 2);
    again.Child<QAction>("clearRecentAction")->trigger();
    QVERIFY(listed(again).isEmpty());
  }

  // The status line and the raw-line box show the start of a long text, all of it as tooltip.
  void longTextsShowTheirStart() {
    Window window;
    window.Main().show();
    const QString log =
        window.OpenLog(QString(120, 'x') + ".kss", FrameLine(5, 0, QByteArray(100, 'A')));
    for (const char* name : {"statusLine", "rawLineBox"}) {
      QLineEdit* box = window.Child(name);
      QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) > box->width(), name);
      QCOMPARE(box->cursorPosition(), 0);
      QCOMPARE(box->toolTip(), box->text());
    }
    QVERIFY(window.Text("statusLine").endsWith(".tlm"));
    Q_UNUSED(log);
  }

  // The paste box is white; the groups are the window's grey inside; the status words are not
  // bold; a name too long for its label is drawn narrower, whole.
  void looks() {
    Window window;
    window.Main().show();
    QCOMPARE(window.Child<QPlainTextEdit>("pasteBox")->palette().color(QPalette::Base),
             QColor(Qt::white));
    const QImage picture = window.Child<QWidget>("clientArea")->grab().toImage();
    for (const QGroupBox* group : window.Main().findChildren<QGroupBox*>()) {
      const QPoint inside = group->geometry().bottomRight() - QPoint(4, 4);
      QCOMPARE(picture.pixelColor(inside), QColor(224, 224, 224));
    }
    for (int channel : {20, 28}) QVERIFY(!window.ValueBox(channel)->font().bold());
    auto* name = window.Child<QLabel>("channelName23");
    QCOMPARE(name->text(), QStringLiteral("RegFile Wrap Cnt"));
    QVERIFY(name->toolTip().isEmpty());
    QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <
            QFontMetrics(window.Child<QLabel>("channelName16")->font())
                .horizontalAdvance(name->text()));
  }
};

QTEST_MAIN(TestChartWindow)
#include "test_chart_window.moc"
