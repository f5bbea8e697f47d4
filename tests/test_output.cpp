// Texts and files the program writes: value texts, bus-time texts, CSV rows, the TLM report and
// whole-or-nothing output files.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <csignal>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "core/bus_time_text.h"
#include "core/csv_table.h"
#include "core/frame_decoder.h"
#include "core/hidden_names.h"
#include "core/output_file.h"
#include "core/tlm_report.h"
#include "core/tlm_report_writer.h"
#include "core/value_text.h"
#include "test_support.h"

using namespace core;

// Registers ChannelValue with Qt's type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(core::ChannelValue)

namespace {

std::string ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every entry but folders, hidden names and FIFOs included: a temporary file must not hide.
QStringList FilesIn(const QTemporaryDir& dir) {
  // Folders are left out, so a subfolder made by a check, such as "sub" or "taken", never shows in
  // the lists compared below.
  return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

using test_support::ExampleReportTail;
using test_support::ReportHeader;
using test_support::ReportLines;

// A std::string copy, so that frame text can be joined with + and compared directly.
const std::string ExampleFrame(test_support::ExampleFrame);

// Formats `frameText` as one frame and adds it to `writer`, as the command line does.
void AddFormattedFrame(core::TlmReportWriter& writer, std::string_view frameText) {
  // The formatter keeps its output until AddFormatted takes it; one FrameEnd ends exactly one
  // frame.
  core::TlmFrameFormatter formatter(".");
  formatter.FramePiece(frameText);
  formatter.FrameEnd();
  writer.AddFormatted(formatter);
}

}  // namespace

// Each slot ending in _data fills rows for the slot of the same name, which fetches them with
// QFETCH; the other slots run once.
class TestOutput : public QObject {
  Q_OBJECT

 private slots:
  void valueText_data() {
    QTest::addColumn<ChannelValue>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    // An absent value gives an empty text, with any separator.
    QTest::newRow("absent") << ChannelValue{NoValue{}} << "."
                            << "";
    QTest::newRow("integer") << ChannelValue{63} << "."
                             << "63";
    QTest::newRow("integer 1") << ChannelValue{1} << "."
                               << "1";
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int, and negating
    // it would give a wider type instead of the int32 alternative.
    QTest::newRow("negative integer") << ChannelValue{-2147483647 - 1} << "."
                                      << "-2147483648";
    // Rounded to 15 significant digits this is 17.1658927000000, and the trailing zeros are
    // dropped.
    QTest::newRow("15 significant digits") << ChannelValue{17.165892699999997} << "."
                                           << "17.1658927";
    QTest::newRow("short") << ChannelValue{8.16} << "."
                           << "8.16";
    // NotInPage is written as the number -0.001, with the separator taking the place of the point.
    QTest::newRow("NotInPage") << ChannelValue{NotInPage} << "."
                               << "-0.001";
    QTest::newRow("NotInPage, comma") << ChannelValue{NotInPage} << ","
                                      << "-0,001";
    // U+066B is two bytes in UTF-8, so the separator is copied as a whole string, not as a single
    // character.
    QTest::newRow("multi-byte separator") << ChannelValue{2.5} << "\u066B"
                                          << "2\u066B5";
    // A whole number gets neither a separator nor trailing zeros.
    QTest::newRow("whole double has no separator") << ChannelValue{1.0} << "."
                                                   << "1";
    QTest::newRow("zero before the separator") << ChannelValue{0.5} << "."
                                               << "0.5";
    QTest::newRow("1E-4 still fixed") << ChannelValue{0.0001} << "."
                                      << "0.0001";
    // Below 1E-4 the exponent form takes over, with an uppercase E, a sign and at least two
    // exponent digits.
    QTest::newRow("below 1E-4 in exponent form") << ChannelValue{0.00001} << "."
                                                 << "1E-05";
    QTest::newRow("largest fixed") << ChannelValue{123456789012345.0} << "."
                                   << "123456789012345";
    // From 1E15 on, 15 digits no longer hold the whole part, so the exponent form is used.
    QTest::newRow("from 1E15 in exponent form") << ChannelValue{1e15} << "."
                                                << "1E+15";
    // The separator replaces the point in the mantissa of the exponent form as well.
    QTest::newRow("exponent mantissa with separator") << ChannelValue{-1.5e20} << ","
                                                      << "-1,5E+20";
    QTest::newRow("three exponent digits") << ChannelValue{2e-300} << "."
                                           << "2E-300";
  }
  void valueText() {
    QFETCH(ChannelValue, value);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(core::ValueText(value, separator.toStdString())), text);
  }

  // The value text takes a shortcut through the shortest digits of a double; it must always give
  // the digits of the plain 15-digit rounding (printf's %.15g). Checked against that rounding for
  // every reading the calibrations can produce, for doubles of random bits, and at the edges.
  void valueTextMatchesFifteenDigitRounding() {
    // The reference is std::to_chars in general form with precision 15, which gives printf's %.15g
    // digits; only the exponent letter is made uppercase to match.
    const auto reference = [](double value) {
      // 40 characters are enough for any double at 15 significant digits with a sign and an
      // exponent.
      std::array<char, 40> text{};
      const auto end = std::to_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::general, 15);
      std::string result(text.data(), end.ptr);
      for (char& c : result) c = c == 'e' ? 'E' : c;
      return result;
    };
    // The edge cases: both sides of the 1E15 and 1E-4 switches, rounding that carries into a new
    // digit (as 9.9999999999999995 does), exact halves at the 15th digit, the largest double and
    // the smallest subnormal.
    std::vector<double> values{0.0,
                               -0.0,
                               1e15,
                               999999999999999.0,
                               999999999999999.4,
                               9999999999999995.0,
                               1e-5,
                               0.0001,
                               9.99999999999999e-5,
                               0.000099999999999999995,
                               1.7976931348623157e308,
                               5e-324,
                               0.1 + 0.2,
                               1.0 / 3.0,
                               123456.7890123456789,
                               123456789012345.5,
                               123456789012344.5,
                               -0.00001234567890123455,
                               9.9999999999999995,
                               0.99999999999999994,
                               99999.999999999995};
    // Every raw 0 to 0xFFFF of every calibrated channel, computed the same way, raw × Factor +
    // Offset, so each reading the decoder can give is covered.
    for (const ChannelInfo& channel : Channels) {
      if (channel.Kind != ValueKind::Calibrated) continue;
      for (int raw = 0; raw <= 0xFFFF; ++raw) {
        values.push_back(static_cast<double>(raw) * channel.Factor + channel.Offset);
      }
    }
    // A fixed seed makes every run check the same values.
    std::mt19937_64 random(20131219);
    // Exponents from -7 to 17 span both switch points between fixed and exponent form.
    std::uniform_real_distribution<double> decades(-7.0, 17.0);
    for (int i = 0; i < 400'000; ++i) {
      const double value = std::pow(10.0, decades(random));
      values.push_back(i % 2 == 0 ? value : -value);
    }
    // Random bit patterns fill the list up to 1.8 million values; infinities and NaNs are skipped,
    // since the reference is not compared on them.
    while (values.size() < 1'800'000) {
      const double value = std::bit_cast<double>(random());
      if (std::isfinite(value)) values.push_back(value);
    }
    for (double value : values) {
      const std::string text = core::ValueText(value, ".");
      // Stops at the first difference and prints the value with 17 digits, enough to tell any two
      // doubles apart.
      if (text != reference(value)) {
        QFAIL(qPrintable(
            QString("%1: %2 instead of %3")
                .arg(value, 0, 'g', 17)
                .arg(QString::fromStdString(text), QString::fromStdString(reference(value)))));
      }
    }
  }

  // Integers of every length, both signs and the extremes, as std::to_chars writes them.
  void integerText() {
    // The extremes, since negating the minimum would overflow a naive conversion.
    std::vector<std::int64_t> values{0, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max()};
    std::int64_t power = 1;
    // Powers of ten from 10^0 to 10^18, all within int64, where 10^18 + 1 still fits.
    for (int exponent = 0; exponent <= 18; ++exponent) {
      if (exponent > 0) power *= 10;
      // One below, at and one above each power cross every change in the number of digits, e.g.
      // 99, 100 and 101.
      for (const std::int64_t near : {power - 1, power, power + 1}) {
        values.push_back(near);
        values.push_back(-near);
      }
    }
    for (const std::int64_t value : values) {
      std::array<char, 24> expected{};
      const auto end = std::to_chars(expected.data(), expected.data() + expected.size(), value);
      std::string text;
      // AppendInteger appends to the string; starting from an empty one makes the whole result
      // comparable.
      core::AppendInteger(text, value);
      QCOMPARE(text, std::string(expected.data(), end.ptr));
    }
  }

  // The writer of many frames gives each channel's text as ValueText gives it for the value
  // RawChannelValue gives, whether it works a text out or copies one it remembers (every value is
  // written twice over, and raw fields 1024 apart share a place), never writing past the room it
  // asks for; WriteReading leaves out NotInPage and absent values.
  void valueTextWriterGivesTheSameTexts_data() {
    QTest::addColumn<QString>("separator");
    QTest::newRow("point") << ".";
    QTest::newRow("two-byte separator") << "\u066B";
    QTest::newRow("no separator") << "";
    // A separator this long keeps the writer from keeping texts it has worked out, so the path
    // that always works the text out is checked too.
    QTest::newRow("separator too long to remember texts") << "<sep>";
  }
  void valueTextWriterGivesTheSameTexts() {
    QFETCH(QString, separator);
    const std::string decimalSeparator = separator.toStdString();
    // Frames of every page with every channel's field running through its range.
    std::vector<core::RawFrame> frames;
    // A step of 7 over the 16-bit range, at each listed page, with 200 as a page outside the ones
    // channels belong to.
    for (int raw = 0; raw <= 0xFFFF; raw += 7) {
      for (const int page : {0, 1, 2, 3, 4, 200}) {
        core::RawFrame frame;
        frame.Page = page;
        // Every field holds the same raw, so each channel sees that raw whichever field it reads.
        frame.Fields.fill(static_cast<std::uint16_t>(raw));
        frames.push_back(frame);
      }
    }
    core::ValueTextWriter writer(decimalSeparator);
    QCOMPARE(writer.DecimalSeparator(), decimalSeparator);
    // One byte more than Room() asks for, filled with '#': a write running past the room would
    // overwrite that last byte.
    std::string room(writer.Room() + 1, '#');
    // Two passes, so the second meets every value a second time, where a remembered text can be
    // copied.
    for (int pass = 0; pass < 2; ++pass) {
      for (const core::RawFrame& frame : frames) {
        for (int channel = 0; channel < ChannelCount; ++channel) {
          const ChannelValue value = core::RawChannelValue(frame, channel);
          const std::string expected = core::ValueText(value, decimalSeparator);
          // Both writes start at the front of the room and return where they ended, so the text is
          // read back from the pointer difference.
          char* end = writer.WriteChannel(room.data(), frame, channel);
          std::string text(room.data(), static_cast<std::size_t>(end - room.data()));
          end = writer.WriteReading(room.data(), frame, channel);
          const std::string reading(room.data(), static_cast<std::size_t>(end - room.data()));
          // IsReading is false for NotInPage and absent values, and WriteReading must then write
          // nothing at all.
          if (text != expected || reading != (core::IsReading(value) ? expected : "") ||
              room.back() != '#') {
            // Only the WriteChannel text is printed, but the message names the pass, page and
            // channel of any mismatch.
            QFAIL(qPrintable(
                QString("pass %1, page %2, channel %3: %4 instead of %5")
                    .arg(pass)
                    .arg(frame.Page)
                    .arg(channel)
                    .arg(QString::fromStdString(text), QString::fromStdString(expected))));
          }
        }
      }
    }
  }

  void busTime_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "00d 00:00:00";
    QTest::newRow("one of each") << 93784 << "01d 02:03:04";
    QTest::newRow("last second of a day") << 86399 << "00d 23:59:59";
    QTest::newRow("first second of a day") << 86400 << "01d 00:00:00";
    QTest::newRow("two digits from ten on") << 900610 << "10d 10:10:10";
    QTest::newRow("two weeks") << 1234567 << "14d 06:56:07";
    // 16777215 is 194 days of 86400 s (16761600) with 15615 s left, that is 4 h, 20 min and 15 s;
    // the days are not padded beyond two digits.
    QTest::newRow("24-bit maximum, three-digit days") << 16777215 << "194d 04:20:15";
  }
  void busTime() {
    QFETCH(int, seconds);
    QFETCH(QString, text);
    // FormatBusTime only needs the record's BusTime seconds here.
    FrameRecord record;
    record.BusTime = seconds;
    QCOMPARE(QString::fromStdString(core::FormatBusTime(record)), text);
  }

  // The header names frame, bus_time and page, then every channel in index order, and ends in a
  // LF.
  void csvHeader() {
    std::string header;
    core::AppendCsvHeader(header);
    QCOMPARE(
        header,
        std::string("frame,bus_time,page,Solar Panel 1 [mA],Solar Panel 2 [mA],"
                    "Solar Panel 3 [mA],Solar Panel 4 [mA],Solar Panel 1 [C],Solar Panel 2 [C],"
                    "Solar Panel 3 [C],Solar Panel 4 [C],Bus Pow Port Stat,Startup Counter,"
                    "SC to Ground ID,PL1 CurrentPhase,PL1 Temp [C],PL2 Temp [C],"
                    "MHX Current [mA],MHX Voltage [V],Battery Voltage [V],COMM Voltage [V],"
                    "Sensors Voltage [V],Bus Voltage [V],Power Mngmt,Payload Curr [mA],"
                    "Bus Data Page,RegFile Wrap Cnt,PL1 Health Data,PL1 Science Data,"
                    "PL2 Health Data,PL2 Science Data,Battery Charge\n"));
  }

  void csvRows_data() {
    QTest::addColumn<QString>("frameText");
    QTest::addColumn<QString>("row");
    // The marker is converted with its explicit size, since a string_view need not end in a zero
    // byte.
    const QString m = QString::fromUtf8(FrameMarker.data(), qsizetype(FrameMarker.size()));
    QTest::newRow("page 0") << QString(test_support::ExampleFrame)
                            << QString(test_support::ExampleCsvRow);
    // NotInPage in channels 20 and 28 gives empty fields like an absent value.
    QTest::newRow("page 1") << m + "87D61201640058023F4402BC0202023412"
                            << "1,1234567,1,,94.28,,,,17.90706175,,,,63,,,,17.0164924,,,,8.82,,,,"
                               "1.7562,,,,4660,,,\n";
    QTest::newRow("page 2")
        << m + "87D61202640058023F4402BC0202023412"
        << "1,1234567,2,,,98.73,,,,18.13849549,,,,63,,,,2515.1,,,,8.4,,,,514,,,,"
           "4660,,\n";
    QTest::newRow("page 3")
        << m + "87D61203640058023F4402BC0202023412"
        << "1,1234567,3,,,,99.22,,,,18.46082496,,,,63,,,,7.188,,,,4.13,,,,514,,,,"
           "4660,\n";
    // A page that carries no channel leaves all 29 channel fields empty, yet still writes every
    // comma.
    QTest::newRow("page 9") << m + "01000009"
                            << "1,1,9,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n";
    // The missing bytes count as 0: page 0, every reading from a raw 0.
    QTest::newRow("cut after the bus time")
        << m + "87D612"
        << "1,1234567,0,-1.76,,,,-14.92415718,,,,0,,,,-15.0241073,,,,-0.03,,,,0,,,,0,,,,0\n";
  }
  // Two ways must give the same row: decoding into a record and calling AppendCsvRow, and the
  // CsvRowFormatter that works from the frame text.
  void csvRows() {
    QFETCH(QString, frameText);
    QFETCH(QString, row);
    FrameRecord record;
    // DecodeFrame fills the record and returns the page, which AppendCsvRow takes separately.
    const int page = DecodeFrame(frameText.toStdString(), record);
    std::string text;
    core::AppendCsvRow(text, 1, record, page);
    QCOMPARE(QString::fromStdString(text), row);
    // The command line's way: the row made from the frame's raw numbers, numbered when written.
    core::CsvRowFormatter rows;
    rows.FramePiece(frameText.toStdString());
    rows.FrameEnd();
    std::string numbered;
    // The row number is given only at writing time, here 1, matching the number passed to
    // AppendCsvRow.
    rows.AppendNumberedRows(numbered, 1);
    QCOMPARE(QString::fromStdString(numbered), row);
  }

  // Rows numbered as they are written: the numbers go on from the first given, across a change in
  // their width, and only the rows since the last Clear are written.
  void csvRowsNumberedWhenWritten() {
    const std::string m(FrameMarker);
    const std::vector<std::string> frames = {test_support::ExampleFrame, m + "87D61203640058",
                                             m + "01000009"};
    core::CsvRowFormatter rows;
    // This first frame is made a row and then cleared, so it must not be written.
    rows.FramePiece(frames[0]);
    rows.FrameEnd();
    rows.Clear();
    for (const std::string& frame : frames) {
      rows.FramePiece(frame);
      rows.FrameEnd();
    }
    // Three rows since the Clear; the cleared one is not counted.
    QCOMPARE(rows.RowCount(), std::int64_t{3});
    // The buffer already holds text, which AppendNumberedRows must append to and not replace.
    core::TextBuffer numbered;
    numbered.Append("before\n");
    // Numbering starts at 99, so the rows are 99, 100 and 101, going from two digits to three.
    rows.AppendNumberedRows(numbered, 99);
    std::string expected = "before\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
      FrameRecord record;
      const int page = DecodeFrame(frames[i], record);
      core::AppendCsvRow(expected, 99 + std::int64_t(i), record, page);
    }
    QCOMPARE(std::string(numbered.View()), expected);
  }

  void outputFileAppearsOnlyOnCommit() {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    // An existing file, so the check shows it stays untouched until Commit.
    std::ofstream(path.toStdString()) << "old contents";
    {
      core::OutputFile out;
      // Open gives an empty optional on success and a problem otherwise.
      QVERIFY(!out.Open(path.toStdString()).has_value());
      out.Write("new ");
      out.Write("contents");
      // Written bytes go somewhere other than the path until Commit.
      QCOMPARE(ReadFile(path), std::string("old contents"));  // untouched until the commit
      QVERIFY(!out.Commit().has_value());
    }
    // After Commit and the end of the object's life, only out.csv is left, with the new bytes; no
    // temporary stays behind.
    QCOMPARE(ReadFile(path), std::string("new contents"));
    QCOMPARE(FilesIn(dir), QStringList{"out.csv"});
  }

  // Never committed: once the object is gone, no output file and no temporary remains in the
  // folder.
  void outputFileWithoutCommitLeavesNothing() {
    QTemporaryDir dir;
    {
      core::OutputFile out;
      QVERIFY(!out.Open(dir.filePath("out.csv").toStdString()).has_value());
      out.Write("partial");
    }
    QVERIFY(FilesIn(dir).isEmpty());
  }

  void outputFileNamesWhatFailed() {
    QTemporaryDir dir;
    core::OutputFile out;
    // The folder is missing, so the problem names the folder, where the temporary file could not
    // be made.
    const auto problem = out.Open(dir.filePath("no/such/out.csv").toStdString());
    QVERIFY(problem.has_value());
    QCOMPARE(problem->Path, dir.filePath("no/such").toStdString());  // the folder, not the file
    QCOMPARE(problem->Reason,
             std::string("cannot create a temporary file: No such file or directory"));

    QVERIFY(QDir(dir.path()).mkdir("taken"));
    // The same object is opened again after a failed Open; a folder at the path is refused with
    // the system's error text.
    const auto onFolder = out.Open(dir.filePath("taken").toStdString());
    QVERIFY(onFolder.has_value());
    QCOMPARE(onFolder->Path, dir.filePath("taken").toStdString());
    QCOMPARE(onFolder->Reason, std::string("Is a directory"));
    // Folders are not listed, so "taken" does not show; neither failed Open left a file behind.
    QCOMPARE(FilesIn(dir), QStringList{});
  }

  // The file a link points to is replaced; the links stay links, relative ones included.
  void outputFileThroughALink() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    std::ofstream(dir.filePath("real.csv").toStdString()) << "old";
    // Relative link targets: link.csv points to real.csv in the same folder.
    QVERIFY(QFile::link("real.csv", dir.filePath("link.csv")));
    // chain.csv in sub points to ../link.csv, a chain of two links resolved from sub.
    QVERIFY(QFile::link("../link.csv", dir.filePath("sub/chain.csv")));
    // A link to a file that does not exist yet.
    QVERIFY(QFile::link("new.csv", dir.filePath("dangling.csv")));
    for (const char* path : {"sub/chain.csv", "dangling.csv"}) {
      core::OutputFile out;
      QVERIFY(!out.Open(dir.filePath(path).toStdString()).has_value());
      // Each output's content is its own path, so the checks below show which link led where.
      out.Write(path);
      QVERIFY(!out.Commit().has_value());
    }
    // Through the chain of links, real.csv got the content written to sub/chain.csv.
    QCOMPARE(ReadFile(dir.filePath("real.csv")), std::string("sub/chain.csv"));
    // The dangling link's target is created with the content written to it.
    QCOMPARE(ReadFile(dir.filePath("new.csv")), std::string("dangling.csv"));
    for (const char* link : {"link.csv", "sub/chain.csv", "dangling.csv"}) {
      QVERIFY2(QFileInfo(dir.filePath(link)).isSymLink(), link);
    }
    // Four plain entries and links; sub is a folder and so not listed.
    QCOMPARE(FilesIn(dir), (QStringList{"dangling.csv", "link.csv", "new.csv", "real.csv"}));
  }

  // A FIFO is written into, never replaced: its reader gets the bytes.
  void outputFileWritesStraightIntoAFifo() {
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("fifo").toStdString();
    QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
    // A reader opened without waiting, before Open, so the FIFO already has a reader when the
    // output is opened and written.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    core::OutputFile out;
    QVERIFY(!out.Open(fifo).has_value());
    out.Write("through the pipe");
    QVERIFY(!out.Commit().has_value());
    std::array<char, 64> got{};
    // One read; the FIFO holds the few bytes written until they are read here.
    const ssize_t length = ::read(reader, got.data(), got.size());
    ::close(reader);
    // A failed read returns -1, which is clamped to 0 so the string length cannot go negative.
    QCOMPARE(std::string(got.data(), std::size_t(std::max<ssize_t>(length, 0))),
             std::string("through the pipe"));
    struct stat status {};
    QCOMPARE(::stat(fifo.c_str(), &status), 0);
    // The path is still a FIFO: it was written into, not replaced.
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(FilesIn(dir), QStringList{"fifo"});
  }

  // Small writes are gathered, large ones handed on at once in pieces of a bounded size: whatever
  // the mix, before and after PutInPlace, the file holds every byte once and in order.
  void outputFileKeepsEveryByteOfLargeWrites() {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.tlm");
    std::mt19937 random(23);
    std::string expected;
    core::OutputFile out;
    QVERIFY(!out.Open(path.toStdString()).has_value());
    const auto writeAll = [&] {
      // Below, at and above the size written at once, ending at offsets that are not round.
      for (const std::size_t size : {10, 70'001, 5, 65'536, (3 << 20) + 7, 131'071, 1}) {
        std::string bytes(size, '\0');
        // Random letters make any lost, repeated or swapped piece show in the comparison.
        for (char& c : bytes) c = static_cast<char>('a' + random() % 26);
        out.Write(bytes);
        expected += bytes;
      }
    };
    writeAll();
    // After PutInPlace the path already holds every byte written so far.
    QVERIFY(!out.PutInPlace().has_value());
    QVERIFY(ReadFile(path) == expected);
    writeAll();
    // Writes after PutInPlace may stay buffered, so Flush comes before the file is read.
    out.Flush();
    QVERIFY(ReadFile(path) == expected);
    // Commit after PutInPlace must leave the content as it is.
    QVERIFY(!out.Commit().has_value());
    QVERIFY(ReadFile(path) == expected);
  }

  // The first failed write ends the writing, and Commit names the output and the reason.
  void outputFileStopsAtTheFirstFailedWrite() {
    // With SIGPIPE ignored, writing to a pipe with no reader fails with EPIPE instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::array<int, 2> pipeEnds{};
    QCOMPARE(::pipe(pipeEnds.data()), 0);
    ::close(pipeEnds[0]);  // nobody reads
    // The write end of the pipe opened by path through /dev/fd, so Open sees a pipe.
    const std::string path = "/dev/fd/" + std::to_string(pipeEnds[1]);
    core::OutputFile out;
    QVERIFY(!out.Open(path).has_value());
    QVERIFY(!out.Failed());
    // A 3 MiB write goes straight to the pipe instead of the buffer, so it fails at once.
    out.Write(std::string(3 << 20, 'x'));  // past the buffer: written at once
    QVERIFY(out.Failed());
    const auto problem = out.Commit();
    ::close(pipeEnds[1]);
    QVERIFY(problem.has_value());
    // Commit reports the path as given and the system's text for EPIPE.
    QCOMPARE(problem->Path, path);
    QCOMPARE(problem->Reason, std::string("Broken pipe"));
  }

  // A new file gets 0666 less the umask, as a file made with open() does; a file that replaces an
  // older one keeps the older one's permissions, so a private file stays private.
  void outputFileModes_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<int>("mode");
    QTest::newRow("umask 022, new") << 022 << false << 0644;
    QTest::newRow("umask 077, new") << 077 << false << 0600;
    QTest::newRow("umask 022, replacing a 0600 file") << 022 << true << 0600;
  }
  void outputFileModes() {
    QFETCH(int, mask);
    QFETCH(bool, replacing);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.csv").toStdString();
    // A 0600 file already at the path, to show its mode is kept instead of the one the umask
    // gives.
    if (replacing) {
      std::ofstream(path) << "old";
      QCOMPARE(::chmod(path.c_str(), 0600), 0);
    }
    // The umask applies to the whole Open-to-Commit span and is restored before any check, since a
    // failed check returns from the slot and would leave it changed.
    const mode_t saved = ::umask(static_cast<mode_t>(mask));
    core::OutputFile out;
    const auto opened = out.Open(path);
    out.Write("new");
    const auto committed = out.Commit();
    ::umask(saved);
    QVERIFY(!opened.has_value() && !committed.has_value());
    struct stat status {};
    QCOMPARE(::stat(path.c_str(), &status), 0);
    // Masking with 07777 keeps the permission and special bits and drops the file type.
    QCOMPARE(int(status.st_mode & 07777), mode);
  }

  // The longest name a file system takes works: no suffix is added to it.
  void outputFileTakesTheLongestName() {
    QTemporaryDir dir;
    // 255 bytes is the longest name common file systems take, so no suffix can be added to it.
    const std::string path = dir.filePath(QString(255, 'n')).toStdString();
    // The first pass creates the file and the second replaces it, both under the same longest
    // name.
    for (const char* text : {"first", "second"}) {  // new, then replacing
      core::OutputFile out;
      QVERIFY(!out.Open(path).has_value());
      out.Write(text);
      QVERIFY(!out.Commit().has_value());
      QCOMPARE(ReadFile(QString::fromStdString(path)), std::string(text));
    }
    QCOMPARE(FilesIn(dir), QStringList{QString(255, 'n')});
  }

  // Where unnamed files are not to be had, a hidden name stands in; the handler the programs
  // install for the signals that end them (core::EndBySignal) removes it first, and the signal
  // still ends the program. Run in a child process, which the signal ends.
  void hiddenNamesGoOnSignals_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("ignored");
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGHUP ignored, as under nohup") << int(SIGHUP) << true;
  }
  void hiddenNamesGoOnSignals() {
    QFETCH(int, signalNumber);
    QFETCH(bool, ignored);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // With a 251-letter name, a dot before it and a dot and six characters after would make 259
    // characters, so the hidden name has to be cut.
    const std::string finalName(251, 'n');
    // The child leaves only by _exit or by the signal, never by returning into the test framework.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      // As in a program of its own: the test framework's handlers are not the program's.
      for (const int other : {SIGINT, SIGTERM, SIGHUP}) std::signal(other, SIG_DFL);
      // As the programs install it: resetting itself, and not for a signal that is ignored.
      struct sigaction action {};
      action.sa_handler = ignored ? SIG_IGN : core::EndBySignal;
      // SA_RESETHAND puts the default action back once the handler has run, so raising the signal
      // again ends the process.
      action.sa_flags = SA_RESETHAND;
      sigemptyset(&action.sa_mask);
      ::sigaction(signalNumber, &action, nullptr);
      int error = 0;
      // The callback makes the file at the proposed path and returns 0 or the errno; the result is
      // the hidden path, or empty on failure.
      const auto hidden = core::CreateUnderHiddenName(
          folder, finalName,
          [](const std::string& path) {
            // O_EXCL makes the callback fail instead of reusing an existing name.
            const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            return descriptor >= 0 ? 0 : errno;
          },
          error);
      // The name's length is the full path less the folder and the slash after it.
      const std::size_t nameLength = hidden ? hidden->size() - folder.size() - 1 : 0;
      const bool wellFormed =
          hidden && (*hidden)[folder.size() + 1] == '.' && nameLength == core::MaxFileNameLength;
      // If the handler runs, it removes the hidden file and the signal ends the child; if ignored,
      // the child goes on to _exit.
      std::raise(signalNumber);
      ::_exit(wellFormed ? 0 : 3);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // An ignored signal: the child exits with 0 only if the name was well-formed, and its hidden
    // file stays behind.
    if (ignored) {
      QVERIFY(WIFEXITED(status));
      QCOMPARE(WEXITSTATUS(status), 0);
      QCOMPARE(FilesIn(dir).size(), 1);
      // The hidden file begins with a dot and the start of the final name.
      QVERIFY(FilesIn(dir).first().startsWith("." + QString::fromStdString(finalName).left(200)));
    } else {
      // The child was ended by exactly that signal, and the hidden file is gone.
      QVERIFY(WIFSIGNALED(status));
      QCOMPARE(WTERMSIG(status), signalNumber);
      QCOMPARE(FilesIn(dir), QStringList{});
    }
  }

  // What a killed run left under a hidden name beside an output goes before the output is
  // written again, and nothing else: not another output's, not a name of another shape, not what
  // is no plain file of ours, not a file some run is writing now.
  void leftoverHiddenNamesGoBeforeAWrite_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("entry");
    // The kind says what the entry is made as; the checks skip or run according to it.
    QTest::addColumn<QString>("kind");  // file, mode 0200, link, folder, fifo, two names, ...
    QTest::addColumn<bool>("removed");
    const QString longest(255, 'n');
    // The longest name's hidden form: a dot, its first 247 letters and a dot, then six characters,
    // 255 in all.
    const QString cut = "." + longest.left(247) + ".";
    // A dot, the output's full name, a dot and six letters or digits is the shape that is removed.
    QTest::newRow("a leftover of a killed run") << "o.csv"
                                                << ".o.csv.Ab3xYz"
                                                << "file" << true;
    // Mode 0200 does not protect a leftover: it is still removed.
    QTest::newRow("a leftover only its writer may read") << "o.csv"
                                                         << ".o.csv.Ab3xYz"
                                                         << "mode 0200" << true;
    QTest::newRow("a leftover beside the longest name") << longest << cut + "Q0q9Zz"
                                                        << "file" << true;
    // Five or seven characters after the dot are a different shape and are kept.
    QTest::newRow("five letters") << "o.csv"
                                  << ".o.csv.Ab3xY"
                                  << "file" << false;
    QTest::newRow("seven letters") << "o.csv"
                                   << ".o.csv.Ab3xYzq"
                                   << "file" << false;
    // A sign among the six characters makes a different shape.
    QTest::newRow("a sign among the letters") << "o.csv"
                                              << ".o.csv.Ab-xYz"
                                              << "file" << false;
    QTest::newRow("another output's") << "o.csv"
                                      << ".p.csv.Ab3xYz"
                                      << "file" << false;
    QTest::newRow("not hidden") << "o.csv"
                                << "o.csv.Ab3xYz"
                                << "file" << false;
    // Cut at 246 letters, not 247 as the longest name is, so it is not this output's hidden name.
    QTest::newRow("a leftover beside a shorter name")
        << longest << "." + longest.left(246) + ".Q0q9Zz"
        << "file" << false;
    QTest::newRow("a link to a file") << "o.csv"
                                      << ".o.csv.Ab3xYz"
                                      << "link" << false;
    QTest::newRow("a folder") << "o.csv"
                              << ".o.csv.Ab3xYz"
                              << "folder" << false;
    QTest::newRow("a FIFO") << "o.csv"
                            << ".o.csv.Ab3xYz"
                            << "fifo" << false;
    QTest::newRow("a file with another name") << "o.csv"
                                              << ".o.csv.Ab3xYz"
                                              << "two names" << false;
    QTest::newRow("a file being written") << "o.csv"
                                          << ".o.csv.Ab3xYz"
                                          << "being written" << false;
    QTest::newRow("a file of another user") << "o.csv"
                                            << ".o.csv.Ab3xYz"
                                            << "other user" << false;
  }
  void leftoverHiddenNamesGoBeforeAWrite() {
    QFETCH(QString, output);
    QFETCH(QString, entry);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    // Giving a file to another user needs root, so the row is skipped otherwise.
    if (kind == "other user" && ::geteuid() != 0) QSKIP("only root can give a file away");
    QTemporaryDir dir;
    const std::string path = dir.filePath(output).toStdString();
    const std::string entryPath = dir.filePath(entry).toStdString();
    // elsewhere is the target of the link kinds and must keep its content whatever is removed.
    const std::string elsewhere = dir.filePath("elsewhere").toStdString();
    QVERIFY(test_support::WriteAll(QString::fromStdString(path), "old"));
    QVERIFY(test_support::WriteAll(QString::fromStdString(elsewhere), "kept"));
    int writer = -1;
    if (kind == "link") {
      QCOMPARE(::symlink(elsewhere.c_str(), entryPath.c_str()), 0);
    } else if (kind == "folder") {
      QCOMPARE(::mkdir(entryPath.c_str(), 0700), 0);
    } else if (kind == "fifo") {
      QCOMPARE(::mkfifo(entryPath.c_str(), 0600), 0);
    } else if (kind == "two names") {
      // A hard link: the entry shares its file with elsewhere, so the file has two names.
      QCOMPARE(::link(elsewhere.c_str(), entryPath.c_str()), 0);
    } else {
      writer = ::open(entryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      QVERIFY(writer >= 0);
      if (kind == "mode 0200") QCOMPARE(::fchmod(writer, 0200), 0);
      if (kind == "other user") QCOMPARE(::fchown(writer, 65534, 65534), 0);
      // The mark is made on the open descriptor, which stays open through the output's Commit.
      if (kind == "being written") core::MarkAsBeingWritten(writer);
      // Every other kind is closed at once, and std::exchange sets writer to -1 so the later close
      // is skipped.
      if (kind != "being written") ::close(std::exchange(writer, -1));
    }

    core::OutputFile out;
    QVERIFY(!out.Open(path).has_value());
    out.Write("new");
    QVERIFY(!out.Commit().has_value());
    // Closed only after Commit, so the file was being written for the whole run.
    if (writer >= 0) ::close(writer);

    QCOMPARE(ReadFile(QString::fromStdString(path)), std::string("new"));
    struct stat status {};
    // lstat examines the entry itself, not what a link points to; it failing means the entry was
    // removed, which must match the row.
    QCOMPARE(::lstat(entryPath.c_str(), &status) != 0, removed);
    QCOMPARE(ReadFile(QString::fromStdString(elsewhere)), std::string("kept"));
    // Nothing else came or went.
    QStringList others = FilesIn(dir);
    // For a folder the entry is not listed anyway, and removeAll does nothing.
    others.removeAll(entry);
    others.sort();
    // Only the output and elsewhere may remain, so nothing was made or removed beside them.
    QStringList expected{"elsewhere", output};
    expected.sort();
    QCOMPARE(others, expected);
  }

  void reportPath_data() {
    QTest::addColumn<QString>("logPath");
    QTest::addColumn<QString>("reportPath");
    QTest::newRow("dot folder kept") << "/home/u/.ham/beacon.kss"
                                     << "/home/u/.ham/beacon.tlm";
    // Everything from the first dot of the file name on is cut before .tlm is added.
    QTest::newRow("every extension cut") << "/logs/beacon.2013.kss"
                                         << "/logs/beacon.tlm";
    // Dots in folder names are left alone; only the last path element is cut.
    QTest::newRow("dot in a folder name") << "/logs.old/beacon.kss"
                                          << "/logs.old/beacon.tlm";
    QTest::newRow("relative folder") << "../logs/beacon.kss"
                                     << "../logs/beacon.tlm";
    QTest::newRow("name without a dot") << "/logs/beacon"
                                        << "/logs/beacon.tlm";
    QTest::newRow("name without a dot, dotted folder") << "/logs.old/beacon"
                                                       << "/logs.old/beacon.tlm";
    QTest::newRow("no folder") << "beacon.kss"
                               << "beacon.tlm";
    // A name that starts with a dot is cut at that dot, leaving only .tlm.
    QTest::newRow("name starting with a dot") << "/logs/.hidden"
                                              << "/logs/.tlm";
    // A log ending in .tlm gives its own path, which the writer refuses further down.
    QTest::newRow("a tlm log names itself") << "/logs/beacon.tlm"
                                            << "/logs/beacon.tlm";
  }
  void reportPath() {
    QFETCH(QString, logPath);
    QFETCH(QString, reportPath);
    QCOMPARE(QString::fromStdString(core::ReportPathFor(logPath.toStdString())), reportPath);
  }

  void tlmHeader() {
    const QByteArray header = ReportHeader();
    const QList<QByteArray> lines = header.split('\n');
    // Splitting on LF leaves an empty last piece after the final LF, so three lines give four
    // pieces.
    QCOMPARE(lines.size(), 4);  // three lines, then the empty piece after the last LF
    // Every header line ends in CR LF; chopped(1) removes the CR before the length is measured.
    const QByteArray title = lines[0].chopped(1);
    QCOMPARE(lines[0].back(), '\r');
    // The title fills exactly 60 columns of printable ASCII, the same width as the rule of '='
    // under it.
    QCOMPARE(title.size(), 60);
    QVERIFY(title.startsWith("VANTIX Telemetry Decoder "));
    QVERIFY2(title.back() != ' ', "the credit notice ends in column 60");
    for (const char c : title) QVERIFY(c >= ' ' && c <= '~');
    QCOMPARE(lines[1], QByteArray(60, '=') + "\r");
    QCOMPARE(lines[2], QByteArray("\r"));
    QVERIFY(lines[3].isEmpty());
  }

  void tlmFrame_data() {
    QTest::addColumn<QByteArray>("frameText");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QByteArray>("tail");
    const QByteArray m = QByteArray::fromStdString(std::string(FrameMarker));
    // Every frame's block ends in an empty line, a rule of 64 dashes and another empty line.
    const QByteArray end = ReportLines({"", QByteArray(64, '-'), ""});
    QTest::newRow("page 0, point separator")
        << QByteArray(test_support::ExampleFrame) << "." << ExampleReportTail(".");
    QTest::newRow("page 0, comma separator")
        << QByteArray(test_support::ExampleFrame) << "," << ExampleReportTail(",");
    QTest::newRow("page 0, multi-byte separator")
        << QByteArray(test_support::ExampleFrame) << "\u066B" << ExampleReportTail("\u066B");
    // Page 4 carries no channel: only the status channel 20 holds a value, NotInPage.
    QTest::newRow("page 4, channels it does not carry")
        << m + "01000004"
        << "."
        << ReportLines({"BusTime           : 1 sec   [00d 00:00:01]", "", "Solar Panel 1     :  C",
                        "Bus Pow Port Stat :  ", "PL1 Temp          :  C", "Battery Voltage   :  V",
                        "Power Mngmt  : -0.001 ", "PL1 Health Data   :  "}) +
               end;
    // Page 9 lists channels up to 25 and no further.
    QTest::newRow("page 9 stops at channel 25")
        << m + "02000009"
        << "."
        << ReportLines({"BusTime           : 2 sec   [00d 00:00:02]", "",
                        "Startup Counter   :  ", "PL2 Temp          :  C", "COMM Voltage      :  V",
                        "Payload Curr      :  mA", "PL1 Science Data  :  "}) +
               end;
    // With a comma separator, NotInPage shows as -0,001.
    QTest::newRow("page 28 lists channel 28 alone")
        << m + "0300001C"
        << ","
        << ReportLines(
               {"BusTime           : 3 sec   [00d 00:00:03]", "", "Battery Charge    : -0,001 "}) +
               end;
    // Pages 29 and 40 list no channel, only the bus time line and an empty line.
    QTest::newRow("page 29 lists none")
        << m + "0400001D"
        << "." << ReportLines({"BusTime           : 4 sec   [00d 00:00:04]", ""}) + end;
    QTest::newRow("page 40 lists none")
        << m + "05000028"
        << "." << ReportLines({"BusTime           : 5 sec   [00d 00:00:05]", ""}) + end;
  }
  void tlmFrame() {
    QFETCH(QByteArray, frameText);
    QFETCH(QString, separator);
    QFETCH(QByteArray, tail);
    FrameRecord record;
    // The record's Line holds the frame text and is the text decoded.
    record.Line = frameText.toStdString();
    const int page = DecodeFrame(record.Line, record);
    std::string text;
    // The tail is everything written after the frame's own line: the bus time, the channels and
    // the closing rule.
    core::AppendTlmFrameTail(text, record, page, separator.toStdString());
    QCOMPARE(QByteArray::fromStdString(text), tail);
  }

  void framesSavedText_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64{0} << "0 frames saved to /logs/beacon.tlm";
    QTest::newRow("one, no singular") << qint64{1} << "1 frames saved to /logs/beacon.tlm";
    QTest::newRow("several") << qint64{3} << "3 frames saved to /logs/beacon.tlm";
    QTest::newRow("beyond 32 bits")
        << qint64{5'000'000'000} << "5000000000 frames saved to /logs/beacon.tlm";
  }
  void framesSavedText() {
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(core::FramesSavedText(count, "/logs/beacon.tlm")), text);
  }

  // Streamed frames (the window's way) and formatted ones (the command line's way) in one report,
  // each decoded afresh; the report path shows nothing until Finish.
  void reportWriterWritesHeaderAndBlocks() {
    QTemporaryDir dir;
    const std::string log = dir.filePath("beacon.kss").toStdString();
    core::TlmReportWriter writer;
    // Begin derives the report path from the log path, with ',' as the separator of the values.
    QVERIFY(!writer.Begin(log, ",").has_value());
    QCOMPARE(writer.Path(), dir.filePath("beacon.tlm").toStdString());

    // Text after the frame stays in the line, which the report repeats as it is.
    const std::string pageZero = ExampleFrame + " and what follows in the line";
    // Streamed frames go to the writer directly, one piece and one end at a time.
    writer.FramePiece(pageZero);
    writer.FrameEnd();
    // A formatted frame decodes into a record of its own: nothing of the page-0 frame shows.
    const std::string pageFour = std::string(FrameMarker) + "01000004";
    core::TlmFrameFormatter formatter(",");
    formatter.FramePiece(pageFour);
    formatter.FrameEnd();
    // AddFormatted takes the formatter's output and resets its count, so the formatter can be
    // reused.
    writer.AddFormatted(formatter);
    QVERIFY(formatter.Out().empty());
    QCOMPARE(formatter.FramesEnded(), std::int64_t{0});
    QCOMPARE(writer.FramesWritten(), std::int64_t{2});
    // Until Finish, nothing appears under the report's path.
    QVERIFY(!QFile::exists(dir.filePath("beacon.tlm")));

    QVERIFY(!writer.Finish().has_value());
    std::string expected;
    core::AppendTlmHeader(expected);
    for (const std::string& frame : {pageZero, pageFour}) {
      FrameRecord record;
      // Each frame's line is repeated with CR LF, then its tail from a fresh record.
      expected += frame + "\r\n";
      core::AppendTlmFrameTail(expected, record, DecodeFrame(frame, record), ",");
    }
    QCOMPARE(ReadFile(dir.filePath("beacon.tlm")), expected);
    // The values use ',' as the separator.
    QVERIFY(QByteArray::fromStdString(expected).contains("Solar Panel 1     : 93,32 mA\r\n"));
    // The page-4 frame's Solar Panel 1 [C] line has no value, so nothing of the page-0 frame
    // carried over.
    QVERIFY(QByteArray::fromStdString(expected).contains("Solar Panel 1     :  C\r\n"));
    // Only the report is left in the folder: no temporary and no log.
    QCOMPARE(FilesIn(dir), QStringList{"beacon.tlm"});
    QCOMPARE(writer.FramesWritten(), std::int64_t{2});
  }

  void reportWriterWithoutFramesWritesTheHeader() {
    QTemporaryDir dir;
    core::TlmReportWriter writer;
    QVERIFY(!writer.Begin(dir.filePath("empty.log").toStdString(), ".").has_value());
    QVERIFY(!writer.Finish().has_value());
    // With no frames, the report is only the header; empty.log gives empty.tlm.
    QCOMPARE(QByteArray::fromStdString(ReadFile(dir.filePath("empty.tlm"))), ReportHeader());
    QCOMPARE(writer.FramesWritten(), std::int64_t{0});
  }

  // A 5 MB line goes through the formatter in pieces, written after each, and comes out byte for
  // byte, its head decoded even when split across pieces; a frame counts once it ends, and the
  // next frame starts afresh.
  void reportWriterTakesLongLinesInPieces() {
    QTemporaryDir dir;
    core::TlmReportWriter writer;
    QVERIFY(!writer.Begin(dir.filePath("long.kss").toStdString(), ".").has_value());

    std::string longLine = ExampleFrame;
    longLine.append(5'000'000, 'x');
    const std::string_view rest(longLine);
    core::TlmFrameFormatter formatter(".");
    // Each piece is added to the writer straight away, so the long line is written before it ends.
    const auto addPiece = [&](std::string_view piece) {
      formatter.FramePiece(piece);
      writer.AddFormatted(formatter);
    };
    // Pieces of 5 and 20 bytes split the frame's head, which must still be decoded whole.
    addPiece(rest.substr(0, 5));
    addPiece(rest.substr(5, 20));
    for (std::size_t at = 25; at < rest.size(); at += 65536) addPiece(rest.substr(at, 65536));
    // No frame counts before FrameEnd, however many pieces were added.
    QCOMPARE(writer.FramesWritten(), std::int64_t{0});
    formatter.FrameEnd();
    const std::string pageFour = std::string(FrameMarker) + "01000004";
    // The next frame goes into the same formatter and is decoded from scratch.
    formatter.FramePiece(pageFour);
    formatter.FrameEnd();
    writer.AddFormatted(formatter);
    // One AddFormatted took both ended frames.
    QCOMPARE(writer.FramesWritten(), std::int64_t{2});
    AddFormattedFrame(writer, ExampleFrame);
    QVERIFY(!writer.Finish().has_value());

    std::string expected;
    core::AppendTlmHeader(expected);
    // The long line comes out in full with CR LF, then the example's tail, just as for the short
    // frame.
    expected += longLine + "\r\n" + ExampleReportTail().toStdString();
    // A fresh record for the page-4 frame, so nothing of the long frame carries over.
    FrameRecord fresh;
    expected += pageFour + "\r\n";
    core::AppendTlmFrameTail(expected, fresh, DecodeFrame(pageFour, fresh), ".");
    expected += ExampleFrame + "\r\n" + ExampleReportTail().toStdString();
    const std::string written = ReadFile(dir.filePath("long.tlm"));
    // Sizes are compared first, for a short message on a mismatch.
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);  // no QCOMPARE: it would print 5 MB on a mismatch
    QCOMPARE(writer.FramesWritten(), std::int64_t{3});
  }

  void reportWriterRefusesTheLog_data() {
    // An empty path lets Begin derive the report path from a .tlm log, which is the log itself.
    QTest::addColumn<QString>("reportPath");  // empty: derived from the log's path
    QTest::newRow("derived from a .tlm log") << "";
    QTest::newRow("the log's path given") << "beacon.tlm";
    QTest::newRow("another spelling") << "./beacon.tlm";
    QTest::newRow("a link to the log") << "link.tlm";
  }
  void reportWriterRefusesTheLog() {
    QFETCH(QString, reportPath);
    QTemporaryDir dir;
    const QString log = dir.filePath("beacon.tlm");
    const std::string logBytes = ExampleFrame + "\r\n";
    std::ofstream(log.toStdString(), std::ios::binary) << logBytes;
    // The log is refused through a link to it as well.
    QVERIFY(QFile::link(log, dir.filePath("link.tlm")));
    const QStringList before = FilesIn(dir);

    core::TlmReportWriter writer;
    const std::string target = dir.filePath(reportPath).toStdString();
    const auto problem = reportPath.isEmpty() ? writer.Begin(log.toStdString(), ".")
                                              : writer.BeginAt(target, log.toStdString(), ".");
    QVERIFY(problem.has_value());
    // The problem names the log for the derived path and the target as given otherwise.
    QCOMPARE(problem->Path, reportPath.isEmpty() ? log.toStdString() : target);
    QCOMPARE(problem->Reason, std::string("is the log itself; no report is written"));
    QCOMPARE(problem->Kind, ProblemKind::IsTheLog);
    // After a refused Begin, frames can still be handed over without writing anything.
    writer.FramePiece(ExampleFrame);
    writer.FrameEnd();
    const auto finished = writer.Finish();
    QVERIFY(finished.has_value());
    // Finish on a writer that never opened reports NotOpen.
    QCOMPARE(finished->Reason, std::string("no report is open"));
    QCOMPARE(finished->Kind, ProblemKind::NotOpen);
    // The log keeps every byte, and no file came or went.
    QCOMPARE(ReadFile(log), logBytes);
    QCOMPARE(FilesIn(dir), before);
  }

  void reportWriterLeavesNoFileOnFailure() {
    QTemporaryDir dir;
    const std::string intoMissingFolder = dir.filePath("no/such/beacon.kss").toStdString();
    core::TlmReportWriter missing;
    const auto problem = missing.Begin(intoMissingFolder, ".");
    QVERIFY(problem.has_value());
    // As for OutputFile, the missing folder is named, not the file.
    QCOMPARE(problem->Path, dir.filePath("no/such").toStdString());
    QCOMPARE(problem->Reason,
             std::string("cannot create a temporary file: No such file or directory"));

    // A folder in the way: refused before anything is written.
    QVERIFY(QDir(dir.path()).mkdir("taken.tlm"));
    core::TlmReportWriter onFolder;
    // taken.kss gives taken.tlm, which is a folder.
    const auto folderProblem = onFolder.Begin(dir.filePath("taken.kss").toStdString(), ".");
    QVERIFY(folderProblem.has_value());
    QCOMPARE(folderProblem->Reason, std::string("Is a directory"));
    // The folder is not listed and nothing else was left.
    QCOMPARE(FilesIn(dir), QStringList{});

    // Never finished: the earlier report stays as it was.
    std::ofstream(dir.filePath("old.tlm").toStdString(), std::ios::binary) << "earlier report";
    {
      // The writer is destroyed without Finish, so the earlier report stays as it was and no
      // temporary is left.
      core::TlmReportWriter abandoned;
      QVERIFY(!abandoned.Begin(dir.filePath("old.kss").toStdString(), ".").has_value());
      AddFormattedFrame(abandoned, ExampleFrame);
    }
    QCOMPARE(ReadFile(dir.filePath("old.tlm")), std::string("earlier report"));
    QCOMPARE(FilesIn(dir), QStringList{"old.tlm"});
  }
};

// The moc include supplies the Q_OBJECT code for a class declared in this file.
QTEST_APPLESS_MAIN(TestOutput)
#include "test_output.moc"
