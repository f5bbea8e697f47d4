// The main window, offscreen: start-up, loading, browsing, the hold mode, the paste box, the
// chart and its selectors.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/about_window.h"
#include "app/channel_chart.h"
#include "app/desktop.h"
#include "app/frame_sources.h"
#include "app/frame_view.h"
#include "app/main_window.h"
#include "core/channels.h"
#include "core/screenshot_names.h"

using app::Form1;

namespace {

// The fixture log, copied into a folder of its own: loading it writes its report beside it.
QString BrowseLogCopy() {
  static QTemporaryDir folder;
  const QString copy = folder.filePath("browse.log");
  if (!QFileInfo::exists(copy)) QFile::copy(VANTIX_TEST_DATA_DIR "/browse.log", copy);
  return copy;
}
const QString BrowseLog = BrowseLogCopy();
const QString Marker = QStringLiteral("vantix.sat    ");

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

QStringList ValueTexts(const Form1& form) {
  QStringList texts;
  for (QLineEdit* box : form.Text1) texts << box->text();
  return texts;
}

// The value-box texts as "channel=text" for every box that is not empty.
QStringList Shown(const Form1& form) {
  QStringList shown;
  for (int i = 0; i < core::ChannelCount; ++i) {
    const QString text = form.Text1[static_cast<std::size_t>(i)]->text();
    if (!text.isEmpty()) shown << QString::number(i) + "=" + text;
  }
  return shown;
}

void Browse(Form1& form, int position) { form.HScroll1->setValue(position); }

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A stand-in converter on the PATH that writes its arguments, one per line, beside itself.
struct FakeConverter {
  QTemporaryDir dir;
  QByteArray oldPath = qgetenv("PATH");

  explicit FakeConverter(bool installed = true) {
    if (installed) {
      const QString script = dir.filePath("nconvert");
      WriteFile(script,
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

QList<app::Form2*> InfoWindows() {
  QList<app::Form2*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* info = qobject_cast<app::Form2*>(widget); info && info->isVisible()) {
      windows << info;
    }
  }
  return windows;
}

}  // namespace

class TestWindow : public QObject {
  Q_OBJECT

  FakeDesktop desktop_;

 private slots:
  void init() {
    desktop_.openedUrls.clear();
    desktop_.messages.clear();
    desktop_.chosenFile.clear();
  }

  void startUpState() {
    Form1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("VANTIX Telemetry Decoder"));
    QCOMPARE(form.ClientArea->size(), QSize(856, 654));
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    for (int i = 0; i < core::ChannelCount; ++i) {
      const auto index = static_cast<std::size_t>(i);
      QCOMPARE(form.Label1[index]->text().size(), i == 20 ? 12 : 17);
      QCOMPARE(form.Label2[index]->text(), QString::fromLatin1(core::Channels[index].Unit));
      QVERIFY(!form.Option1[index]->isChecked());
      QVERIFY(!form.Option1[index]->autoExclusive());
      QVERIFY(form.Text1[index]->text().isEmpty());
    }
    QVERIFY(form.MnuShowAll->isChecked());
    QVERIFY(form.WriteTLMFile->isChecked());
    QVERIFY(!form.Command1->isHidden());
    QVERIFY(form.Picture2->isHidden());
    QCOMPARE(form.HScroll1->maximum(), 32767);
    QVERIFY(!form.HScroll1->hasTracking());
    QVERIFY(form.Text2->text().isEmpty());
    QVERIFY(form.Frame1->title().isEmpty());
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    QCOMPARE(form.Paths().ImagePath, folder + "/");
  }

  void layoutPlacesTheOddControls() {
    Form1 form;
    QCOMPARE(form.Text5->geometry(), QRect(8, 8, 841, 65));
    QCOMPARE(form.Text1[20]->geometry(), QRect(112, 24, 97, 19));
    QCOMPARE(form.Label1[13]->width(), 81);
    QCOMPARE(form.Label2[21]->geometry().topLeft(), QPoint(176, 64));  // above its row
    QCOMPARE(form.Label2[21]->parentWidget(), form.Text1[21]->parentWidget());
    // The units of 20 and 28 lie on the window outside the client area, never seen.
    QCOMPARE(form.Label2[20]->parentWidget(), form.ClientArea);
    QVERIFY(!form.ClientArea->rect().intersects(form.Label2[20]->geometry()));
    QVERIFY(!form.ClientArea->rect().intersects(form.Label2[28]->geometry()));
    QCOMPARE(form.MSChart1->toolTip(), QStringLiteral("graphical value"));
    QCOMPARE(form.HScroll1->geometry(), QRect(776, 624, 73, 25));
  }

  void logLoadedAndBrowsed() {
    Form1 form;
    form.OpenChosenLogFile(BrowseLog);
    QCOMPARE(form.Frames().Count(), 6);
    QCOMPARE(form.Frames().LogPath(), BrowseLog.toStdString());
    QCOMPARE(form.Text2->text(), QStringLiteral("#1 / 6"));
    QCOMPARE(form.HScroll1->minimum(), 1);
    QCOMPARE(form.HScroll1->maximum(), 6);
    QCOMPARE(form.Text3[1]->text(), Marker + "87D61200640058023F4402BC0202023412");
    QCOMPARE(form.Text3[0]->text(), QStringLiteral("1234567 sec   [14d 06:56:07]"));
    QCOMPARE(Shown(form), (QStringList{"0=93.32", "4=18.32", "8=63", "12=17.17", "16=8.16",
                                       "20=REL TIME MODE", "24=4660", "28=DISCHARGING >7.5V"}));
    Browse(form, 3);
    QCOMPARE(form.Text2->text(), QStringLiteral("#3 / 6"));
    QCOMPARE(form.Text3[0]->text(), QStringLiteral("0 sec   [00d 00:00:00]"));
    QVERIFY(Shown(form).contains("14=1302.14"));
  }

  void holdModeKeepsOrEmptiesAbsentChannels() {
    Form1 form;
    form.OpenChosenLogFile(BrowseLog);  // frame 1, page 0, is on show
    const QStringList page0 = ValueTexts(form);
    Browse(form, 3);  // page 2 with "Show all Values" on: the page-0 boxes keep their texts
    QStringList expected = page0;
    for (int i : {2, 6, 10, 14, 18, 22, 26}) expected[i] = ValueTexts(form)[i];
    expected[20] = expected[28] = QString();  // NotInPage empties the status boxes
    QCOMPARE(ValueTexts(form), expected);

    form.MnuShowAll->trigger();  // the mode changes, no box does
    QVERIFY(!form.MnuShowAll->isChecked());
    QCOMPARE(ValueTexts(form), expected);
    Browse(form, 2);  // page 1 with the mark cleared: only its own channels
    QCOMPARE(Shown(form), (QStringList{"1=94.28", "5=17.91", "9=63", "13=17.02", "17=8.82",
                                       "21=1.76", "25=4660"}));
  }

  void statusValuesAndReadingsOfOne() {
    Form1 form;
    form.MnuShowAll->trigger();
    form.OpenChosenLogFile(BrowseLog);
    Browse(form, 4);  // power state 7 has no text: its number; charge state 4 has one
    QVERIFY(Shown(form).contains("20=7"));
    QVERIFY(Shown(form).contains("28=DISCHARGING <7.3V"));
    Browse(form, 5);  // a calibrated value of exactly 1.0 is a reading
    QVERIFY(Shown(form).contains("15=1.00"));
    Browse(form, 6);  // raw readings of 1 are readings too
    QCOMPARE(Shown(form), (QStringList{"0=-1.76", "4=-14.92", "8=1", "12=-15.02", "16=-0.03",
                                       "20=DUTY CYCLE", "24=1", "28=CHARGING"}));
  }

  void browserIgnoresPositionsBeyondTheLoad() {
    Form1 form;
    Browse(form, 500);  // before any load
    QVERIFY(form.Text2->text().isEmpty());
    form.OpenChosenLogFile(BrowseLog);
    app::OnFrameBrowserChanged(form, 7);
    QCOMPARE(form.Text2->text(), QStringLiteral("#1 / 6"));
    app::OnFrameBrowserChanged(form, 0);
    QCOMPARE(form.Text2->text(), QStringLiteral("#1 / 6"));
  }

  void droppedFileIsOpenedAsIfChosen() {
    Form1 form;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(BrowseLog)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
    QCOMPARE(form.Frames().Count(), 6);
    QCOMPARE(form.Frames().LogPath(), BrowseLog.toStdString());
    QCOMPARE(form.Text2->text(), QStringLiteral("#1 / 6"));
  }

  void counterNamesTheFrameOnShowAfterALoad() {
    Form1 form;
    form.OpenChosenLogFile(BrowseLog);
    Browse(form, 5);
    form.OpenChosenLogFile(BrowseLog);
    QCOMPARE(form.Text2->text(), QStringLiteral("#1 / 6"));
    QCOMPARE(form.HScroll1->value(), 1);
  }

  void loadWithoutFramesShowsNoOldFrame() {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.txt");
    WriteFile(empty, "no frames here\r\n");
    Form1 form;
    form.MnuShowAll->trigger();
    form.OpenChosenLogFile(BrowseLog);
    form.OpenChosenLogFile(empty);
    QVERIFY(desktop_.messages.isEmpty());
    QCOMPARE(form.Frames().Count(), 0);
    QCOMPARE(form.Text2->text(), QStringLiteral("#0 / 0"));
    QVERIFY(form.Text3[0]->text().isEmpty());
    QVERIFY(form.Text3[1]->text().isEmpty());
    QVERIFY(Shown(form).isEmpty());
  }

  void unreadableLogChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.txt"
                             << "No such file or directory";
    QTest::newRow("folder") << "."
                            << "Is a directory";
  }
  void unreadableLogChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    Form1 form;
    form.OpenChosenLogFile(BrowseLog);
    Browse(form, 2);
    const QStringList before = ValueTexts(form);
    const QString path = dir.filePath(name);
    desktop_.chosenFile = path;
    form.MenuTextFileOpen->trigger();
    QCOMPARE(desktop_.messages.size(), 1);
    QVERIFY(desktop_.messages[0].contains(path));
    QVERIFY(desktop_.messages[0].contains(reason));
    QCOMPARE(form.Frames().Count(), 6);
    QCOMPARE(form.Frames().LogPath(), BrowseLog.toStdString());
    QCOMPARE(ValueTexts(form), before);
    QCOMPARE(form.Text2->text(), QStringLiteral("#2 / 6"));
  }

  void cancelledDialogChangesNothing() {
    Form1 form;
    form.OpenChosenLogFile(BrowseLog);
    const QStringList before = ValueTexts(form);
    form.MenuTextFileOpen->trigger();  // the dialog answers "" : cancelled
    QCOMPARE(form.Frames().Count(), 6);
    QCOMPARE(form.Frames().LogPath(), BrowseLog.toStdString());
    QVERIFY(core::IsPresent(form.Frames().Frame(1).Values[0]));
    QCOMPARE(ValueTexts(form), before);
  }

  void moreThan999FramesAreCountedInTheStatusLine() {
    QTemporaryDir dir;
    const QString log = dir.filePath("big.txt");
    QByteArray bytes;
    for (int i = 0; i < 1003; ++i) bytes += (Marker + "0100000100\r\n").toLatin1();
    WriteFile(log, bytes);
    Form1 form;
    form.OpenChosenLogFile(log);
    QCOMPARE(form.Frames().Count(), 999);
    QCOMPARE(form.HScroll1->maximum(), 999);
    QCOMPARE(form.Text4->text(),
             QStringLiteral("4 frame lines of %1 were not loaded: one load holds at most 999 "
                            "frames.")
                 .arg(log));
  }

  void pasteBoxDecodesAfterEveryChange() {
    Form1 form;
    form.MnuShowAll->trigger();
    const QString frame = Marker + "87D61200640058023F4402BC0202023412";
    QTest::keyClicks(form.Text5, frame.left(23));  // a growing frame, cut inside byte 4
    QCOMPARE(form.Frames().Count(), 1);
    QCOMPARE(form.Text3[1]->text(), frame.left(23));
    QCOMPARE(Shown(form), (QStringList{"0=3.94", "4=-14.92", "8=0", "12=-15.02", "16=-0.03",
                                       "20=DISABLED", "24=0", "28=CHARGING"}));
    QTest::keyClicks(form.Text5, frame.mid(23));
    QCOMPARE(Shown(form).first(), QStringLiteral("0=93.32"));
    // A second line; Enter ends a line as CR LF does, and a last empty line holds no frame.
    QTest::keyClick(form.Text5, Qt::Key_Return);
    QCOMPARE(form.Frames().Count(), 1);
    QTest::keyClicks(form.Text5, Marker + "0000000264");
    QCOMPARE(form.Frames().Count(), 2);
    QCOMPARE(form.Text2->text(), QStringLiteral("#1 / 2"));
    QVERIFY(form.Text4->text().isEmpty());
  }

  void pastedFrameCarriesOnlyItsOwnValues() {
    Form1 form;
    form.OpenChosenLogFile(BrowseLog);  // slot 1 holds a page-0 frame
    form.MnuShowAll->trigger();
    form.Text5->setPlainText(Marker + "87D61201640058023F4402BC0202023412");  // page 1
    QCOMPARE(form.Frames().LogPath(), BrowseLog.toStdString());  // pasting leaves it alone
    QVERIFY(!core::IsPresent(form.Frames().Frame(1).Values[0]));
    QCOMPARE(Shown(form).size(), 7);
  }

  void chartFollowsSelectorsAndLoads() {
    Form1 form;
    form.Option1[16]->click();  // no frames: only the highlight changes
    QVERIFY(form.Frame1->title().isEmpty());
    QCOMPARE(form.Text1[16]->palette().color(QPalette::Base), QColor(255, 255, 192));

    form.OpenChosenLogFile(BrowseLog);  // charts channel 1, the highlight stays on 16
    QCOMPARE(form.Frame1->title(), QStringLiteral("Solar Panel 2    [mA]"));
    QCOMPARE(form.MSChart1->RowCount(), 1);
    QVERIFY(form.Option1[16]->isChecked());

    form.Option1[9]->click();
    QCOMPARE(form.Frame1->title(), QStringLiteral("Startup Counter  []"));
    QVERIFY(!form.Option1[16]->isChecked());
    QCOMPARE(form.Text1[16]->palette().color(QPalette::Base), QColor(Qt::white));
    form.Option1[9]->click();  // a second click keeps the selection
    QVERIFY(form.Option1[9]->isChecked());

    form.Option1[28]->click();  // status channel over mixed pages: -0.001 for pages 1 to 3
    QCOMPARE(form.MSChart1->RowCount(), 6);
    QCOMPARE(form.MSChart1->PointDescription(2), QStringLiteral("Row 2, frame 2: -0.001"));
    QCOMPARE(form.MSChart1->PointDescription(4), QStringLiteral("Row 4, frame 4: 4"));

    form.Option1[15]->click();  // carried by one frame only: row 1 is frame 5
    QCOMPARE(form.MSChart1->PointDescription(1), QStringLiteral("Row 1, frame 5: 1 V"));
  }

  void reportOfTheWindowEqualsTheCommandLine() {
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.2013.kss");
    QVERIFY(QFile::copy(VANTIX_TEST_DATA_DIR "/awkward-lines.log", log));
    Form1 form;
    form.OpenChosenLogFile(log);
    const QString report = dir.filePath("beacon.tlm");
    QCOMPARE(form.Text4->text(), "9 frames saved to " + report);
    QFile written(report);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines[0].size(), 61);  // 60 characters and the CR
    QVERIFY(lines[0].startsWith("VANTIX Telemetry Decoder "));
    const QByteArray firstBlock =
        "vantix.sat    87D61200640058023F4402BC0202023412\r\n"
        "BusTime           : 1234567 sec   [14d 06:56:07]\r\n"
        "\r\n"
        "Solar Panel 1     : 93.32 mA\r\n"
        "Solar Panel 1     : 18.31584282 C\r\n"
        "Bus Pow Port Stat : 63 \r\n"
        "PL1 Temp          : 17.1658927 C\r\n"
        "Battery Voltage   : 8.16 V\r\n"
        "Power Mngmt  : 2 \r\n"
        "\r\n"
        "----------------------------------------------------------------\r\n"
        "\r\n";
    QVERIFY(bytes.contains("============================================================\r\n\r\n" +
                           firstBlock));

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", QLocale::system().decimalPoint() == "," ? "de_DE.UTF-8" : "C");
    tool.setProcessEnvironment(environment);
    const QString fromTool = dir.filePath("tool.tlm");
    tool.start(VANTIX_TLM_BINARY, {"report", log, "-o", fromTool});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QFile toolReport(fromTool);
    QVERIFY(toolReport.open(QIODevice::ReadOnly));
    QCOMPARE(toolReport.readAll(), bytes);
  }

  void reportSwitchedOffWritesNothing() {
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.txt");
    QVERIFY(QFile::copy(BrowseLog, log));
    Form1 form;
    form.WriteTLMFile->trigger();
    form.WriteTLMFile->trigger();
    QVERIFY(form.WriteTLMFile->isChecked());  // two clicks leave the mark as it was
    form.WriteTLMFile->trigger();
    form.OpenChosenLogFile(log);
    QCOMPARE(form.Frames().Count(), 6);
    QVERIFY(!QFileInfo::exists(dir.filePath("beacon.tlm")));
    QVERIFY(form.Text4->text().isEmpty());
  }

  void reportNeverEmptiesTheLog() {
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.tlm");
    QVERIFY(QFile::copy(BrowseLog, log));
    QFile original(BrowseLog);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    Form1 form;
    form.OpenChosenLogFile(log);
    QCOMPARE(form.Frames().Count(), 6);
    QVERIFY(desktop_.messages.isEmpty());
    QCOMPARE(form.Text4->text(), log + " is the log itself; no report is written");
    QFile after(log);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"beacon.tlm"});
  }

  void reportThatCannotBeWrittenIsSaidOnce() {
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.txt");
    QVERIFY(QFile::copy(BrowseLog, log));
    QVERIFY(QDir(dir.path()).mkdir("beacon.tlm"));  // a folder where the report would go
    Form1 form;
    form.OpenChosenLogFile(log);
    QCOMPARE(form.Frames().Count(), 6);  // the load goes on
    QCOMPARE(desktop_.messages.size(), 1);
    QVERIFY(desktop_.messages[0].contains(dir.filePath("beacon.tlm")));
    QVERIFY(desktop_.messages[0].contains("Is a directory"));
    QVERIFY(!form.Text4->text().contains("saved"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"beacon.txt"});
  }

  void chartZoomReturnsToTheFullView() {
    Form1 form;
    form.show();
    form.OpenChosenLogFile(BrowseLog);
    QChart* chart = form.MSChart1->chart();
    QCOMPARE(form.MSChart1->rubberBand(), QChartView::RectangleRubberBand);
    chart->zoomIn();
    QVERIFY(chart->isZoomed());
    QTest::mouseDClick(form.MSChart1->viewport(), Qt::LeftButton);
    QVERIFY(!chart->isZoomed());
    chart->zoomIn();
    chart->zoomIn();
    QTest::mouseClick(form.MSChart1->viewport(), Qt::RightButton);
    QVERIFY(!chart->isZoomed());
  }

  void captureSavesTheBitmapAndStartsTheConverter() {
    FakeConverter converter;
    QTemporaryDir images;
    QVERIFY(QDir(images.path()).mkdir("my shots"));
    Form1 form;
    form.show();
    form.Paths().ImagePath = images.filePath("my shots").toStdString() + "/";
    form.Frames().SetLogPath("/logs/vantix_beacon.kss");
    form.Command1->click();
    const QString bitmap = images.filePath("my shots/vantix_beacon.bmp");
    QVERIFY(desktop_.messages.isEmpty());
    QCOMPARE(QImage(bitmap).size(), QSize(856, 654));
    QCOMPARE(form.Text4->text(), bitmap + " saved");
    QCOMPARE(form.Label3->text(),
             images.filePath("my shots/vantix_beacon.png") + " converted and saved");
    QCOMPARE(converter.Arguments(), (QStringList{"-out", "png", "-transpcolor", "224", "224", "224",
                                                 "-colors", "256", "-quiet", "-D", bitmap}));
    QCOMPARE(form.Picture2->size(), form.ClientArea->size());
    QVERIFY(form.Picture2->isHidden());
  }

  void captureWithoutConverterSaysSo() {
    FakeConverter converter(false);
    QTemporaryDir images;
    Form1 form;
    form.Paths().ImagePath = images.path().toStdString() + "/";
    form.Command1->click();
    const QString bitmap = images.filePath("vantix_.bmp");
    QCOMPARE(desktop_.messages, QStringList{"Error: nconvert.exe not found"});
    QVERIFY(QFileInfo::exists(bitmap));  // the bitmap stays, unconverted
    QCOMPARE(form.Text4->text(), bitmap + " saved");
    QCOMPARE(form.Label3->text(), QStringLiteral("BusTime:"));
  }

  void captureRefusesToWriteOverTheLogOrIntoNowhere() {
    FakeConverter converter;
    QTemporaryDir folder;
    const QString log = folder.filePath("vantix_beacon.bmp");  // a log named like the image
    const QByteArray logBytes = (Marker + "87D61200640058023F4402BC0202023412\r\n").toLatin1();
    WriteFile(log, logBytes);
    Form1 form;
    form.OpenChosenLogFile(log);
    form.Paths().ImagePath = folder.path().toStdString() + "/";
    form.Command1->click();
    QCOMPARE(desktop_.messages.size(), 1);
    QVERIFY(desktop_.messages[0].contains("is the log file itself"));
    QFile logFile(log);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    QCOMPARE(logFile.readAll(), logBytes);

    form.Paths().ImagePath = folder.filePath("missing").toStdString() + "/";
    form.Command1->click();
    QCOMPARE(desktop_.messages.size(), 2);
    QVERIFY(desktop_.messages[1].contains(folder.filePath("missing/vantix_beacon.bmp")));
    QVERIFY(desktop_.messages[1].contains("No such file or directory"));
    QVERIFY(!form.Text4->text().endsWith(" saved"));
    QVERIFY(!QFileInfo::exists(converter.dir.filePath("args")));
  }

  void settingsFileIsReadAtStart() {
    QTemporaryDir programFolder;
    WriteFile(programFolder.filePath("conf.ini"),
              "#test\r\nSCREENSHOT=no\r\nIMAGE_PATH = /tmp/Shots/ \r\n");
    Form1 hidden(programFolder.path());
    QCOMPARE(hidden.Paths().ConfPath, programFolder.filePath("conf.ini").toStdString());
    QVERIFY(hidden.Command1->isHidden());
    QCOMPARE(hidden.Paths().ImagePath, std::string("/tmp/Shots/"));
  }

  void infoWindowIsOneAndOpensItsLinks() {
    Form1 form;
    form.MnuInfo->trigger();
    form.MnuInfo->trigger();
    QCOMPARE(InfoWindows().size(), 1);
    app::Form2* info = InfoWindows().first();
    QCOMPARE(info->windowTitle(), QStringLiteral("Info"));
    QCOMPARE(info->Label2->text(), QStringLiteral("Version 1.3    (19 Sep 2013)"));
    QCOMPARE(info->Image1->pixmap().size(), QSize(280, 210));
    QTest::mouseClick(info->Label4, Qt::LeftButton);
    QTest::mouseClick(info->Label5, Qt::LeftButton);
    QTest::mouseClick(info->Label4, Qt::LeftButton);
    QCOMPARE(desktop_.openedUrls,
             (QStringList{info->Label4->text(), "mailto:" + info->Label5->text(),
                          info->Label4->text()}));
    info->close();  // closing deletes it; "Info" then makes a new one
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(InfoWindows().isEmpty());
    form.MnuInfo->trigger();
    QCOMPARE(InfoWindows().size(), 1);
    QCOMPARE(InfoWindows().first()->Label2->text(), QStringLiteral("Version 1.3    (19 Sep 2013)"));
  }

  void linksLoseOnlyTheirBlanks() {
    app::OpenLink(QStringLiteral("  https://vantix.example.org/  "));
    QCOMPARE(desktop_.openedUrls, QStringList{"https://vantix.example.org/"});
  }

  // The real program, offscreen: opens the example log and saves a picture of its window.
  void smokeRunOfTheProgram() {
    QTemporaryDir dir;
    const QString picture = dir.filePath("window.png");
    const QString log = dir.filePath("sample-beacon.txt");
    QVERIFY(QFile::copy(VANTIX_EXAMPLES_DIR "/sample-beacon.txt", log));
    QProcess program;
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
  }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
