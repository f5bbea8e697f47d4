// The mission archive: frames kept by their bytes, imports that dedupe across logs and go in whole
// or not at all, the values of frame_value, an archive read as a log, and the refusals.

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/frame_bytes.h"
#include "archive/log_import.h"
#include "archive/sqlite_database.h"
#include "core/channels.h"
#include "core/frame_decoder.h"
#include "core/frame_lines.h"
#include "test_support.h"
#include "tools/sample_log.h"

namespace {

using test_support::ExampleFrame;
using test_support::ReadAll;
using test_support::Run;

Run RunTool(const QStringList& arguments) {
  return test_support::RunProgram(VANTIX_TLM_BINARY, arguments);
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QVERIFY(test_support::WriteAll(path, bytes));
}

std::string Path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The frame lines of a sample log, each with its line end.
QList<QByteArray> SampleLines(int frames, std::uint64_t seed) {
  std::string log;
  tools::AppendSampleLog(log, frames, seed, false);
  QList<QByteArray> lines = QByteArray::fromStdString(log).split('\n');
  lines.removeLast();  // after the last line end
  for (QByteArray& line : lines) line += '\n';
  return lines;
}

// The same frames as a second station writes them: no time stamp, lower-case digits, LF.
QByteArray AsOtherStation(const QByteArray& line) {
  const qsizetype marker = line.indexOf("vantix.sat");
  return line.mid(marker).trimmed().toLower().replace("vantix.sat", "vantix.sat") + '\n';
}

// Runs `sql`, a query of one integer, on the archive at `path`.
std::int64_t QueryInt(const QString& path, const std::string& sql) {
  archive::Database database;
  if (database.Open(Path(path), archive::Database::Access::ReadOnly, 1000)) return -1;
  return database.QueryInt(sql).value_or(-1);
}

// The frame lines of the archive at `path`, in id order, each ended by LF: the log it reads as.
QByteArray ArchiveLines(const QString& path) {
  archive::ArchiveReader reader;
  if (reader.Open(Path(path))) return "cannot open";
  struct Lines final : core::FrameTextSink {
    QByteArray text;
    void FramePiece(std::string_view piece) override {
      text.append(piece.data(), static_cast<qsizetype>(piece.size()));
    }
    void FrameEnd() override { text.append('\n'); }
  } lines;
  if (reader.ReadFrameLines(0, lines)) return "cannot read";
  return lines.text;
}

// Imports the logs at `logs` into the archive at `archivePath` through the library; the counts
// of each, or an empty list on a failure.
QList<archive::ImportCounts> Import(const QString& archivePath, const QStringList& logs) {
  archive::ArchiveWriter writer;
  if (writer.Open(Path(archivePath))) return {};
  QList<archive::ImportCounts> counts;
  for (const QString& log : logs) {
    archive::ImportCounts one;
    if (archive::ImportLog(writer, Path(archivePath), Path(log), one)) return {};
    counts.append(one);
  }
  return counts;
}

}  // namespace

class TestArchive : public QObject {
  Q_OBJECT

 private slots:
  // The bytes a frame text is kept as: the 17 decoded bytes as the decoder reads them, then the
  // hex pairs after them; the text itself is kept only where the bytes do not give it back.
  void frameBytes_data() {
    QTest::addColumn<QByteArray>("frameText");
    QTest::addColumn<QByteArray>("bytesHex");
    QTest::addColumn<bool>("givesBack");
    const QByteArray example = ExampleFrame;
    QTest::newRow("17 upper-case bytes") << example << example.mid(14) << true;
    QTest::newRow("bytes after the decoded ones")
        << example + "5A41" << example.mid(14) + "5A41" << true;
    QTest::newRow("lower-case digits")
        << example.toLower().replace("vantix.sat", "vantix.sat") << example.mid(14) << false;
    QTest::newRow("a blank after the bytes") << example + " " << example.mid(14) << false;
    QTest::newRow("text after the bytes")
        << example + "12 RSSI -93" << example.mid(14) + "12" << false;
    QTest::newRow("an odd digit after the bytes") << example + "5" << example.mid(14) << false;
    // "4G" reads as 0x40, as the decoder reads a character that is no digit as 0.
    QTest::newRow("no hex digit in a decoded byte")
        << QByteArray("vantix.sat    87D6124G") << QByteArray("87D61240") + QByteArray(26, '0')
        << false;
    // A byte cut after its first digit is that digit: "1" is the byte 01.
    QTest::newRow("cut after one digit")
        << QByteArray("vantix.sat    87D6120064001")
        << QByteArray("87D612006400") + "01" + QByteArray(20, '0') << false;
    QTest::newRow("the marker alone")
        << QByteArray("vantix.sat    ") << QByteArray(34, '0') << false;
  }
  void frameBytes() {
    QFETCH(QByteArray, frameText);
    QFETCH(QByteArray, bytesHex);
    QFETCH(bool, givesBack);
    const std::string bytes = archive::FrameBytesOf(frameText.toStdString());
    QCOMPARE(QByteArray::fromStdString(bytes).toHex().toUpper(), bytesHex);
    QCOMPARE(archive::BytesGiveBackText(frameText.toStdString(), bytes), givesBack);
    const std::string givenBack = archive::FrameTextOfBytes(bytes);
    QCOMPARE(givenBack == frameText.toStdString(), givesBack);
    // Whatever the text was, the bytes decode to the same frame.
    core::FrameRecord fromText;
    core::FrameRecord fromBytes;
    QCOMPARE(core::DecodeFrame(givenBack, fromBytes),
             core::DecodeFrame(frameText.toStdString(), fromText));
    QCOMPARE(fromBytes.BusTime, fromText.BusTime);
    QVERIFY(fromBytes.Values == fromText.Values);
  }

  // Two stations' logs of overlapping passes, then the first again: each frame is stored once,
  // its receptions counted, its first log and line kept; the counts per log say which were new.
  void overlappingLogsKeepEachFrameOnce() {
    QTemporaryDir dir;
    const QList<QByteArray> lines = SampleLines(1000, 7);
    QByteArray first = "# station one\r\n";
    for (int i = 0; i < 600; ++i) first += lines[i];
    QByteArray second;
    for (int i = 400; i < 1000; ++i) second += AsOtherStation(lines[i]);
    WriteAll(dir.filePath("one.log"), first);
    WriteAll(dir.filePath("two.log"), second);
    const QString db = dir.filePath("mission.db");

    const auto counts =
        Import(db, {dir.filePath("one.log"), dir.filePath("two.log"), dir.filePath("one.log")});
    QCOMPARE(counts.size(), 3);
    QCOMPARE(counts[0].New, 600);
    QCOMPARE(counts[0].Known, 0);
    QCOMPARE(counts[1].New, 400);
    QCOMPARE(counts[1].Known, 200);
    QCOMPARE(counts[2].New, 0);
    QCOMPARE(counts[2].Known, 600);

    QCOMPARE(QueryInt(db, "SELECT count(*) FROM frame"), 1000);
    QCOMPARE(QueryInt(db, "SELECT sum(receptions) FROM frame"), 1800);
    QCOMPARE(QueryInt(db, "SELECT count(*) FROM frame WHERE receptions = 3"), 200);
    QCOMPARE(QueryInt(db, "SELECT count(*) FROM log WHERE new_frames + known_frames = 600"), 3);
    QCOMPARE(QueryInt(db, "SELECT size FROM log WHERE id = 2"), second.size());
    // Frame 401 came first from line 402 of the first log (after its comment line); frame 601
    // from line 201 of the second.
    QCOMPARE(QueryInt(db, "SELECT first_log * 10000 + first_line FROM frame WHERE id = 401"),
             10402);
    QCOMPARE(QueryInt(db, "SELECT first_log * 10000 + first_line FROM frame WHERE id = 601"),
             20201);
    // Archive order is the order of first reception, and the lines are the first log's.
    QByteArray expected;
    for (int i = 0; i < 600; ++i)
      expected += lines[i].mid(lines[i].indexOf("vantix")).trimmed() + '\n';
    for (int i = 600; i < 1000; ++i) expected += AsOtherStation(lines[i]);
    QCOMPARE(ArchiveLines(db), expected);
    // Frames whose text their bytes give back keep no text of their own.
    QCOMPARE(QueryInt(db, "SELECT count(*) FROM frame WHERE line_as_read IS NULL"), 600);
  }

  // frame_value holds, column by column, the value DecodeFrame gives each frame, and NULL where
  // the CSV leaves a cell empty: pages 0 to 3, pages without channels, short and noisy frames.
  void frameValuesAreTheDecodersValues() {
    QTemporaryDir dir;
    QByteArray log;
    for (const QByteArray& line : SampleLines(200, 3)) log += line;
    log +=
        "noise without a marker\n"
        "vantix.sat    \n"
        "vantix.sat    87D6120764FF\n"
        "vantix.sat    ffffff01ffffffffffffffffffffffffffffff\n"
        "vantix.sat    FFFFFF02FFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
        "vantix.sat    0000000300000000000000000000000000x0\n"
        "x vantix.sat    87D61200640058023F4402BC0202023412 vantix.sat    00\n"
        "vantix.sat    87D61201640058023F4402BC02020234\n";
    WriteAll(dir.filePath("noisy.log"), log);
    const QString db = dir.filePath("values.db");
    QCOMPARE(Import(db, {dir.filePath("noisy.log")}).size(), 1);

    archive::Database database;
    QVERIFY(!database.Open(Path(db), archive::Database::Access::ReadOnly, 1000));
    archive::Statement values;
    QVERIFY(
        !database.Prepare("SELECT * FROM frame_value JOIN frame ON frame.id = frame "
                          "ORDER BY frame",
                          values));
    const int lineColumn = 3 + core::ChannelCount + 8;  // frame's line column after its id etc.
    int rows = 0;
    while (values.Next() == archive::Statement::Step::Row) {
      ++rows;
      const std::string_view line = values.Bytes(lineColumn);
      core::FrameRecord record;
      const int page = core::DecodeFrame(line, record);
      QCOMPARE(values.Int(0), std::int64_t{rows});
      QCOMPARE(values.Int(1), std::int64_t{record.BusTime});
      QCOMPARE(values.Int(2), std::int64_t{page});
      for (int channel = 0; channel < core::ChannelCount; ++channel) {
        const core::ChannelValue& value = record.Values[static_cast<std::size_t>(channel)];
        const int column = 3 + channel;
        if (!core::IsReading(value)) {
          QVERIFY2(values.IsNull(column), qPrintable(QString::number(channel)));
        } else if (const auto* real = std::get_if<double>(&value)) {
          // Exactly the decoder's double: the calibration in SQL rounds as the core does.
          QVERIFY(!values.IsNull(column));
          QCOMPARE(values.Real(column), *real);
        } else {
          QCOMPARE(values.Int(column), std::int64_t{std::get<std::int32_t>(value)});
        }
      }
    }
    QCOMPARE(rows, 207);
  }

  // Every command that reads a log reads an archive as the log of its frame lines in archive
  // order: the same bytes out as for that log.
  void commandsReadAnArchiveAsItsLog_data() {
    QTest::addColumn<QStringList>("options");
    QTest::newRow("csv") << QStringList{"csv"};
    QTest::newRow("stats") << QStringList{"stats"};
    QTest::newRow("check") << QStringList{"check", "--limits", VANTIX_EXAMPLES_DIR "/limits.csv"};
    QTest::newRow("report") << QStringList{"report", "-o", "-"};
  }
  void commandsReadAnArchiveAsItsLog() {
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QList<QByteArray> lines = SampleLines(300, 11);
    QByteArray first;
    QByteArray second;
    for (int i = 0; i < 300; ++i) (i < 200 ? first : second) += lines[i];
    second += lines[5] + "noise\n";  // a frame heard again, then a line without a frame
    WriteAll(dir.filePath("one.log"), first);
    WriteAll(dir.filePath("two.log"), second);
    const QString db = dir.filePath("pass.db");
    const Run imported = RunTool({"archive", db, dir.filePath("one.log"), dir.filePath("two.log")});
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.out,
             dir.filePath("one.log").toUtf8() + ": 200 new frames, 0 already in the archive\n" +
                 dir.filePath("two.log").toUtf8() + ": 100 new frames, 1 already in the archive\n");
    WriteAll(dir.filePath("lines.log"), ArchiveLines(db));

    const QString command = options.takeFirst();
    const Run fromArchive = RunTool(QStringList{command, db} + options);
    const Run fromLog = RunTool(QStringList{command, dir.filePath("lines.log")} + options);
    QCOMPARE(fromArchive.exitCode, fromLog.exitCode);
    QVERIFY(!fromArchive.out.isEmpty());
    QCOMPARE(fromArchive.out, fromLog.out);
  }

  // Refusals name the file and the reason, change no file and leave no new one behind.
  void failuresNameTheFileAndChangeNothing_data() {
    QTest::addColumn<QStringList>("arguments");  // file names inside the test's folder
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("reason");
    QTest::newRow("archive is a log") << QStringList{"archive", "log.kss", "log.kss"} << "log.kss"
                                      << "is not an archive (not a SQLite database)";
    QTest::newRow("archive of another program")
        << QStringList{"archive", "other.db", "log.kss"} << "other.db"
        << "is a SQLite database but not an archive";
    QTest::newRow("archive of a newer version")
        << QStringList{"archive", "newer.db", "log.kss"} << "newer.db"
        << "is an archive of version 2, newer than this program reads (version 1)";
    QTest::newRow("archive named as its own log")
        << QStringList{"archive", "mission.db", "mission.db"} << "mission.db"
        << "is the archive itself";
    QTest::newRow("missing log, new archive")
        << QStringList{"archive", "new.db", "missing.kss"} << "missing.kss"
        << "No such file or directory";
    QTest::newRow("folder as log") << QStringList{"archive", "mission.db", "folder"} << "folder"
                                   << "Is a directory";
    QTest::newRow("csv of another program's database")
        << QStringList{"csv", "other.db"} << "other.db"
        << "is a SQLite database but not an archive";
    QTest::newRow("stats of a newer archive") << QStringList{"stats", "newer.db"} << "newer.db"
                                              << "newer than this program reads";
    QTest::newRow("following an archive")
        << QStringList{"csv", "mission.db", "--follow"} << "mission.db"
        << "is an archive; --follow follows a growing log";
  }
  void failuresNameTheFileAndChangeNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    WriteAll(dir.filePath("log.kss"), ExampleFrame + QByteArray("\r\n"));
    QCOMPARE(Import(dir.filePath("mission.db"), {dir.filePath("log.kss")}).size(), 1);
    QCOMPARE(Import(dir.filePath("newer.db"), {dir.filePath("log.kss")}).size(), 1);
    {
      archive::Database newer;
      QVERIFY(
          !newer.Open(Path(dir.filePath("newer.db")), archive::Database::Access::ReadWrite, 1000));
      QVERIFY(!newer.Execute("PRAGMA user_version = 2"));
      archive::Database other;
      QVERIFY(!other.Open(Path(dir.filePath("other.db")),
                          archive::Database::Access::ReadWriteOrCreate, 1000));
      QVERIFY(!other.Execute("CREATE TABLE frame (id INTEGER PRIMARY KEY)"));
    }
    QVERIFY(folder.mkdir("folder"));
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
    QList<test_support::Snapshot> snapshots;
    for (const QString& file : files) snapshots.append(test_support::Snapshot(dir.filePath(file)));

    for (QString& argument : arguments) {
      if (!argument.startsWith("-") && argument != arguments.first())
        argument = dir.filePath(argument);
    }
    const Run run = RunTool(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.startsWith("vantix-tlm: " + dir.filePath(named).toUtf8() + ": "),
             run.err.constData());
    QVERIFY2(run.err.contains(reason.toUtf8()), run.err.constData());
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), files);
    for (const test_support::Snapshot& snapshot : snapshots) QVERIFY(snapshot.Unchanged());
  }

  // An archive another process keeps locked is waited for a few seconds, then refused with the
  // reason; the lock's holder keeps what it had.
  void aLockedArchiveIsRefusedAfterAWait() {
    QTemporaryDir dir;
    WriteAll(dir.filePath("log.kss"), ExampleFrame + QByteArray("\n"));
    const QString db = dir.filePath("mission.db");
    QCOMPARE(Import(db, {dir.filePath("log.kss")}).size(), 1);
    archive::Database holder;
    QVERIFY(!holder.Open(Path(db), archive::Database::Access::ReadWrite, 0));
    QVERIFY(!holder.Execute("BEGIN IMMEDIATE"));
    QElapsedTimer waited;
    waited.start();
    const Run run = RunTool({"archive", db, dir.filePath("log.kss")});
    QVERIFY(waited.elapsed() >= archive::BusyMilliseconds - 500);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("vantix-tlm: " + db.toUtf8() + ": "), run.err.constData());
    QVERIFY2(run.err.contains("database is locked"), run.err.constData());
    QVERIFY(!holder.Execute("COMMIT"));
    QCOMPARE(QueryInt(db, "SELECT count(*) FROM log"), 1);
  }

  // A transaction given up leaves the archive and the writer's knowledge of it as they were: the
  // frames it added are not taken for known ones afterwards.
  void aFailedImportLeavesTheArchiveAsItWas() {
    QTemporaryDir dir;
    const QList<QByteArray> lines = SampleLines(50, 5);
    WriteAll(dir.filePath("log.kss"), lines.join());
    const QString db = dir.filePath("mission.db");
    archive::ArchiveWriter writer;
    QVERIFY(!writer.Open(Path(db)));
    QVERIFY(!writer.BeginLog("given up"));
    for (const QByteArray& line : lines) {
      writer.AddFrame(core::FrameTextOf(line.trimmed().toStdString()), 1);
    }
    writer.RollBack();
    QCOMPARE(QueryInt(db, "SELECT count(*) FROM frame"), 0);
    QCOMPARE(QueryInt(db, "SELECT count(*) FROM log"), 0);
    archive::ImportCounts counts;
    QVERIFY(!archive::ImportLog(writer, Path(db), Path(dir.filePath("log.kss")), counts));
    QCOMPARE(counts.New, 50);
    QCOMPARE(counts.Known, 0);
    QCOMPARE(QueryInt(db, "SELECT max(id) FROM frame"), 50);
  }

  // --follow imports a growing log as its lines come, each batch committed within a second, a
  // last line once its line end has come; SIGTERM ends it with the log's line.
  void followImportsAGrowingLog() {
    QTemporaryDir dir;
    const QList<QByteArray> lines = SampleLines(30, 9);
    const QString log = dir.filePath("growing.log");
    const QString db = dir.filePath("mission.db");
    WriteAll(log, "# header\n" + lines.mid(0, 10).join());
    QProcess follow;
    follow.start(VANTIX_TLM_BINARY, {"archive", db, log, "--follow"});
    QVERIFY(follow.waitForStarted());
    const auto framesSoon = [&db](std::int64_t frames) {
      for (int wait = 0; wait < 40; ++wait) {
        if (QueryInt(db, "SELECT count(*) FROM frame") == frames) return true;
        QThread::msleep(100);
      }
      return false;
    };
    QVERIFY(framesSoon(10));
    QFile file(log);
    QVERIFY(file.open(QIODevice::Append));
    file.write(lines.mid(10, 19).join() + lines[29].chopped(2));  // the last without CR LF
    file.flush();
    QVERIFY(framesSoon(29));
    file.write("\r\n" + lines[3]);  // a frame heard again
    file.flush();
    QVERIFY(framesSoon(30));
    QThread::msleep(600);
    QCOMPARE(QueryInt(db, "SELECT receptions FROM frame WHERE id = 4"), 2);
    QCOMPARE(QueryInt(db, "SELECT first_line FROM frame WHERE id = 30"), 31);
    follow.terminate();
    QVERIFY(follow.waitForFinished());
    QCOMPARE(follow.exitCode(), 0);
    QCOMPARE(follow.readAllStandardOutput(),
             log.toUtf8() + ": 30 new frames, 1 already in the archive\n");
    QCOMPARE(QueryInt(db, "SELECT new_frames * 100 + known_frames FROM log"), 3001);
  }

  // kill -9 at any moment of an import: the archive holds the log whole or not at all, and
  // SQLite finds nothing wrong with it.
  void anImportKilledMidwayLeavesAWholeArchive() {
    QTemporaryDir dir;
    WriteAll(dir.filePath("first.kss"), SampleLines(100, 1).join());
    std::string big;
    tools::AppendSampleLog(big, 200000, 2, true);
    WriteAll(dir.filePath("big.kss"), QByteArray::fromStdString(big));
    const QString db = dir.filePath("mission.db");
    QCOMPARE(Import(db, {dir.filePath("first.kss")}).size(), 1);
    int killedMidway = 0;
    for (const int delay : {20, 60, 120, 200}) {
      QProcess import;
      import.start(VANTIX_TLM_BINARY, {"archive", db, dir.filePath("big.kss")});
      QVERIFY(import.waitForStarted());
      QThread::msleep(static_cast<unsigned long>(delay));
      if (import.state() == QProcess::Running) ++killedMidway;
      import.kill();
      import.waitForFinished();
      archive::Database check;
      QVERIFY(!check.Open(Path(db), archive::Database::Access::ReadOnly, 1000));
      archive::Statement integrity;
      QVERIFY(!check.Prepare("PRAGMA integrity_check", integrity));
      QCOMPARE(integrity.Next(), archive::Statement::Step::Row);
      QCOMPARE(integrity.Bytes(0), "ok");
      const auto frames = check.QueryInt("SELECT count(*) FROM frame");
      const auto logs = check.QueryInt("SELECT count(*) FROM log");
      QVERIFY(frames == 100 || frames == 200100);
      QCOMPARE(*logs, *frames == 100 ? 1 : 2);
      if (*frames != 100) break;
    }
    QVERIFY(killedMidway > 0);
  }
};

QTEST_GUILESS_MAIN(TestArchive)
#include "test_archive.moc"
