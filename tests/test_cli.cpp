// The real vantix-tlm binary on real files in temporary folders.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

Run RunTool(const QStringList& arguments) {
  QProcess process;
  process.start(VANTIX_TLM_BINARY, arguments);
  process.waitForFinished(60000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

const QByteArray Header =
    "frame,bus_time,page,Solar Panel 1 [mA],Solar Panel 2 [mA],Solar Panel 3 [mA],"
    "Solar Panel 4 [mA],Solar Panel 1 [C],Solar Panel 2 [C],Solar Panel 3 [C],Solar Panel 4 [C],"
    "Bus Pow Port Stat,Startup Counter,SC to Ground ID,PL1 CurrentPhase,PL1 Temp [C],PL2 Temp [C],"
    "MHX Current [mA],MHX Voltage [V],Battery Voltage [V],COMM Voltage [V],Sensors Voltage [V],"
    "Bus Voltage [V],Power Mngmt,Payload Curr [mA],Bus Data Page,RegFile Wrap Cnt,"
    "PL1 Health Data,PL1 Science Data,PL2 Health Data,PL2 Science Data,Battery Charge\n";

const QByteArray Marker = "vantix.sat    ";

}  // namespace

class TestCli : public QObject {
  Q_OBJECT

 private slots:
  // tests/data/awkward-lines.log holds, in order: a comment; the page-0 example after a time;
  // the page-1 example in lower case with trailing bytes; an empty line; non-hex digits; a frame
  // cut after 25 characters; two markers in one line; a marker in capitals; a marker with three
  // blanks; a line ended by a lone CR (page 5); a page-3 frame; a lone LF inside a line (one frame
  // only); a last line without line end. The rows were worked out by hand from the frame layout.
  void awkwardLinesGiveExactRows() {
    const QByteArray expected = Header +
        "1,1234567,0,93.32,,,,18.31584282,,,,63,,,,17.1658927,,,,8.16,,,,2,,,,4660,,,,2\n"
        "2,1234567,1,,94.28,,,,17.90706175,,,,63,,,,17.0164924,,,,8.82,,,,1.7562,,,,4660,,,\n"
        "3,0,2,,,98.73,,,,-15.16150451,,,,0,,,,2.54,,,,-0.07,,,,0,,,,0,,\n"
        "4,0,0,363.3472,,,,-14.92415718,,,,0,,,,-15.0241073,,,,-0.03,,,,0,,,,0,,,,0\n"
        "5,0,10,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
        "6,16,5,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
        "7,32,3,,,,99.22,,,,-14.22517504,,,,0,,,,-0.7,,,,0,,,,0,,,,0,\n"
        "8,48,1,,38551.712,,,,-15.27293825,,,,10,,,,-15.2895076,,,,-0.6456,,,,0.06,,,,2,,,\n"
        "9,197121,0,-1.76,,,,-14.92415718,,,,0,,,,-15.0241073,,,,-0.03,,,,0,,,,0,,,,0\n";
    const QString log = VANTIX_TEST_DATA_DIR "/awkward-lines.log";
    const QByteArray before = ReadAll(log);

    const Run toStdout = RunTool({"csv", log});
    QCOMPARE(toStdout.exitCode, 0);
    QCOMPARE(toStdout.out, expected);
    QVERIFY(toStdout.err.isEmpty());

    QTemporaryDir dir;
    const QString out = dir.filePath("awkward.csv");
    const Run toFile = RunTool({"csv", "-o", out, log});
    QCOMPARE(toFile.exitCode, 0);
    QCOMPARE(ReadAll(out), expected);
    QCOMPARE(ReadAll(log), before);
  }

  void streamsPastTheWindowLimitAndLongLines() {
    QTemporaryDir dir;
    const QString log = dir.filePath("long.txt");
    QByteArray bytes = QByteArray(3'000'000, 'x') + "\r\n";                 // no marker
    bytes += QByteArray(70'000, 'y') + Marker + "0100000100\r\n";           // marker far in
    for (int i = 0; i < 1500; ++i) bytes += "t " + Marker + "0200000200\r\n";  // beyond 999
    WriteAll(log, bytes);
    const Run run = RunTool({"csv", log});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> rows = run.out.split('\n');
    QCOMPARE(rows.size(), 1 + 1501 + 1);  // header, rows, the empty piece after the last "\n"
    QVERIFY(rows[1].startsWith("1,1,1,,0.16,"));
    QVERIFY(rows[1501].startsWith("1501,2,2,,,3.35,"));
  }

  void exampleLogDecodesEveryFrameLine() {
    const QString log = VANTIX_EXAMPLES_DIR "/sample-beacon.txt";
    const QByteArray bytes = ReadAll(log);
    QVERIFY(!bytes.isEmpty());
    const Run run = RunTool({"csv", log});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.count('\n'), 1 + bytes.count(Marker));
  }

  void failuresNameThePathAndLeaveNoOutput_data() {
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing log") << "missing.txt" << "out.csv" << "missing.txt"
                                 << "No such file or directory";
    QTest::newRow("folder as log") << "folder" << "out.csv" << "folder" << "Is a directory";
    QTest::newRow("output folder missing") << "log.txt" << "no/out.csv" << "no/out.csv"
                                           << "No such file or directory";
    QTest::newRow("output onto a folder") << "log.txt" << "folder" << "folder"
                                          << "Is a directory";
    QTest::newRow("output onto the log") << "log.txt" << "log.txt" << "log.txt"
                                         << "is the log itself";
  }
  void failuresNameThePathAndLeaveNoOutput() {
    QFETCH(QString, log);
    QFETCH(QString, out);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QByteArray logBytes = Marker + "87D61200640058023F4402BC0202023412\r\n";
    WriteAll(dir.filePath("log.txt"), logBytes);
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const QDateTime logTime = QFileInfo(dir.filePath("log.txt")).lastModified();

    const Run run = RunTool({"csv", dir.filePath(log), "-o", dir.filePath(out)});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.contains(dir.filePath(named).toUtf8()), run.err.constData());
    QVERIFY2(run.err.contains(reason.toUtf8()), run.err.constData());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"});
    QCOMPARE(ReadAll(dir.filePath("log.txt")), logBytes);
    QCOMPARE(QFileInfo(dir.filePath("log.txt")).lastModified(), logTime);
  }

  void usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"convert", "log.txt"};
    QTest::newRow("no log") << QStringList{"csv"};
    QTest::newRow("two logs") << QStringList{"csv", "a.txt", "b.txt"};
    QTest::newRow("-o without a name") << QStringList{"csv", "a.txt", "-o"};
    QTest::newRow("unknown option") << QStringList{"csv", "--fast", "a.txt"};
  }
  void usageErrors() {
    QFETCH(QStringList, arguments);
    const Run run = RunTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains("Usage: vantix-tlm"));
    QVERIFY(run.out.isEmpty());
  }

  void helpAndVersion() {
    const Run help = RunTool({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith("Usage: vantix-tlm csv LOG [-o OUT]"));
    const Run version = RunTool({"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith("vantix-tlm 1."));
  }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
