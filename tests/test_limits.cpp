// The limits file, the colour of a reading, and channel statistics.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>
#include <thread>

#include "core/channel_limits.h"
#include "core/channel_names.h"
#include "core/channel_statistics.h"
#include "core/value_text.h"
#include "test_support.h"

namespace {

using core::ChannelLimits;
using core::LimitBound;
using core::LimitLevel;
using core::LimitsProblemKind;

// The limits of a table as text, one "channel:red_low,amber_low,amber_high,red_high" per listed
// channel, an empty field for no bound: a whole table compared in one line.
QString Render(const core::LimitTable& table) {
  // Walks the channels in index order, so the text always lists them by ascending channel number
  // whatever order the file used.
  QStringList listed;
  for (int channel = 0; channel < core::ChannelCount; ++channel) {
    const auto& limits = table[static_cast<std::size_t>(channel)];
    // A channel with no line in the file is an empty optional and adds nothing, so a table with no
    // limits at all renders as the empty string; the refusal checks compare against that.
    if (!limits) continue;
    QStringList bounds;
    // Reads the four bounds in the order of a file line, low to high, so each listed channel gives
    // exactly four fields and three commas.
    for (const auto& bound :
         {limits->RedLow, limits->AmberLow, limits->AmberHigh, limits->RedHigh}) {
      // FloatingPointShortest gives the shortest digits that read back as the same double, so a
      // parsed "-1e2" prints as "-100" and "+.5" as "0.5"; an absent bound leaves its field empty.
      bounds << (bound ? QString::number(*bound, 'g', QLocale::FloatingPointShortest) : QString());
    }
    // The channel index, not its name, leads each entry, so the expected strings below name
    // Battery Voltage [V] as 16, Startup Counter as 9 and Bus Voltage [V] as 19.
    listed << QString::number(channel) + ":" + bounds.join(',');
  }
  return listed.join(' ');
}

// Builds one channel's limits from four optional bounds; an empty brace argument means that bound
// is not given.
ChannelLimits Bounds(std::optional<double> redLow, std::optional<double> amberLow,
                     std::optional<double> amberHigh, std::optional<double> redHigh) {
  // Brace initialization fills the members in their declared order, so the arguments go red low,
  // amber low, amber high, red high, the same order that Render reads them in.
  return {redLow, amberLow, amberHigh, redHigh};
}

}  // namespace

// Each slot ending in _data fills a table of rows, and the slot of the same name without it runs
// once per row, taking the columns back with QFETCH by name and type.
class TestLimits : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs the raw bytes of a limits file with the Render text of the table it must give,
  // with no problem reported.
  void parsesWhatTheFormatAllows_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("limits");
    // Lines and cells
    QTest::newRow("one channel, four bounds")
        << QByteArray("Battery Voltage [V],7.3,7.6,8.25,8.4\n") << "16:7.3,7.6,8.25,8.4";
    // Blanks and tabs are dropped around both the name and the numbers, at either end of a cell.
    QTest::newRow("blanks and tabs around cells are dropped")
        << QByteArray(" Battery Voltage [V] ,\t7.3 , 7.6,8.25\t,8.4  ") << "16:7.3,7.6,8.25,8.4";
    // An empty cell or one holding only a blank is no bound, and the cells after it keep their
    // positions.
    QTest::newRow("an empty cell is no bound")
        << QByteArray("Battery Voltage [V],,7.6, ,8.4") << "16:,7.6,,8.4";
    // Only three cells follow the name here, so the third is AMBER_HIGH and RED_HIGH is left out,
    // not shifted.
    QTest::newRow("missing cells at the end are no bounds")
        << QByteArray("Startup Counter,,,200") << "9:,,200,";
    // A name alone still lists the channel, which Render shows as "9:,,,"; a channel the file does
    // not name renders as nothing at all.
    QTest::newRow("a channel alone is listed without bounds")
        << QByteArray("Startup Counter") << "9:,,,";
    // Quotes are taken off, blanks outside the quotes are dropped, and a pair of quotes with
    // nothing inside is an empty cell.
    QTest::newRow("quoted cells as spreadsheets write them")
        << QByteArray("\"Battery Voltage [V]\", \"7.3\" ,\"\",8.25,8.4") << "16:7.3,,8.25,8.4";
    // The same name with two units gives two channels, 0 and 4, so the unit is part of the name
    // being matched.
    QTest::newRow("units keep the two Solar Panel 1 apart")
        << QByteArray("Solar Panel 1 [mA],,,420,450\nSolar Panel 1 [C],-40,,,80")
        << "0:,,420,450 4:-40,,,80";
    // A bound given for channel 20 or 28 is kept the same way as for the calibrated channels.
    QTest::newRow("the two status channels by their names")
        << QByteArray("Power Mngmt,1\nBattery Charge,,,,3") << "20:1,,, 28:,,,3";
    // Numbers
    QTest::newRow("signs, exponents and a bare fraction")
        << QByteArray("MHX Current [mA],-1e2,+.5,5,3E2") << "14:-100,0.5,5,300";
    // A number too small for a double reads as 0 and is not refused, unlike one too large (see the
    // out-of-range rows), so every one of the three bounds here is 0.
    QTest::newRow("a number too small for a double is its nearest, 0")
        << QByteArray("Bus Voltage [V],-1e-400,0.0001e-330,1e-999") << "19:0,0,0,";
    // Exponents far past the 64-bit range, with either sign of mantissa, must not overflow while
    // the text is read; a hugely negative exponent still just gives 0.
    QTest::newRow("an exponent beyond any integer, below zero, gives 0")
        << QByteArray(
               "Bus Voltage [V],0.01e-9223372036854775807,-1e-9223372036854775808,"
               "1e-99999999999999999999999")
        << "19:0,0,0,";
    // Bounds are only refused when one is above the next, so four equal bounds pass.
    QTest::newRow("equal bounds are in order")
        << QByteArray("Bus Voltage [V],7,7,7,7") << "19:7,7,7,7";
    // Lines that are skipped
    QTest::newRow("a heading in any case")
        << QByteArray("cHaNnEl,Red low\nStartup Counter,1") << "9:1,,,";
    // The heading is recognised after the quotes are taken off and with CR LF line ends, and its
    // name cells are matched in any letter case.
    QTest::newRow("a heading quoted by a spreadsheet")
        << QByteArray(
               "\"CHANNEL\",\"RED_LOW\",\"AMBER_LOW\",\"AMBER_HIGH\",\"RED_HIGH\"\r\n"
               "\"Startup Counter\",\"1\",,\"2\",\"\"\r\n")
        << "9:1,,2,";
    // Comments and blank lines do not count as the first line: a heading after them is still
    // skipped, while after a data line it is an unknown channel.
    QTest::newRow("a heading after comments and empty lines")
        << QByteArray("# limits\n\n  \nChannel,RED_LOW\nStartup Counter,1") << "9:1,,,";
    // A comment starts with '#' after any leading blanks, and its commas are never split into
    // cells.
    QTest::newRow("comments, also indented, and blank lines")
        << QByteArray("# a comment, with commas\n\t# indented\n\n \t \nStartup Counter,1\n")
        << "9:1,,,";
    // Each of the three line ends closes a line, so the four channels here come from four separate
    // lines.
    QTest::newRow("CR LF, LF and a lone CR end lines")
        << QByteArray("Startup Counter,1\r\nBus Voltage [V],2\nPower Mngmt,3\rBattery Charge,4")
        << "9:1,,, 19:2,,, 20:3,,, 28:4,,,";
    // The byte-order mark is dropped before the heading check, so the heading behind it is still
    // skipped.
    QTest::newRow("a UTF-8 byte-order mark is skipped")
        << QByteArray(
               "\xEF\xBB\xBF"
               "CHANNEL,RED_LOW\r\nStartup Counter,1\r\n")
        << "9:1,,,";
    // The UTF-16 code units are copied in the host's byte order, which matches the \xFF\xFE mark
    // on a little-endian machine.
    const QString utf16 = QStringLiteral("Startup Counter,1\r\n");
    QTest::newRow("UTF-16 with a byte-order mark")
        << QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)
        << "9:1,,,";
    // Empty input is no error: no problems and no limits.
    QTest::newRow("empty text") << QByteArray() << "";
  }
  void parsesWhatTheFormatAllows() {
    QFETCH(QByteArray, text);
    QFETCH(QString, limits);
    // The path given here only shows up in problem texts; parsing works on the text alone.
    const core::LimitsResult result = core::ParseLimits(text.toStdString(), "limits.csv");
    // The message is an argument evaluated even when the check passes, so the ternary keeps
    // front() off an empty vector.
    QVERIFY2(result.Problems.empty(),
             result.Problems.empty() ? "" : core::Describe(result.Problems.front()).c_str());
    QCOMPARE(Render(result.Limits), limits);
  }

  // Each row holds bad text, the line the single problem must name, its kind, and a fragment that
  // the reason must contain.
  void refusesWithTheLineAndTheReason_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<LimitsProblemKind>("kind");
    QTest::addColumn<QString>("reason");
    // Its valid line gives limits on its own, yet the table must still come out empty once a later
    // line is refused.
    const QByteArray good = "# limits\nBattery Voltage [V],7.3,7.6,8.25,8.4\n";  // lines 1-2
    // Channels
    QTest::newRow("unknown channel")
        << good + "Battery [V],1" << 3 << LimitsProblemKind::UnknownChannel
        << "unknown channel \"Battery [V]\"";
    // A bare name that fits two channels differing only by unit gets both suggested, in the
    // wording shown.
    QTest::newRow("a name without its unit is unknown, with both meant")
        << good + "Solar Panel 1,1" << 3 << LimitsProblemKind::UnknownChannel
        << "unknown channel \"Solar Panel 1\"; did you mean \"Solar Panel 1 [mA]\" or "
           "\"Solar Panel 1 [C]\"?";
    // Matching is case-sensitive, yet the suggestion is found regardless of case.
    QTest::newRow("names are matched in their letter case")
        << good + "startup counter,1" << 3 << LimitsProblemKind::UnknownChannel
        << "did you mean \"Startup Counter\"?";
    // An empty first cell is reported as a missing name, still under UnknownChannel.
    QTest::newRow("no channel name")
        << good + ",1,2" << 3 << LimitsProblemKind::UnknownChannel << "no channel name";
    // Once a data line has been read, a heading is treated as an ordinary channel name and
    // refused.
    QTest::newRow("a heading that is not the first line")
        << good + "CHANNEL,RED_LOW" << 3 << LimitsProblemKind::UnknownChannel
        << "unknown channel \"CHANNEL\"";
    // The escape byte in the name is repeated in the reason as the four characters \x1b, not as
    // the raw byte.
    QTest::newRow("control characters are shown escaped")
        << good + "Bus\x1b[2J,1" << 3 << LimitsProblemKind::UnknownChannel << "\"Bus\\x1b[2J\"";
    QTest::newRow("a channel listed twice")
        << good + "Startup Counter,1\nBattery Voltage [V],7" << 4 << LimitsProblemKind::ListedTwice
        << "\"Battery Voltage [V]\" is listed twice (first on line 2)";
    // Numbers
    QTest::newRow("a unit in a number")
        << good + "Bus Voltage [V],7V" << 3 << LimitsProblemKind::BadNumber
        << "RED_LOW \"7V\" is not a number";
    // The quotes keep "7,5" in one cell, but a decimal comma is not accepted as a number.
    QTest::newRow("a decimal comma, quoted")
        << good + "Bus Voltage [V],,\"7,5\"" << 3 << LimitsProblemKind::BadNumber
        << "AMBER_LOW \"7,5\" is not a number";
    // inf and nan are read as numbers but refused with the wording "not a finite number", not "not
    // a number".
    QTest::newRow("infinity") << good + "Bus Voltage [V],,,,inf" << 3
                              << LimitsProblemKind::BadNumber
                              << "RED_HIGH \"inf\" is not a finite number";
    QTest::newRow("NaN") << good + "Bus Voltage [V],,,nan" << 3 << LimitsProblemKind::BadNumber
                         << "AMBER_HIGH \"nan\" is not a finite number";
    // A value past the largest double is refused as out of range, where an underflow gives 0.
    QTest::newRow("beyond a double")
        << good + "Bus Voltage [V],1e999" << 3 << LimitsProblemKind::BadNumber
        << "RED_LOW \"1e999\" is out of range";
    // An exponent exactly at the 64-bit maximum must be handled without overflow and still be seen
    // as out of range.
    QTest::newRow("beyond a double by an exponent at the largest integer")
        << good + "Bus Voltage [V],10e9223372036854775807" << 3 << LimitsProblemKind::BadNumber
        << "RED_LOW \"10e9223372036854775807\" is out of range";
    // A positive exponent beyond any 64-bit integer, on a negative mantissa in the AMBER_LOW cell.
    QTest::newRow("beyond a double by an exponent beyond any integer")
        << good + "Bus Voltage [V],,-0.1e+99999999999999999999" << 3 << LimitsProblemKind::BadNumber
        << "is out of range";
    // A 1 with 400 zeros is 1e400, so even with e-50 the value is 1e350 and out of range; the size
    // comes from the digits, not the exponent alone.
    QTest::newRow("beyond a double though its exponent is negative")
        << good + "Bus Voltage [V],1" + QByteArray(400, '0') + "e-50" << 3
        << LimitsProblemKind::BadNumber << "is out of range";
    // Only one leading sign is accepted.
    QTest::newRow("two signs") << good + "Bus Voltage [V],+-1" << 3 << LimitsProblemKind::BadNumber
                               << "RED_LOW \"+-1\" is not a number";
    // A hexadecimal prefix is not read as a number.
    QTest::newRow("hexadecimal") << good + "Bus Voltage [V],0x10" << 3
                                 << LimitsProblemKind::BadNumber
                                 << "RED_LOW \"0x10\" is not a number";
    // Order
    QTest::newRow("red low above amber low")
        << good + "Bus Voltage [V],7.2,7.1" << 3 << LimitsProblemKind::OutOfOrder
        << "RED_LOW 7.2 is above AMBER_LOW 7.1";
    // The order check runs across all present bounds, here AMBER_LOW against AMBER_HIGH with
    // RED_LOW empty.
    QTest::newRow("amber low above amber high")
        << good + "Bus Voltage [V],,8,7.9" << 3 << LimitsProblemKind::OutOfOrder
        << "AMBER_LOW 8 is above AMBER_HIGH 7.9";
    // The empty cells are skipped, so RED_LOW 9 is compared with the next present bound, RED_HIGH
    // 8.
    QTest::newRow("out of order across empty cells")
        << good + "Bus Voltage [V],9,,,8" << 3 << LimitsProblemKind::OutOfOrder
        << "RED_LOW 9 is above RED_HIGH 8";
    // Cells
    QTest::newRow("six cells") << good + "Bus Voltage [V],1,2,3,4,5" << 3
                               << LimitsProblemKind::BadCells << "6 cells; a line holds at most 5";
    // A trailing comma adds a sixth, empty cell; a line holds the name and at most four bounds.
    QTest::newRow("a comma at the end makes six cells")
        << good + "Bus Voltage [V],1,2,3,4," << 3 << LimitsProblemKind::BadCells << "6 cells";
    // Cells are counted from 1, and the name is cell 1.
    QTest::newRow("a quote not closed")
        << good + "\"Bus Voltage [V],1" << 3 << LimitsProblemKind::BadCells
        << "cell 1 has no closing quote";
    // Text right after a closing quote is refused rather than joined to the cell.
    QTest::newRow("text after a closing quote")
        << good + "Bus Voltage [V],\"1\"2" << 3 << LimitsProblemKind::BadCells
        << "cell 2 goes on after its closing quote";
  }
  void refusesWithTheLineAndTheReason() {
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(LimitsProblemKind, kind);
    QFETCH(QString, reason);
    // The path has a folder part so the check on the Describe prefix shows the path is repeated in
    // full.
    const core::LimitsResult result = core::ParseLimits(text.toStdString(), "dir/limits.csv");
    // Exactly one problem: the bad line must not cause further problems on the lines around it.
    QCOMPARE(result.Problems.size(), std::size_t{1});
    const core::LimitsProblem& problem = result.Problems.front();
    QCOMPARE(problem.Kind, kind);
    QCOMPARE(problem.Line, line);
    // The reason only has to contain the row's fragment, so a row can check just the part that
    // matters.
    QVERIFY2(QString::fromStdString(problem.Reason).contains(reason), problem.Reason.c_str());
    // Describe puts "path:line: " in front of the reason.
    QVERIFY(core::Describe(problem).starts_with("dir/limits.csv:" + std::to_string(line) + ": "));
    // Never half-applied: the good line before the bad one gives no limits either.
    QCOMPARE(Render(result.Limits), QString());
  }

  void everyRefusedLineIsNamed() {
    const core::LimitsResult result = core::ParseLimits(
        "Nope,1\nStartup Counter,1\nBus Voltage [V],x\n\nBus Voltage [V],1,2,3,4,5,6", "l.csv");
    // Below the limit on kept problems, the count and the kept list agree.
    QCOMPARE(result.Problems.size(), std::size_t{3});
    QCOMPARE(result.ProblemCount, std::size_t{3});
    QCOMPARE(result.Problems[0].Line, 1);
    QCOMPARE(result.Problems[1].Line, 3);
    QCOMPARE(result.Problems[2].Line, 5);
    QCOMPARE(Render(result.Limits), QString());
  }

  // A file given by mistake is wrong on every line: the first few problems are kept with the
  // path, the rest only counted, so memory does not grow with the path times the lines.
  void manyRefusedLinesKeepTheFirstFewAndCountAll() {
    // A 4000-byte path repeated in 5000 problems would take about 20 MB, which the cap on kept
    // problems avoids.
    const std::string path = "dir/" + std::string(4000, 'p') + ".csv";
    std::string text = "Startup Counter,1\n";
    for (int i = 0; i < 5000; ++i) text += "x\n";
    const core::LimitsResult result = core::ParseLimits(text, path);
    // Every refused line is counted, but only LimitsProblemsKept of them are kept.
    QCOMPARE(result.ProblemCount, std::size_t{5000});
    QCOMPARE(result.Problems.size(), core::LimitsProblemsKept);
    for (std::size_t i = 0; i < result.Problems.size(); ++i) {
      // The kept problems are the first ones, in line order: problem i is on line i + 2.
      QCOMPARE(result.Problems[i].Line, static_cast<int>(i) + 2);
      QCOMPARE(result.Problems[i].Path, path);
    }
    QCOMPARE(Render(result.Limits), QString());
  }

  // A file with CR LF line ends reads the same as text given to ParseLimits.
  void readsAFileOrSaysWhyNot() {
    QTemporaryDir dir;
    const QString good = dir.filePath("limits.csv");
    QVERIFY(test_support::WriteAll(good, "Startup Counter,,,200\r\n"));
    const core::LimitsResult read = core::ReadLimitsFile(good.toStdString());
    QVERIFY(read.Problems.empty());
    QCOMPARE(Render(read.Limits), "9:,,200,");

    const QString tooLong = dir.filePath("long.csv");
    // "# " followed by MaxLimitsFileBytes bytes is two bytes over the limit, so the size alone
    // refuses it even though it is a single comment line.
    QVERIFY(test_support::WriteAll(
        tooLong, "# " + QByteArray(static_cast<qsizetype>(core::MaxLimitsFileBytes), 'x')));
    // Each path that cannot be read comes with a fragment of the reason: the system's error text
    // for a missing file and for a folder, and the program's own text for a file that is too long.
    const struct {
      QString path;
      const char* reason;
    } unreadable[] = {{dir.filePath("missing.csv"), "No such file or directory"},
                      {dir.path(), "Is a directory"},
                      {tooLong, "too long for a limits file"}};
    for (const auto& [path, reason] : unreadable) {
      const core::LimitsResult result = core::ReadLimitsFile(path.toStdString());
      QCOMPARE(result.Problems.size(), std::size_t{1});
      QCOMPARE(result.ProblemCount, std::size_t{1});
      QCOMPARE(result.Problems.front().Kind, LimitsProblemKind::Unreadable);
      QCOMPARE(result.Problems.front().Line, 0);
      const std::string described = core::Describe(result.Problems.front());
      QVERIFY2(described.starts_with(path.toStdString() + ": "), described.c_str());
      QVERIFY2(described.find(reason) != std::string::npos, described.c_str());
    }
  }

  // The window reads regular files only and never waits on a FIFO; the command line reads a pipe
  // too (`--limits <(...)`). Devices are refused by both.
  void limitsFileKinds_data() {
    // The FIFO and the device files are checked under both reading modes that ReadLimitsFile
    // offers.
    QTest::addColumn<QString>("what");
    // True selects Accepting::Pipes, the command line's mode; false selects RegularFilesOnly.
    QTest::addColumn<bool>("pipes");
    QTest::addColumn<QString>("reason");  // empty: read
    QTest::newRow("FIFO, window") << "fifo" << false << "not a regular file";
    QTest::newRow("FIFO, command line") << "fifo" << true << "";
    QTest::newRow("/dev/null, window") << "/dev/null" << false << "not a regular file";
    QTest::newRow("/dev/zero, command line")
        << "/dev/zero" << true << "neither a regular file nor a pipe";
    QTest::newRow("regular file, window") << "limits.csv" << false << "";
  }
  void limitsFileKinds() {
    QFETCH(QString, what);
    QFETCH(bool, pipes);
    QFETCH(QString, reason);
    const QByteArray limits = "Startup Counter,,,200\n";
    QTemporaryDir dir;
    QVERIFY(test_support::WriteAll(dir.filePath("limits.csv"), limits));
    const std::string fifo = dir.filePath("fifo").toStdString();
    // The FIFO is made for every row, even when another file is read, so the writer thread always
    // has one to open.
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    // A writer waits for the FIFO's reader, then hands it the limits and ends the file.
    std::thread writing([&fifo, &limits] {
      // Opening for writing blocks until some reader opens the FIFO.
      const int writer = ::open(fifo.c_str(), O_WRONLY);
      // If the open fails, the thread simply ends, so the later join cannot hang on it.
      if (writer < 0) return;
      // The cast to void discards the byte count; a short write would show as a missing table in
      // the checks.
      static_cast<void>(::write(writer, limits.constData(), std::size_t(limits.size())));
      ::close(writer);
    });
    // Paths starting with '/' are device files used as they are; the others are names in the
    // temporary folder.
    const std::string path =
        what.startsWith('/') ? what.toStdString() : dir.filePath(what).toStdString();
    const core::LimitsResult read =
        core::ReadLimitsFile(path, pipes ? core::LogFileReader::Accepting::Pipes
                                         : core::LogFileReader::Accepting::RegularFilesOnly);
    // A writer still waiting (the FIFO was refused, or another file read) is let go.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // The join has to come after the non-blocking open, which is what releases a waiting writer.
    writing.join();
    ::close(reader);
    // An empty reason means the file must be read: the FIFO through the writer thread, or the
    // regular file.
    if (reason.isEmpty()) {
      QVERIFY(read.Problems.empty());
      QCOMPARE(Render(read.Limits), "9:,,200,");
      return;
    }
    QCOMPARE(read.Problems.size(), std::size_t{1});
    // The whole Describe text is compared: the path, ": " and the exact reason, with no line
    // number.
    QCOMPARE(core::Describe(read.Problems.front()), path + ": " + reason.toStdString());
  }

  // Every channel's CSV column name must be accepted as a channel name in a limits line.
  void everyChannelIsKnownByItsCsvColumnName() {
    QByteArray text;
    for (int channel = 0; channel < core::ChannelCount; ++channel) {
      // Each line sets RED_LOW to the channel's own index, so a name matched to the wrong channel
      // shows up as the wrong number.
      text += QByteArray::fromStdString(core::ChannelColumnName(channel)) + "," +
              QByteArray::number(channel) + "\n";
    }
    const core::LimitsResult result = core::ParseLimits(text.toStdString(), "all.csv");
    QVERIFY(result.Problems.empty());
    for (int channel = 0; channel < core::ChannelCount; ++channel) {
      // Dereferencing the optional requires every channel to be listed.
      QCOMPARE(result.Limits[static_cast<std::size_t>(channel)]->RedLow, double(channel));
    }
  }

  // Bounds 0 / 10 / 20 / 30: each bound, a reading on it and a step to each side.
  void classifiesAtAndAroundEachBound_data() {
    // The verdict pairs a colour with the bound the reading lies beyond.
    QTest::addColumn<double>("reading");
    QTest::addColumn<LimitLevel>("level");
    QTest::addColumn<LimitBound>("bound");
    // A reading far below is red and names RED_LOW, the outermost bound crossed, not AMBER_LOW.
    QTest::newRow("far below: red, red_low, the outermost")
        << -1e9 << LimitLevel::Red << LimitBound::RedLow;
    QTest::newRow("just below red_low") << -0.001 << LimitLevel::Red << LimitBound::RedLow;
    // A red bound is passed only strictly: a reading equal to red_low is amber, not red.
    QTest::newRow("on red_low: amber, still below amber_low")
        << 0.0 << LimitLevel::Amber << LimitBound::AmberLow;
    QTest::newRow("just below amber_low") << 9.999 << LimitLevel::Amber << LimitBound::AmberLow;
    // A reading on an amber bound is still green, so both amber bounds count as inside.
    QTest::newRow("on amber_low: green") << 10.0 << LimitLevel::Green << LimitBound::None;
    QTest::newRow("between the amber bounds") << 15.0 << LimitLevel::Green << LimitBound::None;
    QTest::newRow("on amber_high: green") << 20.0 << LimitLevel::Green << LimitBound::None;
    // Above amber_high the verdict is amber and names AmberHigh.
    QTest::newRow("just above amber_high") << 20.001 << LimitLevel::Amber << LimitBound::AmberHigh;
    // On red_high the reading is still amber, just as on red_low.
    QTest::newRow("on red_high: amber") << 30.0 << LimitLevel::Amber << LimitBound::AmberHigh;
    // Just past red_high the verdict turns red and names RedHigh.
    QTest::newRow("just above red_high") << 30.001 << LimitLevel::Red << LimitBound::RedHigh;
    QTest::newRow("far above") << 1e300 << LimitLevel::Red << LimitBound::RedHigh;
  }
  void classifiesAtAndAroundEachBound() {
    QFETCH(double, reading);
    QFETCH(LimitLevel, level);
    QFETCH(LimitBound, bound);
    // Built from the row's two columns, so the double and the integer checks compare against the
    // same verdict.
    const core::LimitVerdict expected{level, bound};
    QCOMPARE(core::Classify(Bounds(0, 10, 20, 30), reading), expected);
    // An integer reading on the same spot, where it is one.
    if (reading == std::trunc(reading) && std::abs(reading) < 1e9) {
      // The same limits applied to an int32 reading must give the same verdict as the double.
      QCOMPARE(core::Classify(Bounds(0, 10, 20, 30), static_cast<std::int32_t>(reading)), expected);
    }
  }

  void boundsNotGivenDoNotLimit() {
    // A default-built verdict is what Classify gives a reading that no bound limits.
    const core::LimitVerdict green{};
    // With no bound given, even -1e300 is not limited.
    QCOMPARE(core::Classify(Bounds({}, {}, {}, {}), -1e300), green);
    // With only AMBER_HIGH given, a reading far above it is amber: there is no red bound to cross.
    QCOMPARE(core::Classify(Bounds({}, {}, 5, {}), 1e300),
             (core::LimitVerdict{LimitLevel::Amber, LimitBound::AmberHigh}));
    // An integer reading below RED_LOW is red even when the amber bounds are missing.
    QCOMPARE(core::Classify(Bounds(-5, {}, {}, {}), std::int32_t{-6}),
             (core::LimitVerdict{LimitLevel::Red, LimitBound::RedLow}));
    // A lower bound says nothing about high readings.
    QCOMPARE(core::Classify(Bounds(-5, {}, {}, {}), 1e300), green);
  }

  // The decoded number is compared, not its text: 651 x 0.0117 - 0.03 is 7.58669999999999996 in
  // binary, shown as "7.5867", and lies below a bound of 7.5867.
  void readingsCompareAsDecodedNotAsShown() {
    const double bound = 7.5867;
    const double reading = 651 * 0.0117 - 0.03;
    QCOMPARE(core::ValueText(reading, "."), std::string("7.5867"));
    QVERIFY(reading < bound);
    QCOMPARE(core::Classify(Bounds({}, bound, {}, {}), reading),
             (core::LimitVerdict{LimitLevel::Amber, LimitBound::AmberLow}));
    QCOMPARE(core::Classify(Bounds({}, {}, bound, {}), reading), core::LimitVerdict{});
    // A reading equal to all four bounds lies beyond none of them.
    QCOMPARE(core::Classify(Bounds(bound, bound, bound, bound), bound), core::LimitVerdict{});
    // The very next double above the bound is amber: the comparison is exact, with no tolerance.
    QCOMPARE(core::Classify(Bounds({}, {}, bound, {}), std::nextafter(bound, 100.0)),
             (core::LimitVerdict{LimitLevel::Amber, LimitBound::AmberHigh}));
  }

  // ClassifyValue looks the channel up in the table and gives an empty result where no verdict
  // applies, which the negated checks test.
  void onlyReadingsOfListedChannelsHaveAColour() {
    core::LimitTable table{};
    // Only RED_LOW 1 is given for channel 20.
    table[20] = Bounds(1, {}, {}, {});  // Power Mngmt
    QCOMPARE(core::ClassifyValue(table, 20, std::int32_t{0}),
             (core::LimitVerdict{LimitLevel::Red, LimitBound::RedLow}));
    // A reading on the red bound gives the default, unlimited verdict.
    QCOMPARE(core::ClassifyValue(table, 20, std::int32_t{1}), core::LimitVerdict{});
    // NotInPage gives no verdict at all rather than green, even though a limit exists for the
    // channel.
    QVERIFY(!core::ClassifyValue(table, 20, core::NotInPage));  // the CSV leaves it empty too
    QVERIFY(!core::ClassifyValue(table, 20, core::NoValue{}));
    // Channel 21 has no line, so even a valid reading gets no verdict.
    QVERIFY(!core::ClassifyValue(table, 21, 0.0));  // no line for the channel
  }

  void statisticsOfOneChannel() {
    core::ChannelStatistics integers;
    // Each pair is a reading and the frame number it came from.
    const std::pair<core::ChannelValue, int> readings[] = {
        {std::int32_t{5}, 1}, {core::NoValue{}, 2}, {std::int32_t{2}, 3}, {core::NotInPage, 4},
        {std::int32_t{9}, 5}, {std::int32_t{2}, 6}, {std::int32_t{9}, 7}, {std::int32_t{3}, 8}};
    for (const auto& [value, frame] : readings) integers.Add(value, frame);
    // Six readings count: the NoValue and NotInPage entries are skipped.
    QCOMPARE(integers.Count(), 6);
    QCOMPARE(integers.Minimum(), core::ChannelValue(std::int32_t{2}));
    QCOMPARE(integers.MinimumFrame(), 3);  // the first of the two frames holding 2
    QCOMPARE(integers.Maximum(), core::ChannelValue(std::int32_t{9}));
    // 9 appears at frames 5 and 7, and the first, 5, is kept, just as for the minimum.
    QCOMPARE(integers.MaximumFrame(), 5);
    // 5 + 2 + 9 + 2 + 9 + 3 is 30 over six counted readings, so the mean is 5.
    QCOMPARE(integers.Mean(), std::optional<double>(30.0 / 6));

    core::ChannelStatistics none;
    none.Add(core::NotInPage, 1);
    // A channel that was only ever NotInPage has no readings.
    QCOMPARE(none.Count(), 0);
    QVERIFY(!none.Mean());
    // With no readings, the minimum is NoValue and the mean is empty.
    QCOMPARE(none.Minimum(), core::ChannelValue(core::NoValue{}));
  }

  // The mean is the true mean of the readings rounded once to a double. Each row adds `count` times
  // `reading`, then `otherCount` times `other`. Rounding the quotient in long double first and
  // then to a double would miss twice: 17134 / 2051 = 8.3539736713798147... would be written
  // ...982, and the battery voltages (raws 1691 and 158) would end a bit lower than the nearest
  // double to their exact mean 2.90586676557863499157894536...
  void theMeanIsTheTrueMeanRoundedOnce_data() {
    QTest::addColumn<double>("reading");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("other");
    QTest::addColumn<int>("otherCount");
    QTest::addColumn<bool>("integers");
    QTest::addColumn<double>("mean");
    // 726 nines and 1325 eights sum to 6534 + 10600 = 17134 over 2051 readings.
    QTest::newRow("integers: the sum divided by the count")
        << 9.0 << 726 << 8.0 << 1325 << true << 17134.0 / 2051;
    // Readings from the calibration raw × 0.0117 − 0.03, for raws 1691 and 158, 143 and 2216
    // times; the expected value is given in hexadecimal so its exact bits are compared.
    QTest::newRow("calibrated: the double nearest the exact mean")
        << 1691 * 0.0117 - 0.03 << 143 << 158 * 0.0117 - 0.03 << 2216 << false
        << 0x1.73f3713258c5dp+1;
    // Negating every reading must give exactly the negated mean, so the rounding is symmetric
    // about zero.
    QTest::newRow("negative readings: the same mean, negated")
        << -(1691 * 0.0117 - 0.03) << 143 << -(158 * 0.0117 - 0.03) << 2216 << false
        << -0x1.73f3713258c5dp+1;
    // The exact mean is 1 + 2^-53, halfway between 1 and the next double; ties go to the even
    // neighbour, here 1.
    QTest::newRow("halfway: to the even neighbour below")
        << 1.0 << 1 << 1.0 + 0x1p-52 << 1 << false << 1.0;
    // The exact mean, 1 + 1.5 · 2^-52, lies halfway between 1 + 2^-52 and 1 + 2^-51; the second
    // has the even last bit, so it wins.
    QTest::newRow("halfway: to the even neighbour above")
        << 1.0 + 0x1p-52 << 1 << 1.0 + 0x1p-51 << 1 << false << 1.0 + 0x1p-51;
    // Three times the smallest subnormal plus a zero, over four, is 0.75 · 2^-1074, nearer to
    // 2^-1074 than to 0.
    QTest::newRow("subnormal: three quarters of the smallest rounds up to it")
        << 0x1p-1074 << 3 << 0.0 << 1 << false << 0x1p-1074;
  }
  void theMeanIsTheTrueMeanRoundedOnce() {
    QFETCH(double, reading);
    QFETCH(int, count);
    QFETCH(double, other);
    QFETCH(int, otherCount);
    QFETCH(bool, integers);
    QFETCH(double, mean);
    // Chooses the int32 or the double alternative of ChannelValue, so the integer and
    // floating-point sums are both checked.
    const auto value = [integers](double number) {
      return integers ? core::ChannelValue(static_cast<std::int32_t>(number))
                      : core::ChannelValue(number);
    };
    core::ChannelStatistics statistics;
    // The frame numbers run from 1 with no gap; they take no part in the mean.
    std::int64_t frame = 0;
    for (int i = 0; i < count; ++i) statistics.Add(value(reading), ++frame);
    for (int i = 0; i < otherCount; ++i) statistics.Add(value(other), ++frame);
    QCOMPARE(statistics.Mean(), std::optional<double>(mean));
  }

  // A plain running sum of ten million 0.1 drifts to 0.09999999998389754; the mean must not.
  void theMeanOfMillionsOfReadingsKeepsItsDigits() {
    core::ChannelStatistics tenths;
    core::ChannelStatistics large;
    // Ten million readings make a plain double sum drift, as the comment above says.
    constexpr int Count = 10'000'000;
    for (int frame = 1; frame <= Count; ++frame) {
      tenths.Add(0.1, frame);
      // Ten million times the int32 maximum is about 2.1e16, past 2^53, so neither an int32 nor a
      // double sum holds it exactly, yet the mean must come out exact.
      large.Add(std::numeric_limits<std::int32_t>::max(), frame);
    }
    // Compared through ValueText's 15-digit text, so only a drift visible at 15 digits fails.
    QCOMPARE(core::ValueText(*tenths.Mean(), "."), std::string("0.1"));
    QCOMPARE(*large.Mean(), double(std::numeric_limits<std::int32_t>::max()));

    // Large and small readings in turn: the small ones must not vanish in the sum.
    core::ChannelStatistics mixed;
    // The odd frames add 1e15 and the even ones 1.0, 500 of each.
    for (int frame = 1; frame <= 1000; ++frame) mixed.Add(frame % 2 == 1 ? 1e15 : 1.0, frame);
    // This reading cancels the 500 large ones, leaving a true sum of 500; with sums near 5e17,
    // where doubles lie 64 apart, a plain sum would lose every 1.0.
    mixed.Add(-1e15 * 500, 1001);
    QCOMPARE(*mixed.Mean(), 500.0 / 1001);
  }
};

// QTEST_APPLESS_MAIN makes a main that runs the slots without an application object; the moc
// include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_APPLESS_MAIN(TestLimits)
#include "test_limits.moc"
