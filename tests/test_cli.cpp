// The real vantix-tlm binary on real files in temporary folders.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <array>
#include <clocale>
#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "core/csv_table.h"
#include "core/frame_decoder.h"
#include "core/log_file.h"
#include "core/tlm_report.h"
#include "core/version.h"
#include "test_support.h"

namespace {

using test_support::ExampleCsvRow;
using test_support::ExampleFrame;
using test_support::ExampleReportBlock;
using test_support::ReadAll;
using test_support::ReportHeader;
using test_support::ReportLines;
using test_support::Run;

Run RunTool(const QStringList& arguments, const QStringList& environment = {}) {
  return test_support::RunProgram(VANTIX_TLM_BINARY, arguments, environment);
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QVERIFY(test_support::WriteAll(path, bytes));
}

const QByteArray Header =
    "frame,bus_time,page,Solar Panel 1 [mA],Solar Panel 2 [mA],Solar Panel 3 [mA],"
    "Solar Panel 4 [mA],Solar Panel 1 [C],Solar Panel 2 [C],Solar Panel 3 [C],Solar Panel 4 [C],"
    "Bus Pow Port Stat,Startup Counter,SC to Ground ID,PL1 CurrentPhase,PL1 Temp [C],PL2 Temp [C],"
    "MHX Current [mA],MHX Voltage [V],Battery Voltage [V],COMM Voltage [V],Sensors Voltage [V],"
    "Bus Voltage [V],Power Mngmt,Payload Curr [mA],Bus Data Page,RegFile Wrap Cnt,"
    "PL1 Health Data,PL1 Science Data,PL2 Health Data,PL2 Science Data,Battery Charge\n";

using test_support::Marker;

// The names of the entries of a help's section ("Commands:", "Options:"): each command, each
// name of each option ("-o", "--output").
QStringList HelpEntries(const QByteArray& help, const QByteArray& heading) {
  const qsizetype start = help.indexOf("\n" + heading + "\n");
  if (start < 0) return {};
  const qsizetype end = help.indexOf("\n\n", start + 1);
  const QString section = QString::fromUtf8(help.mid(start, end < 0 ? -1 : end - start));
  static const QRegularExpression entry(QStringLiteral("\n  ([^ ,\n]+)(?:, ([^ ,\n]+))?"));
  QStringList names;
  for (const QRegularExpressionMatch& match : entry.globalMatch(section)) {
    names << match.captured(1);
    if (!match.captured(2).isEmpty()) names << match.captured(2);
  }
  return names;
}

const QByteArray BlockEnd = ReportLines({"", QByteArray(64, '-'), ""});

// Every entry of a folder but subfolders, hidden names and FIFOs included: nothing may hide.
QStringList EntriesIn(const QString& path) {
  return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A log of 300,000 frame lines, about 15 MB: far more than a pipe and the output buffers hold.
QByteArray LargeLog() {
  return QByteArray(Marker + "87D61200640058023F4402BC0202023412\r\n").repeated(300'000);
}

// An installed locale whose decimal separator is a comma, or an empty name when there is none.
QByteArray CommaLocale() {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  QByteArray found;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8",
                           "it_IT.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr &&
        std::string_view(std::localeconv()->decimal_point) == ",") {
      found = name;
      break;
    }
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  return found;
}

// A log of many read blocks: 60,000 frame lines of random bytes, every tenth the same again,
// among lines without a frame, a few frame lines of hundreds of kilobytes, lone CR line ends.
QByteArray ManyBlockLog() {
  std::mt19937 random(12);
  QByteArray log;
  for (int i = 0; i < 60'000; ++i) {
    if (i % 10 == 0) {
      log += "12:00:00 " + Marker + "87D61200640058023F4402BC0202023412";
    } else {
      log += Marker;
      for (int digit = 0; digit < 38; ++digit) log += "0123456789ABCDEF"[random() % 16];
    }
    if (i % 20'000 == 7) log += QByteArray(400'000, 'L');
    log += i % 7 == 0 ? "\r" : "\r\nno frame here\r\n";
  }
  return log;
}

// The CSV and the report of the log at `path` made one frame at a time by the core's own text
// functions, with "." as the decimal separator.
std::pair<QByteArray, QByteArray> OneFrameAtATime(const QString& path) {
  struct Collector final : core::FrameTextSink {
    std::string csv;
    std::string report;
    std::string text;
    std::int64_t frames = 0;
    void FramePiece(std::string_view piece) override { text.append(piece); }
    void FrameEnd() override {
      core::FrameRecord record;
      const int page = core::DecodeFrame(text, record);
      core::AppendCsvRow(csv, ++frames, record, page);
      report += text + "\r\n";
      core::AppendTlmFrameTail(report, record, page, ".");
      text.clear();
    }
  } collector;
  core::AppendCsvHeader(collector.csv);
  core::AppendTlmHeader(collector.report);
  core::LogFileReader log;
  if (log.Open(path.toStdString()) || log.ScanInto(collector)) return {};
  return {QByteArray::fromStdString(collector.csv), QByteArray::fromStdString(collector.report)};
}

}  // namespace

class TestCli : public QObject {
  Q_OBJECT

 private slots:
  // tests/data/awkward-lines.log holds, in order: a comment; the page-0 example after a time;
  // the page-1 example in lower case with trailing bytes; an empty line; non-hex digits; a frame
  // cut after 25 characters; two markers in one line; a marker in capitals; a marker with three
  // blanks; a line ended by a lone CR (page 5); a page-3 frame; a page-1 frame ended by a lone LF
  // and a page-2 frame with no digits past the page; a last line without line end. The rows were
  // worked out by hand from the frame layout.
  void awkwardLinesGiveExactRows() {
    const QByteArray expected =
        Header + ExampleCsvRow +
        "2,1234567,1,,94.28,,,,17.90706175,,,,63,,,,17.0164924,,,,8.82,,,,1.7562,,,,4660,,,\n"
        "3,0,2,,,98.73,,,,-15.16150451,,,,0,,,,2.54,,,,-0.07,,,,0,,,,0,,\n"
        "4,0,0,363.3472,,,,-14.92415718,,,,0,,,,-15.0241073,,,,-0.03,,,,0,,,,0,,,,0\n"
        "5,0,10,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
        "6,16,5,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
        "7,32,3,,,,99.22,,,,-14.22517504,,,,0,,,,-0.7,,,,0,,,,0,,,,0,\n"
        "8,48,1,,0.16,,,,-15.27293825,,,,0,,,,-15.2895076,,,,-0.7,,,,0.06,,,,0,,,\n"
        "9,64,2,,,3.35,,,,-15.16150451,,,,0,,,,2.54,,,,-0.07,,,,0,,,,0,,\n"
        "10,197121,0,-1.76,,,,-14.92415718,,,,0,,,,-15.0241073,,,,-0.03,,,,0,,,,0,,,,0\n";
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
    const QString longNamed = dir.filePath("long-named.csv");
    const Run toLongNamed = RunTool({"csv", log, "--output", longNamed});
    QCOMPARE(toLongNamed.exitCode, 0);
    QCOMPARE(ReadAll(longNamed), expected);
    QCOMPARE(ReadAll(log), before);
  }

  void streamsPastTheWindowLimitAndLongLines() {
    QTemporaryDir dir;
    const QString log = dir.filePath("long.txt");
    QByteArray bytes = QByteArray(3'000'000, 'x') + "\r\n";                    // no marker
    bytes += QByteArray(70'000, 'y') + Marker + "0100000100\r\n";              // marker far in
    for (int i = 0; i < 1500; ++i) bytes += "t " + Marker + "0200000200\r\n";  // beyond 999
    WriteAll(log, bytes);
    const Run run = RunTool({"csv", log});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> rows = run.out.split('\n');
    QCOMPARE(rows.size(), 1 + 1501 + 1);  // header, rows, the empty piece after the last "\n"
    QVERIFY(rows[1].startsWith("1,1,1,,0.16,"));
    QVERIFY(rows[1501].startsWith("1501,2,2,,,3.35,"));
  }

  // However the tool shares the work out, the rows are numbered through and both outputs are the
  // texts of the frames one at a time, in file order.
  void manyBlocksGiveTheTextsOfOneFrameAtATime() {
    QTemporaryDir dir;
    const QString log = dir.filePath("many.txt");
    WriteAll(log, ManyBlockLog());
    const auto [csv, report] = OneFrameAtATime(log);
    QCOMPARE(csv.count('\n'), 60'001);

    const Run toStdout = RunTool({"csv", log});
    QCOMPARE(toStdout.exitCode, 0);
    QVERIFY(toStdout.out == csv);  // no QCOMPARE: it would print megabytes on a mismatch
    const Run toFile = RunTool({"csv", log, "-o", dir.filePath("many.csv")});
    QCOMPARE(toFile.exitCode, 0);
    QVERIFY(ReadAll(dir.filePath("many.csv")) == csv);
    const Run reported = RunTool({"report", log}, {"LC_ALL=C"});
    QCOMPARE(reported.exitCode, 0);
    QCOMPARE(reported.out, "60000 frames saved to " + dir.filePath("many.tlm").toUtf8() + "\n");
    QVERIFY(ReadAll(dir.filePath("many.tlm")) == report);
  }

  void exampleLogDecodesEveryFrameLine() {
    const QString log = VANTIX_EXAMPLES_DIR "/sample-beacon.txt";
    const QByteArray bytes = ReadAll(log);
    QVERIFY(!bytes.isEmpty());
    const Run run = RunTool({"csv", log});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.count('\n'), 1 + bytes.count(Marker));
  }

  // A small log: a comment, the page-0 example after a time, the page-1 example in lower case with
  // trailing bytes, a page-4 frame as the last line without line end.
  void reportWritesEveryFrameBesideTheLog() {
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.2013.kss");
    const QByteArray pageOne = Marker + "87d61201640058023f4402bc0202023412 rx ok";
    const QByteArray pageFour = Marker + "01000004";
    const QByteArray logBytes = "# received frames\r\n12:00:01 " + QByteArray(ExampleFrame) +
                                "\r\n" + pageOne + "\r\n" + pageFour;
    WriteAll(log, logBytes);
    const QByteArray expected =
        ReportHeader() + ExampleReportBlock() + pageOne + "\r\n" +
        ReportLines({"BusTime           : 1234567 sec   [14d 06:56:07]", "",
                     "Solar Panel 2     : 94.28 mA", "Solar Panel 2     : 17.90706175 C",
                     "Startup Counter   : 63 ", "PL2 Temp          : 17.0164924 C",
                     "COMM Voltage      : 8.82 V", "Payload Curr      : 1.7562 mA"}) +
        BlockEnd + pageFour + "\r\n" +
        ReportLines({"BusTime           : 1 sec   [00d 00:00:01]", "", "Solar Panel 1     :  C",
                     "Bus Pow Port Stat :  ", "PL1 Temp          :  C", "Battery Voltage   :  V",
                     "Power Mngmt  : -0.001 ", "PL1 Health Data   :  "}) +
        BlockEnd;

    const QString beside = dir.filePath("beacon.tlm");
    const Run run = RunTool({"report", log}, {"LC_ALL=C"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "3 frames saved to " + beside.toUtf8() + "\n");
    QVERIFY(run.err.isEmpty());
    QCOMPARE(ReadAll(beside), expected);

    const QString out = dir.filePath("elsewhere.txt");
    const Run toOut = RunTool({"report", "-o", out, log}, {"LC_ALL=C"});
    QCOMPARE(toOut.exitCode, 0);
    QCOMPARE(toOut.out, "3 frames saved to " + out.toUtf8() + "\n");
    QCOMPARE(ReadAll(out), expected);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{"beacon.2013.kss", "beacon.tlm", "elsewhere.txt"}));
    QCOMPARE(ReadAll(log), logBytes);
  }

  // A log without a frame line is no failure, but is said on stderr: it may be the wrong file,
  // or one saved as UTF-16 without its byte-order mark.
  void aLogWithoutFramesIsWarnedAbout_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saying");
    QTest::newRow("lines without the marker")
        << QByteArray("no frame here\r\nnor here\r\n") << QByteArray();
    const QByteArray frameLine = Marker + "87D61200640058023F4402BC0202023412\r\n";
    QByteArray utf16;
    for (const char c : frameLine) utf16.append(c).append('\0');
    QTest::newRow("UTF-16 without a byte-order mark")
        << utf16 << QByteArray(": it looks like UTF-16 without a byte-order mark");
  }
  void aLogWithoutFramesIsWarnedAbout() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saying);
    QTemporaryDir dir;
    const QString log = dir.filePath("quiet.log");
    WriteAll(log, bytes);
    const QByteArray warning = "vantix-tlm: no frame line in " + log.toUtf8() + saying + "\n";
    const Run report = RunTool({"report", log});
    QCOMPARE(report.exitCode, 0);
    QCOMPARE(report.out, "0 frames saved to " + dir.filePath("quiet.tlm").toUtf8() + "\n");
    QCOMPARE(report.err, warning);
    QCOMPARE(ReadAll(dir.filePath("quiet.tlm")), ReportHeader());
    const Run csv = RunTool({"csv", log});
    QCOMPARE(csv.exitCode, 0);
    QCOMPARE(csv.out, Header);
    QCOMPARE(csv.err, warning);
  }

  // Logs as Unix tools, Windows editors and the receiving software write them: every line end
  // and encoding gives the rows of the CR LF log.
  void lineEndsAndEncodingsReadAlike_data() {
    QTest::addColumn<QByteArray>("log");
    const QList<QByteArray> lines{
        "# received", "12:00:01 " + Marker + "87D61200640058023F4402BC0202023412",
        Marker + "87d61201640058023f4402bc0202023412 rx", "", Marker + "01000004"};
    const auto utf16 = [](const QByteArray& text, bool littleEndian) {
      QByteArray bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
      for (const char c : text)
        bytes += littleEndian ? QByteArray{} + c + '\0' : QByteArray{} + '\0' + c;
      return bytes;
    };
    QTest::newRow("LF") << lines.join("\n");
    QTest::newRow("LF at the end") << lines.join("\n") + "\n";
    QTest::newRow("lone CR") << lines.join("\r");
    QTest::newRow("mixed") << lines[0] + "\n" + lines[1] + "\r" + lines[2] + "\r\n\n" + lines[4];
    QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + lines.join("\r\n");
    QTest::newRow("UTF-16 LE, CR LF") << utf16(lines.join("\r\n") + "\r\n", true);
    QTest::newRow("UTF-16 BE, LF") << utf16(lines.join("\n"), false);
    QTest::newRow("CR LF") << lines.join("\r\n");
  }
  void lineEndsAndEncodingsReadAlike() {
    QFETCH(QByteArray, log);
    QTemporaryDir dir;
    const QByteArray crLf = QByteArray(QTest::currentDataTag()) == "CR LF" ? log : QByteArray();
    WriteAll(dir.filePath("reference.log"), QByteArray("# received\r\n12:00:01 ") + Marker +
                                                "87D61200640058023F4402BC0202023412\r\n" + Marker +
                                                "87d61201640058023f4402bc0202023412 rx\r\n\r\n" +
                                                Marker + "01000004");
    WriteAll(dir.filePath("variant.log"), log);
    const Run reference = RunTool({"csv", dir.filePath("reference.log")});
    const Run variant = RunTool({"csv", dir.filePath("variant.log")});
    QCOMPARE(reference.out.count('\n'), 4);  // the heading and three frames
    QCOMPARE(variant.exitCode, 0);
    QCOMPARE(variant.out, reference.out);
    QVERIFY(variant.err.isEmpty());
    if (!crLf.isEmpty()) QCOMPARE(ReadAll(dir.filePath("reference.log")), crLf);
  }

  // Outputs that are not regular files are written into, never replaced; run with a user's
  // rights, so that a fault shows as a failure instead of a lost /dev/null.
  void outputsThatAreNotRegularFiles() {
    QTemporaryDir dir;
    QVERIFY(test_support::OpenToOthers(dir.path()));
    const QString log = dir.filePath("beacon.kss");
    WriteAll(log, Marker + "87D61200640058023F4402BC0202023412\r\n" + Marker + "01000004\r\n");
    const QByteArray csv = RunTool({"csv", log}).out;
    QCOMPARE(csv.count('\n'), 3);

    for (const char* device : {"/dev/null", "/dev/stdout", "-"}) {
      const Run run =
          test_support::RunProgramUnprivileged(VANTIX_TLM_BINARY, {"csv", log, "-o", device});
      QCOMPARE(run.exitCode, 0);
      QCOMPARE(run.out, QByteArray(device) == "/dev/null" ? QByteArray() : csv);
      QVERIFY2(run.err.isEmpty(), run.err.constData());
    }
    const Run report =
        test_support::RunProgramUnprivileged(VANTIX_TLM_BINARY, {"report", log, "-o", "/dev/null"});
    QCOMPARE(report.exitCode, 0);
    QCOMPARE(report.out, QByteArray("2 frames saved to /dev/null\n"));
    struct stat status {};
    QCOMPARE(::stat("/dev/null", &status), 0);
    QVERIFY(S_ISCHR(status.st_mode));

    // A FIFO: its reader gets the rows, and it stays a FIFO.
    const QString fifo = dir.filePath("rows.fifo");
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QVERIFY(QFile::setPermissions(fifo, QFile::permissions(fifo) | QFileDevice::WriteOther));
    QByteArray received;
    std::thread reader([&fifo, &received] { received = ReadAll(fifo); });
    const Run intoFifo =
        test_support::RunProgramUnprivileged(VANTIX_TLM_BINARY, {"csv", log, "-o", fifo});
    // Should the tool not have opened the FIFO, a writer of our own lets the reader end.
    const int unblock = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) ::close(unblock);
    reader.join();
    QCOMPARE(intoFifo.exitCode, 0);
    QCOMPARE(received, csv);
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());

    // A link: the file it points to is replaced, the link stays.
    WriteAll(dir.filePath("real.csv"), "old");
    QVERIFY(QFile::link("real.csv", dir.filePath("link.csv")));
    QCOMPARE(RunTool({"csv", log, "-o", dir.filePath("link.csv")}).exitCode, 0);
    QCOMPARE(ReadAll(dir.filePath("real.csv")), csv);
    QVERIFY(QFileInfo(dir.filePath("link.csv")).isSymLink());
    QCOMPARE(EntriesIn(dir.path()),
             (QStringList{"beacon.kss", "link.csv", "real.csv", "rows.fifo"}));
  }

  // A folder the user cannot write into: the message names the folder, where the temporary
  // file could not be made.
  void aReadOnlyFolderIsNamed() {
    QTemporaryDir dir;
    QVERIFY(test_support::OpenToOthers(dir.path()));
    const QString log = dir.filePath("beacon.kss");
    WriteAll(log, Marker + "87D61200640058023F4402BC0202023412\r\n");
    QVERIFY(QDir(dir.path()).mkdir("ro"));
    QVERIFY(QFile::setPermissions(dir.filePath("ro"),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther));
    const Run run = test_support::RunProgramUnprivileged(
        VANTIX_TLM_BINARY, {"csv", log, "-o", dir.filePath("ro/out.csv")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "vantix-tlm: " + dir.filePath("ro").toUtf8() +
                          ": cannot create a temporary file: Permission denied\n");
    QVERIFY(
        QDir(dir.filePath("ro")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  }

  // The first failed write on standard output ends the run with its reason, long before the
  // end of a large log.
  void writeFailuresEndTheRun() {
    QTemporaryDir dir;
    QVERIFY(test_support::OpenToOthers(dir.path()));
    const QString log = dir.filePath("big.kss");
    WriteAll(log, LargeLog());

    QProcess full;
    full.setStandardOutputFile("/dev/full");
    full.start(VANTIX_TLM_BINARY, {"csv", log});
    QVERIFY(full.waitForFinished(20000));
    QCOMPARE(full.exitCode(), 1);
    QCOMPARE(full.readAllStandardError(),
             QByteArray("vantix-tlm: standard output: No space left on device\n"));

    QProcess tool;
    QProcess head;
    tool.setStandardOutputProcess(&head);
    head.setStandardOutputFile(QProcess::nullDevice());
    head.start("head", {"-c", "1"});
    tool.start(VANTIX_TLM_BINARY, {"csv", log});
    QVERIFY(tool.waitForFinished(20000));
    head.waitForFinished(20000);
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(tool.readAllStandardError(), QByteArray("vantix-tlm: standard output: Broken pipe\n"));

    const Run report =
        test_support::RunProgramUnprivileged(VANTIX_TLM_BINARY, {"report", log, "-o", "/dev/full"});
    QCOMPARE(report.exitCode, 1);
    QCOMPARE(report.err, QByteArray("vantix-tlm: /dev/full: No space left on device\n"));
  }

  // A run started with standard output closed keeps it closed: the files it opens (the limits
  // file, the log) never stand in for standard output, so the first write fails with its reason.
  void aClosedStandardOutputIsNotTaken_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("csv") << QStringList{"csv"};
    QTest::newRow("stats") << QStringList{"stats"};
    QTest::newRow("check, its limits file read first") << QStringList{"check", "--limits"};
  }
  void aClosedStandardOutputIsNotTaken() {
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.kss");
    WriteAll(log, QByteArray(ExampleFrame) + "\r\n");
    const QString limits = dir.filePath("limits.csv");
    WriteAll(limits, "Startup Counter,,,1\n");
    if (arguments.contains("--limits")) arguments << limits;
    QProcess tool;
    tool.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    tool.start(VANTIX_TLM_BINARY, arguments << log);
    QVERIFY(tool.waitForFinished(20000));
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(tool.readAllStandardError(),
             QByteArray("vantix-tlm: standard output: Bad file descriptor\n"));
  }

  // A run ended by a signal, kill -9 included, leaves no temporary file, and an earlier output
  // as it was. The log is a FIFO the test feeds, so the run is surely under way when the signal
  // comes: its output is opened before the second piece of the log is read.
  void interruptedRunsLeaveNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signalNumber");
    for (const QString command : {"csv", "report"}) {
      for (const int signalNumber : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
        QTest::newRow(qPrintable(command + " " + strsignal(signalNumber)))
            << command << signalNumber;
      }
    }
  }
  void interruptedRunsLeaveNothing() {
    QFETCH(QString, command);
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.kss");
    const QString out = dir.filePath("beacon.tlm");  // the report's own path; csv writes it by -o
    QCOMPARE(::mkfifo(log.toLocal8Bit().constData(), 0600), 0);
    WriteAll(out, "earlier output");
    const int feed = ::open(log.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(feed >= 0);

    QProcess tool;
    tool.start(VANTIX_TLM_BINARY,
               command == "csv" ? QStringList{"csv", log, "-o", out} : QStringList{"report", log});
    QVERIFY(tool.waitForStarted());
    const QByteArray piece =
        QByteArray(Marker + "87D61200640058023F4402BC0202023412\r\n").repeated(500);
    for (int round = 0; round < 2; ++round) {
      QCOMPARE(::write(feed, piece.constData(), std::size_t(piece.size())), ssize_t(piece.size()));
      int waiting = 1;
      for (int tries = 0; waiting > 0 && tries < 2000; ++tries) {
        QVERIFY(::ioctl(feed, FIONREAD, &waiting) == 0);
        if (waiting > 0) QThread::msleep(5);
      }
      QCOMPARE(waiting, 0);
    }
    QCOMPARE(::kill(pid_t(tool.processId()), signalNumber), 0);
    QVERIFY(tool.waitForFinished(10000));
    ::close(feed);
    QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
    QCOMPARE(EntriesIn(dir.path()), (QStringList{"beacon.kss", "beacon.tlm"}));
    QCOMPARE(ReadAll(out), QByteArray("earlier output"));
  }

  // A kill -9 in the instant between linking a replacing output under its hidden name and
  // renaming it over the old one leaves it there; the next run for the same output clears it.
  void aKilledRunsHiddenLeftoverIsCleared() {
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.kss");
    WriteAll(log, QByteArray(ExampleFrame) + "\r\n");
    WriteAll(dir.filePath("rows.csv"), "earlier output");
    WriteAll(dir.filePath(".rows.csv.x7Qp2Z"), Header);
    WriteAll(dir.filePath(".other.csv.x7Qp2Z"), Header);
    const Run run = RunTool({"csv", log, "-o", dir.filePath("rows.csv")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(EntriesIn(dir.path()), (QStringList{".other.csv.x7Qp2Z", "beacon.kss", "rows.csv"}));
    QCOMPARE(ReadAll(dir.filePath("rows.csv")), Header + ExampleCsvRow);
  }

  // A log cut short while it is read fails the run with a message. The output is a FIFO the
  // test reads slowly, so the log is cut while the run is surely in the middle of it.
  void aLogThatShrinksWhileReadFails() {
    QTemporaryDir dir;
    const QString log = dir.filePath("big.kss");
    WriteAll(log, LargeLog());
    const QString fifo = dir.filePath("rows.fifo");
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QProcess tool;
    tool.start(VANTIX_TLM_BINARY, {"csv", log, "-o", fifo});
    const int rows = ::open(fifo.toLocal8Bit().constData(), O_RDONLY);  // waits for the tool
    QVERIFY(rows >= 0);
    std::array<char, 65536> buffer{};
    QVERIFY(::read(rows, buffer.data(), buffer.size()) > 0);
    QVERIFY(QFile::resize(log, 0));
    while (::read(rows, buffer.data(), buffer.size()) > 0) {
    }
    ::close(rows);
    QVERIFY(tool.waitForFinished(20000));
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(tool.readAllStandardError(),
             "vantix-tlm: " + log.toUtf8() + ": became shorter while it was read\n");
  }

  // Control characters in a file name are shown escaped, so a name cannot split a message line
  // or drive the terminal.
  void namesAreShownWithControlCharactersEscaped() {
    QTemporaryDir dir;
    const QString name = QString::fromUtf8("a\nb\x1b[2J\uFEFF");
    const QString log = dir.filePath(name + ".kss");
    WriteAll(log, Marker + "87D61200640058023F4402BC0202023412\r\n");
    const QByteArray shown = dir.filePath("a\\nb\\x1b[2J\\xef\\xbb\\xbf").toUtf8();
    const Run report = RunTool({"report", log});
    QCOMPARE(report.exitCode, 0);
    QCOMPARE(report.out, "1 frames saved to " + shown + ".tlm\n");
    QVERIFY(QFile::exists(dir.filePath(name + ".tlm")));
    const Run missing = RunTool({"csv", dir.filePath(name + ".missing")});
    QCOMPARE(missing.exitCode, 1);
    QCOMPARE(missing.err, "vantix-tlm: " + shown + ".missing: No such file or directory\n");
    WriteAll(dir.filePath(name), "no frame");
    QCOMPARE(RunTool({"csv", dir.filePath(name)}).err,
             "vantix-tlm: no frame line in " + shown + "\n");
  }

  // The longest file name the file system takes is a valid output: no suffix is added to it.
  void theLongestOutputNameWorks() {
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.kss");
    WriteAll(log, Marker + "87D61200640058023F4402BC0202023412\r\n");
    const QString out = dir.filePath(QString(255, 'o'));
    for (const QString command : {"csv", "report"}) {
      const Run run = RunTool({command, log, "-o", out});
      QCOMPARE(run.exitCode, 0);
      QVERIFY(ReadAll(out).contains("87D61200640058023F4402BC0202023412") == (command == "report"));
      QCOMPARE(EntriesIn(dir.path()), (QStringList{"beacon.kss", QString(255, 'o')}));
    }
  }

  void reportStreamsPastTheWindowLimitAndLongLines() {
    QTemporaryDir dir;
    const QString log = dir.filePath("long.txt");
    const QByteArray longFrame = Marker + "0100000100" + QByteArray(3'000'000, 'y');
    QByteArray bytes = QByteArray(1'000'000, 'x') + "\r\n" + longFrame + "\r\n";
    for (int i = 0; i < 1500; ++i) bytes += "t " + Marker + "0200000200\r\n";  // beyond 999
    WriteAll(log, bytes);
    const Run run = RunTool({"report", log}, {"LC_ALL=C"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "1501 frames saved to " + dir.filePath("long.tlm").toUtf8() + "\n");
    const QByteArray report = ReadAll(dir.filePath("long.tlm"));
    QCOMPARE(report.count("\r\nBusTime           : "), 1501);
    QVERIFY(report.contains("\r\n" + longFrame + "\r\nBusTime           : 1 sec   [00d 00:00:01]"));
    QVERIFY(report.endsWith(Marker +
                            "0200000200\r\nBusTime           : 2 sec   [00d 00:00:02]\r\n"
                            "\r\nSolar Panel 3     : 3.35 mA\r\n"
                            "Solar Panel 3     : -15.16150451 C\r\n"
                            "SC to Ground ID   : 0 \r\n"
                            "MHX Current       : 2.54 mA\r\n"
                            "Sensors Voltage   : -0.07 V\r\n"
                            "Bus Data Page     : 0 \r\n" +
                            BlockEnd));
  }

  // The separator follows the user's locale; only testable where a comma locale is installed.
  void reportUsesTheLocaleDecimalSeparator() {
    const QByteArray locale = CommaLocale();
    if (locale.isEmpty()) QSKIP("no locale with a decimal comma is installed");
    QTemporaryDir dir;
    WriteAll(dir.filePath("beacon.kss"), ExampleFrame + QByteArray("\r\n"));
    const Run run = RunTool({"report", dir.filePath("beacon.kss")}, {"LC_ALL=" + locale});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(ReadAll(dir.filePath("beacon.tlm")), ReportHeader() + ExampleReportBlock(","));
  }

  // tests/data/limits.log holds the frames of awkward-lines.log (the same CSV rows) without its
  // line-end oddities; tests/data/limits.csv meets bounds on, inside and beyond. Worked out by
  // hand from those rows: Power Mngmt is below its RED_LOW of 1 on frames 4 and 9 only, as the
  // NotInPage marker (-0.001) of frames 2, 3 and 5-8 is no reading; "Solar Panel 1 [C]" and
  // "Battery Voltage [V]" sit on a bound in frame 1 and are green.
  void checkListsEveryReadingOutsideItsLimits() {
    const QByteArray expected =
        "frame,bus_time,channel,value,level,bound\n"
        "2,1234567,PL1 Science Data,4660,red,red_high\n"
        "4,0,Solar Panel 1 [mA],363.3472,red,red_high\n"
        "4,0,Bus Pow Port Stat,0,amber,amber_low\n"
        "4,0,Battery Voltage [V],-0.03,amber,amber_low\n"
        "4,0,Power Mngmt,0,red,red_low\n"
        "8,48,PL1 Science Data,2,red,red_high\n"
        "9,197121,Solar Panel 1 [mA],-1.76,red,red_low\n"
        "9,197121,Bus Pow Port Stat,0,amber,amber_low\n"
        "9,197121,Battery Voltage [V],-0.03,amber,amber_low\n"
        "9,197121,Power Mngmt,0,red,red_low\n";
    const QString log = VANTIX_TEST_DATA_DIR "/limits.log";
    const QString limits = VANTIX_TEST_DATA_DIR "/limits.csv";
    const Run toStdout = RunTool({"check", log, "--limits", limits});
    QCOMPARE(toStdout.exitCode, 3);
    QCOMPARE(toStdout.out, expected);
    QCOMPARE(toStdout.err, "10 values out of limits in 4 frames, 6 red\n");

    QTemporaryDir dir;
    const QString out = dir.filePath("outside.csv");
    const Run toFile = RunTool({"check", "--limits", limits, "-o", out, log});
    QCOMPARE(toFile.exitCode, 3);
    QVERIFY(toFile.out.isEmpty());
    QCOMPARE(ReadAll(out), expected);

    WriteAll(dir.filePath("wide.csv"), "Solar Panel 1 [mA],-1000,,,1000\r\nPower Mngmt,0\r\n");
    const Run within = RunTool({"check", log, "--limits", dir.filePath("wide.csv")});
    QCOMPARE(within.exitCode, 0);
    QCOMPARE(within.out, "frame,bus_time,channel,value,level,bound\n");
    QCOMPARE(within.err, "0 values out of limits in 0 frames, 0 red\n");

    // The summary keeps its one form for a count of one, so that scripts can read it.
    WriteAll(dir.filePath("one.csv"), "PL1 Science Data,,,,4000\n");
    const Run one = RunTool({"check", log, "--limits", dir.filePath("one.csv")});
    QCOMPARE(one.exitCode, 3);
    QCOMPARE(one.err, "1 values out of limits in 1 frames, 1 red\n");
  }

  // The example limits are read without a problem and give the example log all three levels: 70
  // of its readings are amber or red (counted again by a separate decoder), the rest green.
  void exampleLimitsShowEveryLevelOnTheExampleLog() {
    const Run run = RunTool({"check", VANTIX_EXAMPLES_DIR "/sample-beacon.txt", "--limits",
                             VANTIX_EXAMPLES_DIR "/limits.csv"});
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.err, "70 values out of limits in 65 frames, 19 red\n");
    QVERIFY(run.out.contains(",amber,amber_low\n"));
    QVERIFY(run.out.contains(",red,"));
  }

  // A refused limits file: every wrong line named, exit status 1, no output file, nothing written.
  void checkRefusesAWrongLimitsFileWhole() {
    QTemporaryDir dir;
    const QString limits = dir.filePath("limits.csv");
    WriteAll(limits, "Startup Counter,1\nBus Voltage,7\nBattery Voltage [V],8,7\n");
    const Run run = RunTool({"check", VANTIX_TEST_DATA_DIR "/limits.log", "--limits", limits, "-o",
                             dir.filePath("out.csv")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 2);
    QVERIFY2(run.err.contains(limits.toUtf8() + ":2: unknown channel \"Bus Voltage\""),
             run.err.constData());
    QVERIFY2(run.err.contains(limits.toUtf8() + ":3: RED_LOW 8 is above AMBER_LOW 7"),
             run.err.constData());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"limits.csv"});

    // A log given as the limits file: the first ten lines are named, the rest counted.
    const QString log = dir.filePath("beacon.log");
    WriteAll(log, QByteArray("no limits\n").repeated(25));
    const Run wrongFile = RunTool({"check", VANTIX_TEST_DATA_DIR "/limits.log", "--limits", log});
    QCOMPARE(wrongFile.exitCode, 1);
    const QList<QByteArray> lines = wrongFile.err.trimmed().split('\n');
    QCOMPARE(lines.size(), 11);
    QVERIFY2(lines[9].contains("beacon.log:10: unknown channel"), lines[9].constData());
    QCOMPARE(lines[10], "vantix-tlm: " + log.toUtf8() + ": 15 more lines refused");
  }

  // Each channel's count, smallest and largest reading with the first frame holding each, and
  // mean, worked out by hand from the CSV rows of limits.log (see above). Two ties pick the first
  // frame (Solar Panel 1 [C] is smallest in frames 4 and 9). The PL2 Temp readings decode to
  // 17.016492399999997 and -15.2895076 (shown as 17.0164924), so their mean is
  // 0.863492399999998.
  void statsOfEveryChannel() {
    const QByteArray expected =
        "channel,count,min,min_frame,max,max_frame,mean\n"
        "Solar Panel 1 [mA],3,-1.76,9,363.3472,4,151.635733333333\n"
        "Solar Panel 2 [mA],2,94.28,2,38551.712,8,19322.996\n"
        "Solar Panel 3 [mA],1,98.73,3,98.73,3,98.73\n"
        "Solar Panel 4 [mA],1,99.22,7,99.22,7,99.22\n"
        "Solar Panel 1 [C],3,-14.92415718,4,18.31584282,1,-3.84415718\n"
        "Solar Panel 2 [C],2,-15.27293825,8,17.90706175,2,1.31706175\n"
        "Solar Panel 3 [C],1,-15.16150451,3,-15.16150451,3,-15.16150451\n"
        "Solar Panel 4 [C],1,-14.22517504,7,-14.22517504,7,-14.22517504\n"
        "Bus Pow Port Stat,3,0,4,63,1,21\n"
        "Startup Counter,2,10,8,63,2,36.5\n"
        "SC to Ground ID,1,0,3,0,3,0\n"
        "PL1 CurrentPhase,1,0,7,0,7,0\n"
        "PL1 Temp [C],3,-15.0241073,4,17.1658927,1,-4.2941073\n"
        "PL2 Temp [C],2,-15.2895076,8,17.0164924,2,0.863492399999998\n"
        "MHX Current [mA],1,2.54,3,2.54,3,2.54\n"
        "MHX Voltage [V],1,-0.7,7,-0.7,7,-0.7\n"
        "Battery Voltage [V],3,-0.03,4,8.16,1,2.7\n"
        "COMM Voltage [V],2,-0.6456,8,8.82,2,4.0872\n"
        "Sensors Voltage [V],1,-0.07,3,-0.07,3,-0.07\n"
        "Bus Voltage [V],1,0,7,0,7,0\n"
        "Power Mngmt,3,0,4,2,1,0.666666666666667\n"
        "Payload Curr [mA],2,0.06,8,1.7562,2,0.9081\n"
        "Bus Data Page,1,0,3,0,3,0\n"
        "RegFile Wrap Cnt,1,0,7,0,7,0\n"
        "PL1 Health Data,3,0,4,4660,1,1553.33333333333\n"
        "PL1 Science Data,2,2,8,4660,2,2331\n"
        "PL2 Health Data,1,0,3,0,3,0\n"
        "PL2 Science Data,1,0,7,0,7,0\n"
        "Battery Charge,3,0,4,2,1,0.666666666666667\n";
    const Run run = RunTool({"stats", VANTIX_TEST_DATA_DIR "/limits.log"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
    QVERIFY(run.err.isEmpty());

    // Without frames: a count of 0 and nothing else on each of the 29 rows.
    QTemporaryDir dir;
    WriteAll(dir.filePath("quiet.log"), "no frame here\r\n");
    const Run quiet = RunTool({"stats", dir.filePath("quiet.log"), "-o", dir.filePath("s.csv")});
    QCOMPARE(quiet.exitCode, 0);
    const QList<QByteArray> rows = ReadAll(dir.filePath("s.csv")).split('\n');
    QCOMPARE(rows.size(), 1 + 29 + 1);
    QCOMPARE(rows[1], "Solar Panel 1 [mA],0,,,,,");
    QCOMPARE(rows[29], "Battery Charge,0,,,,,");
  }

  // Every command: one line on stderr naming the path and the reason, exit status 1, no output
  // file left behind, and every log in the folder unchanged, bytes and time. check reads the
  // valid limits file limits.csv of the folder.
  void failuresNameThePathAndLeaveNoOutput_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("out");  // empty: no -o (report: beside; others: standard output)
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("reason");
    for (const QString command : {"csv", "report", "check", "stats"}) {
      const auto row = [&command](const char* name) -> QTestData& {
        return QTest::newRow(qPrintable(command + ": " + name)) << command;
      };
      row("missing log") << "missing.kss"
                         << ""
                         << "missing.kss"
                         << "No such file or directory";
      row("folder as log") << "folder"
                           << ""
                           << "folder"
                           << "Is a directory";
      // The temporary file cannot be made: the folder is what is named.
      row("output folder missing") << "log.kss"
                                   << "no/out"
                                   << "no"
                                   << "cannot create a temporary file: No such file or directory";
      row("log is a device") << "/dev/zero"
                             << ""
                             << "/dev/zero"
                             << "is neither a regular file nor a pipe";
      row("output onto a folder") << "log.kss"
                                  << "folder"
                                  << "folder"
                                  << "Is a directory";
      row("-o names the log") << "log.kss"
                              << "log.kss"
                              << "log.kss"
                              << "is the log itself";
    }
    QTest::newRow("check: -o names the limits file") << "check"
                                                     << "log.kss"
                                                     << "limits.csv"
                                                     << "limits.csv"
                                                     << "is the limits file";
    QTest::newRow("check: limits file missing") << "check"
                                                << "log.kss"
                                                << ""
                                                << "missing-limits.csv"
                                                << "No such file or directory";
    QTest::newRow("report: beside, onto a folder") << "report"
                                                   << "taken.kss"
                                                   << ""
                                                   << "taken.tlm"
                                                   << "Is a directory";
    QTest::newRow("report: a .tlm log derives itself") << "report"
                                                       << "beacon.tlm"
                                                       << ""
                                                       << "beacon.tlm"
                                                       << "is the log itself";
  }
  void failuresNameThePathAndLeaveNoOutput() {
    QFETCH(QString, command);
    QFETCH(QString, log);
    QFETCH(QString, out);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QByteArray logBytes = ExampleFrame + QByteArray("\r\n");
    QList<test_support::Snapshot> logs;
    for (const char* name : {"log.kss", "taken.kss", "beacon.tlm"}) {
      WriteAll(dir.filePath(name), logBytes);
      logs.append(test_support::Snapshot(dir.filePath(name)));
    }
    WriteAll(dir.filePath("limits.csv"), "Startup Counter,,,10\n");
    logs.append(test_support::Snapshot(dir.filePath("limits.csv")));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(QDir(dir.path()).mkdir("taken.tlm"));
    const QStringList files = EntriesIn(dir.path());

    const QDir folder(dir.path());  // its filePath keeps an absolute name as it is
    QStringList arguments{command, folder.filePath(log)};
    if (command == "check") {
      const bool limitsMissing = named == "missing-limits.csv";
      arguments << "--limits" << dir.filePath(limitsMissing ? named : "limits.csv");
    }
    if (!out.isEmpty()) arguments << "-o" << folder.filePath(out);
    const Run run = RunTool(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.startsWith("vantix-tlm: " + folder.filePath(named).toUtf8() + ": "),
             run.err.constData());
    QVERIFY2(run.err.contains(reason.toUtf8()), run.err.constData());
    QCOMPARE(EntriesIn(dir.path()), files);
    for (const test_support::Snapshot& snapshot : logs) QVERIFY(snapshot.Unchanged());
  }

  // Standard output that the shell appends to an input (`>> LOG`) is refused before anything is
  // read or written, as -o LOG is: the output would otherwise be read back as more log (a report
  // holds the frame lines, so the log would grow without end).
  void standardOutputOntoAnInputIsRefused_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("out");     // empty: no -o
    QTest::addColumn<QString>("target");  // the file standard output is appended to
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("csv, standard output onto the log")
        << "csv"
        << ""
        << "log.kss"
        << QByteArray("vantix-tlm: standard output: is the log itself; refusing to overwrite it\n");
    QTest::newRow("report, -o - onto the log")
        << "report"
        << "-"
        << "log.kss"
        << QByteArray("vantix-tlm: standard output: is the log itself; no report is written\n");
    QTest::newRow("stats, -o /dev/fd/1 onto the log")
        << "stats"
        << "/dev/fd/1"
        << "log.kss"
        << QByteArray("vantix-tlm: /dev/fd/1: is the log itself; refusing to overwrite it\n");
    QTest::newRow("check, standard output onto the limits file")
        << "check"
        << ""
        << "limits.csv"
        << QByteArray(
               "vantix-tlm: standard output: is the limits file; refusing to overwrite it\n");
  }
  void standardOutputOntoAnInputIsRefused() {
    QFETCH(QString, command);
    QFETCH(QString, out);
    QFETCH(QString, target);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    WriteAll(dir.filePath("log.kss"), ExampleFrame + QByteArray("\r\n"));
    WriteAll(dir.filePath("limits.csv"), "Startup Counter,,,10\n");
    const test_support::Snapshot log(dir.filePath("log.kss"));
    const test_support::Snapshot limits(dir.filePath("limits.csv"));

    QStringList arguments{command, dir.filePath("log.kss")};
    if (command == "check") arguments << "--limits" << dir.filePath("limits.csv");
    if (!out.isEmpty()) arguments << "-o" << out;
    QProcess tool;
    tool.setStandardOutputFile(dir.filePath(target), QIODevice::Append);
    tool.start(VANTIX_TLM_BINARY, arguments);
    QVERIFY(tool.waitForFinished(20000));
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(tool.readAllStandardError(), error);
    QVERIFY(log.Unchanged());
    QVERIFY(limits.Unchanged());
    QCOMPARE(EntriesIn(dir.path()), (QStringList{"limits.csv", "log.kss"}));
  }

  // csv --follow through a pipe: the rows of the log, then a row for each frame line appended as
  // it comes (a line once its end has come, the appends cut anywhere), until SIGTERM ends the run
  // cleanly; a log written anew is read from its start, its rows numbered on.
  void csvFollowsTheLogThroughAPipe() {
    QTemporaryDir dir;
    const QString log = dir.filePath("live.txt");
    const auto append = [&log](const QByteArray& bytes) {
      QFile file(log);
      QVERIFY(file.open(QIODevice::Append));
      QCOMPARE(file.write(bytes), bytes.size());
    };
    append("# live\r\n" + Marker + "0100000100\r\n" + Marker + "02000");
    QProcess tool;
    tool.start(VANTIX_TLM_BINARY, {"csv", "--follow", log});
    QVERIFY(tool.waitForStarted());
    QByteArray out;
    const auto rows = [&tool, &out] {
      out += tool.readAllStandardOutput();
      return out.count('\n');
    };
    QTRY_COMPARE_WITH_TIMEOUT(rows(), 2, 5000);  // the heading and frame 1, not the cut line
    append("00200\r\n" + Marker + "03000003");
    QTRY_COMPARE_WITH_TIMEOUT(rows(), 3, 5000);
    QVERIFY(out.endsWith("\n2,2,2,,,3.35,,,,-15.16150451,,,,0,,,,2.54,,,,-0.07,,,,0,,,,0,,\n"));
    append("00\n");
    QTRY_COMPARE_WITH_TIMEOUT(rows(), 4, 5000);
    QVERIFY(out.endsWith("\n3,3,3,,,,3.57,,,,-14.77917504,,,,0,,,,-0.7,,,,0,,,,0,,,,0,\n"));

    QVERIFY(test_support::WriteAll(log, Marker + "0500000100\r\n"));  // written anew
    QTRY_COMPARE_WITH_TIMEOUT(rows(), 5, 5000);
    QVERIFY(out.endsWith(
        "\n4,5,1,,0.16,,,,-15.27293825,,,,0,,,,-15.2895076,,,,-0.7,,,,0.06,,,,0,,,\n"));
    tool.terminate();
    QVERIFY(tool.waitForFinished(5000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(rows(), 5);
    QVERIFY(tool.readAllStandardError().contains(log.toUtf8() + " was truncated"));
  }

  // report --follow into its file: the report is in place after the frames there are, and grows
  // by whole blocks; SIGINT ends the run cleanly with the count of frames saved.
  void reportFollowsTheLogIntoItsFile() {
    QTemporaryDir dir;
    const QString log = dir.filePath("live.kss");
    const QByteArray first = Marker + "87D61200640058023F4402BC0202023412";
    WriteAll(log, first + "\r\n");
    QProcess tool;
    tool.start(VANTIX_TLM_BINARY, {"report", log, "--follow"}, QIODevice::ReadOnly);
    QVERIFY(tool.waitForStarted());
    const QString report = dir.filePath("live.tlm");
    const QByteArray firstReport = ReportHeader() + ExampleReportBlock();
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(report), firstReport, 5000);
    QFile appended(log);
    QVERIFY(appended.open(QIODevice::Append));
    appended.write(Marker + "01000004\r\n" + first);
    appended.flush();
    // The block of the cut line is not there until its line end comes.
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(report).count("\r\nBusTime") == 2, 5000);
    QTest::qWait(600);
    QVERIFY(ReadAll(report).endsWith(BlockEnd));
    QCOMPARE(ReadAll(report).count("\r\nBusTime"), 2);
    appended.write("\r\n");
    appended.flush();
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(report).count("\r\nBusTime"), 3, 5000);
    QVERIFY(ReadAll(report).endsWith(ExampleReportBlock()));
    ::kill(static_cast<pid_t>(tool.processId()), SIGINT);
    QVERIFY(tool.waitForFinished(5000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(tool.readAllStandardOutput(), "3 frames saved to " + report.toUtf8() + "\n");
  }

  void usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"convert", "log.txt"};
    QTest::newRow("no log") << QStringList{"csv"};
    QTest::newRow("two logs") << QStringList{"csv", "a.txt", "b.txt"};
    QTest::newRow("-o without a name") << QStringList{"csv", "a.txt", "-o"};
    QTest::newRow("unknown option") << QStringList{"csv", "--fast", "a.txt"};
    QTest::newRow("report, no log") << QStringList{"report"};
    QTest::newRow("report, two logs") << QStringList{"report", "a.kss", "b.kss"};
    QTest::newRow("report, -o without a name") << QStringList{"report", "a.kss", "-o"};
    QTest::newRow("report, two outputs") << QStringList{"report", "a.kss", "-o", "x", "-o", "y"};
    QTest::newRow("check without --limits") << QStringList{"check", "a.kss"};
    QTest::newRow("check, --limits without a name") << QStringList{"check", "a.kss", "--limits"};
    QTest::newRow("check, two limits files")
        << QStringList{"check", "a.kss", "--limits", "x", "--limits", "y"};
    QTest::newRow("check, no log") << QStringList{"check", "--limits", "x"};
    QTest::newRow("csv takes no limits") << QStringList{"csv", "a.kss", "--limits", "x"};
    QTest::newRow("stats, two logs") << QStringList{"stats", "a.kss", "b.kss"};
    QTest::newRow("empty log name") << QStringList{"csv", ""};
    QTest::newRow("report, empty log name") << QStringList{"report", "", "-o", "x"};
    QTest::newRow("empty output name") << QStringList{"csv", "a.txt", "-o", ""};
    QTest::newRow("check, empty limits name") << QStringList{"check", "a.kss", "--limits", ""};
    QTest::newRow("stats does not follow") << QStringList{"stats", "a.kss", "--follow"};
    QTest::newRow("archive, nothing") << QStringList{"archive"};
    QTest::newRow("archive, no log") << QStringList{"archive", "a.db"};
    QTest::newRow("archive, unknown option") << QStringList{"archive", "a.db", "a.kss", "-o", "x"};
    QTest::newRow("archive follows one log")
        << QStringList{"archive", "a.db", "a.kss", "b.kss", "--follow"};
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
    QVERIFY(help.out.startsWith("Usage: vantix-tlm csv LOG [-o OUT] [--follow]\n"));
    QVERIFY(help.out.contains("\n       vantix-tlm report LOG [-o OUT] [--follow]\n"));
    // An option of two meanings is listed with each, naming the commands that take it so.
    QVERIFY(help.out.contains("\n  --follow   (csv, report) go on when the end of LOG is reached"));
    QVERIFY(help.out.contains("\n  --follow   (archive) import the one LOG as it grows"));
    QVERIFY(help.out.contains("\n       vantix-tlm check LOG --limits FILE [-o OUT]\n"));
    QVERIFY(help.out.contains("\n       vantix-tlm stats LOG [-o OUT]\n"));
    QVERIFY(help.out.contains("\n       vantix-tlm archive DB LOG... [--follow]\n"));
    const Run version = RunTool({"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, "vantix-tlm " + QByteArrayView(core::VersionText).toByteArray() + "\n");
    const Run csvHelp = RunTool({"csv", "--help"});
    QCOMPARE(csvHelp.exitCode, 0);
    QVERIFY(csvHelp.out.startsWith("Usage: vantix-tlm csv LOG [-o OUT] [--follow]\n\n"));
    QVERIFY(!csvHelp.out.contains("--limits"));
  }

  // Every command and option that a --help lists has its entry in the manual page and in the
  // bash completion (under that command), so that neither falls behind the command line.
  void everyHelpOptionIsDocumented() {
    const QByteArray manual = ReadAll(VANTIX_SOURCE_DIR "/docs/man/vantix-tlm.1.in");
    const QByteArray completion =
        ReadAll(VANTIX_SOURCE_DIR "/packaging/vantix-tlm.bash-completion");
    QVERIFY(!manual.isEmpty() && !completion.isEmpty());
    // The words of the completion's `NAME="..."` entry, or of `[COMMAND]="..."`.
    const auto completionWords = [&completion](const QString& entry) {
      const QRegularExpression quoted(QRegularExpression::escape(entry) + "=\"([^\"]*)\"");
      return quoted.match(QString::fromUtf8(completion)).captured(1).split(' ', Qt::SkipEmptyParts);
    };
    const Run toolHelp = RunTool({"--help"});
    QCOMPARE(toolHelp.exitCode, 0);
    const QStringList commands = HelpEntries(toolHelp.out, "Commands:");
    QVERIFY(commands.contains("csv") && commands.contains("check"));
    QStringList allCompleted = completionWords("toolOptions");
    for (const QString& command : commands) {
      QVERIFY2(manual.contains("\n.B " + command.toUtf8() + "\n"), qPrintable(command));
      allCompleted += completionWords("[" + command + "]");
    }
    for (const QString& command : QStringList{QString()} + commands) {
      const Run help =
          RunTool(command.isEmpty() ? QStringList{"--help"} : QStringList{command, "--help"});
      QCOMPARE(help.exitCode, 0);
      const QStringList options = HelpEntries(help.out, "Options:");
      QVERIFY2(options.contains("--help"), qPrintable(command));
      const QStringList completed =
          command.isEmpty() ? allCompleted : completionWords("[" + command + "]");
      for (const QString& option : options) {
        const QString where = (command.isEmpty() ? "vantix-tlm" : command) + " " + option;
        QVERIFY2(completed.contains(option), qPrintable(where + ": not in the completion"));
        // In roff "-" is written \-, and \-h must stand as a word, not inside \-\-help.
        const QRegularExpression inManual(
            "(^|[\\s\"])" + QRegularExpression::escape(QString(option).replace('-', "\\-")) +
            "(?![\\w\\\\])");
        QVERIFY2(inManual.match(QString::fromUtf8(manual)).hasMatch(),
                 qPrintable(where + ": not in the manual page"));
      }
    }
  }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
