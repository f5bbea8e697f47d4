// Hostile logs through both programs: binary bytes, a line of 50 MB, an empty file. Each ends in a
// correct result without a message, and the log is never changed, not even its time. (A folder
// chosen as the log, a log far beyond one load and outputs into folders that are not there are
// rows of the window's and the command line's own tables.)

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "app/desktop.h"
#include "app/main_window.h"
#include "core/channels.h"
#include "test_support.h"

namespace {

using test_support::Marker;
const QByteArray ExampleFrame = test_support::ExampleFrame;

using test_support::Run;
using test_support::Snapshot;

Run RunTool(const QStringList& arguments) {
  return test_support::RunProgram(VANTIX_TLM_BINARY, arguments);
}

QByteArray BinaryBytesAroundFrames() {
  QByteArray bytes;
  for (int i = 0; i < 4096; ++i) bytes.append(static_cast<char>((i * 37) % 256));  // NULs too
  bytes += "\r" + ExampleFrame + QByteArray(3, '\0') + "\r\n";
  bytes += QByteArray(1000, '\0') + "\r" + Marker + "0000000264\r";
  return bytes;
}

}  // namespace

class TestHostile : public QObject {
  Q_OBJECT

  QStringList messages_;
  QTemporaryDir userSettings_;

 private slots:
  void initTestCase() {
    // The tester's own settings file stays out, and so does the list of recent logs, which the
    // logs opened here would join: the configuration folders are the test's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userSettings_.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(userSettings_.path()));
    app::TheDesktop().ShowMessage = [this](QWidget*, QMessageBox::Icon, const QString& title,
                                           const QString& text) {
      messages_ << title + ": " + text;
    };
  }
  void init() { messages_.clear(); }

  void hostileLogsLoadAndStayUntouched_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QByteArray>("firstLine");  // the first frame's Line, from its marker on
    QTest::newRow("binary bytes and NULs around frames")
        << BinaryBytesAroundFrames() << 2 << ExampleFrame + QByteArray(3, '\0');
    QTest::newRow("one line of 50 MB ending in a frame")
        << QByteArray(50'000'000, 'x') + ExampleFrame + "FF" << 1 << ExampleFrame + "FF";
    QTest::newRow("an empty file") << QByteArray() << 0 << QByteArray();
    // Logs as other programs write them: every line end and encoding reads alike.
    QTest::newRow("LF line ends, as Unix tools write them")
        << "# received\n" + ExampleFrame + "\n" + Marker + "0000000264\n"
        << 2 << ExampleFrame;
    QByteArray utf16 = "\xFF\xFE";
    for (const char c : "# received\r\n" + ExampleFrame + "\r\n") utf16 += QByteArray{} + c + '\0';
    QTest::newRow("UTF-16 with a byte-order mark, as Windows editors save it")
        << utf16 << 1 << ExampleFrame;
    QTest::newRow("a UTF-8 byte-order mark") << "\xEF\xBB\xBF" + ExampleFrame << 1 << ExampleFrame;
    // The window keeps the first 64 KiB of a frame line; the command line streams it whole.
    QTest::newRow("a frame line of 20 MB")
        << ExampleFrame + QByteArray(20'000'000, 'y') << 1
        << (ExampleFrame + QByteArray(20'000'000, 'y')).left(65536);
  }
  void hostileLogsLoadAndStayUntouched() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, frames);
    QFETCH(QByteArray, firstLine);
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.kss");
    QVERIFY(test_support::WriteAll(log, bytes));
    // An older time, so that a write in this same second would still show.
    QFile touched(log);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                QFileDevice::FileModificationTime));
    touched.close();
    const Snapshot before(log);

    QTemporaryDir programFolder;
    app::MainWindow window(programFolder.path());
    window.OpenChosenLogFile(log);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Log().Loading(), 20000);  // it loads on a worker thread
    QVERIFY(messages_.isEmpty());
    QCOMPARE(window.Frames().Count(), frames);
    QCOMPARE(window.findChild<QLineEdit*>("frameCounter")->text(),
             frames > 0 ? QString("#1 / %1").arg(frames) : QString("#0 / 0"));
    if (frames > 0) {
      QCOMPARE(QByteArray::fromStdString(window.Frames().Frame(1).Line), firstLine);
      QCOMPARE(window.findChild<QLineEdit*>("valueBox0")->text(), QStringLiteral("93.32"));
    }

    const Run csv = RunTool({"csv", log});
    QCOMPARE(csv.exitCode, 0);
    QCOMPARE(csv.out.count('\n'), 1 + frames);  // the heading and a row per frame
    if (frames > 0) QVERIFY(csv.out.contains("\n" + QByteArray(test_support::ExampleCsvRow)));
    const Run report = RunTool({"report", log, "-o", dir.filePath("out.tlm")});
    QCOMPARE(report.exitCode, 0);
    QVERIFY(before.Unchanged());
  }
};

QTEST_MAIN(TestHostile)
#include "test_hostile.moc"
