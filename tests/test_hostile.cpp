// Hostile inputs for the window and the command line: binary bytes, a line of 50 MB, a log far
// beyond one load, an empty file, a folder, output into a folder that is not there. Each ends
// with a clear message or a correct result, and the log is never changed, not even its time.

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/desktop.h"
#include "app/frame_sources.h"
#include "app/main_window.h"
#include "core/channels.h"
#include "test_support.h"

namespace {

const QByteArray Marker = "vantix.sat    ";
const QByteArray Page0Frame = Marker + "87D61200640058023F4402BC0202023412";

using test_support::Run;
using test_support::Snapshot;

QString WriteLog(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  test_support::WriteAll(path, bytes);
  // An older time, so that a write in this same second would still show.
  QFile touched(path);
  if (touched.open(QIODevice::ReadWrite)) {
    touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                        QFileDevice::FileModificationTime);
  }
  return path;
}

Run RunTool(const QStringList& arguments) {
  return test_support::RunProgram(VANTIX_TLM_BINARY, arguments);
}

}  // namespace

class TestHostile : public QObject {
  Q_OBJECT

  QStringList messages_;

 private slots:
  void initTestCase() {
    app::TheDesktop().ShowMessage = [this](QWidget*, QMessageBox::Icon, const QString& title,
                                           const QString& text) {
      messages_ << title + ": " + text;
    };
  }
  void init() { messages_.clear(); }

  void binaryBytesAroundFrames() {
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i) bytes.append(static_cast<char>((i * 37) % 256));  // NULs too
    bytes += "\r" + Page0Frame + QByteArray(3, '\0') + "\r\n";
    bytes += QByteArray(1000, '\0') + "\r" + Marker + "0000000264\r";
    const QString log = WriteLog(dir, "binary.kss", bytes);
    const Snapshot before(log);

    app::Form1 form;
    form.OpenChosenLogFile(log);
    QVERIFY(messages_.isEmpty());
    QCOMPARE(form.Frames().Count(), 2);
    QCOMPARE(QByteArray::fromStdString(form.Frames().Frame(1).Line),
             Page0Frame + QByteArray(3, '\0'));
    QCOMPARE(form.Text1[0]->text(), QStringLiteral("93.32"));

    const Run csv = RunTool({"csv", log});
    QCOMPARE(csv.exitCode, 0);
    QCOMPARE(csv.out.count('\n'), 3);
    QVERIFY(before.Unchanged());
  }

  void aSingleLineOf50Megabytes() {
    QTemporaryDir dir;
    const QByteArray line = QByteArray(50'000'000, 'x') + Page0Frame + "FF";
    const QString log = WriteLog(dir, "long.kss", line);
    const Snapshot before(log);

    app::Form1 form;
    form.OpenChosenLogFile(log);
    QCOMPARE(form.Frames().Count(), 1);
    QCOMPARE(QByteArray::fromStdString(form.Frames().Frame(1).Line), Page0Frame + "FF");
    QCOMPARE(form.Text2->text(), QStringLiteral("#1 / 1"));

    const Run csv = RunTool({"csv", log});
    QCOMPARE(csv.exitCode, 0);
    QVERIFY(
        csv.out.endsWith("\n1,1234567,0,93.32,,,,18.31584282,,,,63,,,,17.1658927,,,,8.16,,,,"
                         "2,,,,4660,,,,2\n"));
    const Run report = RunTool({"report", log, "-o", dir.filePath("long.tlm")});
    QCOMPARE(report.exitCode, 0);
    QVERIFY(before.Unchanged());
  }

  void aLogOf100000FramesInTheWindow() {
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < 100'000; ++i) bytes += "12:00 " + Page0Frame + "\r\n";
    const QString log = WriteLog(dir, "beacon.kss", bytes);
    const Snapshot before(log);

    app::Form1 form;
    QElapsedTimer timer;
    timer.start();
    form.OpenChosenLogFile(log);
    qInfo("Opening 100,000 frame lines (999 loaded, report on) took %lld ms", timer.elapsed());
    QCOMPARE(form.Frames().Count(), 999);
    QCOMPARE(form.HScroll1->maximum(), 999);
    QCOMPARE(form.Text4->text(), "99001 frame lines of " + log +
                                     " were not loaded: one load holds at most 999 frames.");
    QVERIFY(messages_.isEmpty());
    QVERIFY(before.Unchanged());
  }

  void anEmptyFileAndAFolder() {
    QTemporaryDir dir;
    const QString empty = WriteLog(dir, "empty.kss", {});
    const Snapshot before(empty);
    app::Form1 form;
    form.OpenChosenLogFile(empty);
    QVERIFY(messages_.isEmpty());
    QCOMPARE(form.Text2->text(), QStringLiteral("#0 / 0"));
    form.OpenChosenLogFile(dir.path());
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].contains(dir.path() + " cannot be read: Is a directory"));
    QCOMPARE(RunTool({"csv", empty}).out.count('\n'), 1);  // the heading only
    QCOMPARE(RunTool({"csv", dir.path()}).exitCode, 1);
    QVERIFY(before.Unchanged());
  }

  void outputIntoAFolderThatIsNotThere() {
    QTemporaryDir dir;
    const QString log = WriteLog(dir, "beacon.kss", Page0Frame + "\r\n");
    const Snapshot before(log);
    const Run report = RunTool({"report", log, "-o", dir.filePath("missing/beacon.tlm")});
    QCOMPARE(report.exitCode, 1);
    QVERIFY(report.err.contains(dir.filePath("missing/beacon.tlm").toUtf8() +
                                ": No such file or directory"));

    app::Form1 form;
    form.OpenChosenLogFile(log);
    form.Paths().ImagePath = dir.filePath("missing").toStdString() + "/";
    form.Command1->click();
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].contains(dir.filePath("missing/vantix_beacon.bmp") + " cannot be saved"));
    QVERIFY(before.Unchanged());
  }
};

QTEST_MAIN(TestHostile)
#include "test_hostile.moc"
