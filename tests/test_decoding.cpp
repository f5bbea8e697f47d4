// The decoding core: channel table, frame decoding, line cutting, the marker search, the log file
// reader and the frame table with its per-load limit.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/channels.h"
#include "core/frame_decoder.h"
#include "core/frame_lines.h"
#include "core/frame_table.h"
#include "core/log_file.h"
#include "core/log_load.h"
#include "core/log_text_decoder.h"
#include "core/parallel_decode.h"
#include "core/tlm_report_writer.h"
#include "test_support.h"

using namespace core;
using test_support::ExampleFrame;

namespace {

const std::string Marker(FrameMarker);

// "none", "i:<integer>" or "d:<double to 15 significant digits>".
QString Describe(const ChannelValue& value) {
  if (const auto* integer = std::get_if<std::int32_t>(&value))
    return "i:" + QString::number(*integer);
  if (const auto* real = std::get_if<double>(&value)) return "d:" + QString::number(*real, 'g', 15);
  return "none";
}

// "channel=value" for every present value, in index order.
QStringList PresentValues(const FrameRecord& record) {
  QStringList values;
  for (int i = 0; i < ChannelCount; ++i) {
    const ChannelValue& value = record.Values[static_cast<std::size_t>(i)];
    if (IsPresent(value)) values << QString::number(i) + "=" + Describe(value);
  }
  return values;
}

// Collects the frame texts a LogScanner reports and where each starts.
struct CollectingSink final : FrameTextSink {
  std::vector<std::string> frames;
  std::vector<std::uint64_t> starts;
  std::string current;
  int pieces = 0;
  void FrameStart(std::uint64_t textOffset) override { starts.push_back(textOffset); }
  void FramePiece(std::string_view piece) override {
    current.append(piece);
    ++pieces;
  }
  void FrameEnd() override {
    frames.push_back(current);
    current.clear();
  }
};

// The frame texts of `bytes` fed to one scanner in blocks of `blockSize`, each checked to stand in
// `bytes` where the scanner says it starts.
std::vector<std::string> ScanInBlocks(const std::string& bytes, std::size_t blockSize) {
  CollectingSink sink;
  LogScanner scanner(sink);
  for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
    scanner.Feed(std::string_view(bytes).substr(at, blockSize));
  }
  scanner.Finish();
  const bool placed = [&] {
    if (sink.starts.size() != sink.frames.size()) return false;
    for (std::size_t i = 0; i < sink.frames.size(); ++i) {
      if (bytes.compare(sink.starts[i], sink.frames[i].size(), sink.frames[i]) != 0) return false;
    }
    return true;
  }();
  if (!placed) return {"(a frame is not where the scanner says it starts)"};
  return sink.frames;
}

// Opens the log at `path` and scans it whole into `sink`, as the programs read a log.
std::optional<FileProblem> ScanLogFile(const std::string& path, FrameTextSink& sink) {
  LogFileReader reader;
  if (auto problem = reader.Open(path)) return problem;
  return reader.ScanInto(sink);
}

// `text` as UTF-16 bytes, little- or big-endian, without a byte-order mark.
QByteArray Utf16(const QString& text, bool littleEndian) {
  QByteArray bytes;
  for (const QChar unit : text) {
    const auto low = static_cast<char>(unit.unicode() & 0xFF);
    const auto high = static_cast<char>(unit.unicode() >> 8);
    bytes += littleEndian ? QByteArray{} + low + high : QByteArray{} + high + low;
  }
  return bytes;
}

// Takes the frames of the blocks it is given and adds them to a shared list when delivered, each
// as "<where it starts in the log>:<its text>". It also notes the most bytes it was fed between
// two deliveries, and whether two deliveries ever ran at once.
class CollectingWork final : public BlockWork, FrameTextSink {
 public:
  struct Shared {
    std::vector<std::string> delivered;
    std::size_t mostHeld = 0;
    std::atomic<int> delivering{0};
    std::atomic<bool> overlapped{false};
  };

  explicit CollectingWork(Shared& shared) : shared_(shared) {}

  FrameTextSink& Frames() override { return *this; }
  void FrameStart(std::uint64_t textOffset) override {
    current_ = std::to_string(textOffset) + ":";
  }
  void FramePiece(std::string_view piece) override {
    current_.append(piece);
    held_ += piece.size();
  }
  void FrameEnd() override { ended_.push_back(std::move(current_)), current_.clear(); }
  void Deliver() override {
    if (shared_.delivering.fetch_add(1) != 0) shared_.overlapped = true;
    shared_.delivered.insert(shared_.delivered.end(), ended_.begin(), ended_.end());
    ended_.clear();
    shared_.mostHeld = std::max(shared_.mostHeld, held_);
    held_ = 0;
    std::this_thread::yield();  // a wider window for another delivery to run into
    shared_.delivering.fetch_sub(1);
  }

 private:
  Shared& shared_;
  std::vector<std::string> ended_;
  std::string current_;  // a frame may go on after a delivery when its line is long
  std::size_t held_ = 0;
};

// A log of `lines` lines of every kind, from a fixed seed: frame lines with and without text
// before the marker, lines that only look like one, empty lines, lines ended by CR LF, a lone CR or
// a lone LF; about one line in `longEvery` runs to hundreds of kilobytes, with its marker anywhere
// or nowhere. The last line may lack its line end.
std::string MixedLog(unsigned seed, int lines, int longEvery) {
  std::mt19937 random(seed);
  const auto below = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
  std::string log;
  for (int i = 0; i < lines; ++i) {
    if (below(static_cast<unsigned>(longEvery)) == 0) {
      const std::size_t length = 100'000 + below(600'000);
      const std::size_t markerAt = below(3) == 0 ? length : below(static_cast<unsigned>(length));
      for (std::size_t at = 0; at < length; ++at) {
        log.push_back(at == markerAt ? 'v' : "0123456789ABCDEF"[at % 16]);
        if (at == markerAt) log.append(FrameMarker.substr(1));
      }
    } else {
      switch (below(6)) {
        case 0:
          log.append("2013-09-19 14:03:07 ").append(std::string(ExampleFrame));
          break;
        case 1:
          log.append(Marker).append(std::to_string(random()));
          break;
        case 2:
          log.append("vantix.sat   3 blanks only");
          break;
        case 3:
          break;
        case 4:
          log.append(Marker).append("0A\n0B");
          break;
        default:
          log.append("x").append(Marker.substr(0, below(14)));
          break;
      }
    }
    if (i + 1 == lines && below(2) == 0) break;
    const unsigned end = below(8);
    log.append(end == 0 ? "\r" : end == 1 ? "\n" : "\r\n");
  }
  return log;
}

QStringList ToList(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts)
    list << QString::fromLatin1(text.data(), qsizetype(text.size()));
  return list;
}

}  // namespace

class TestDecoding : public QObject {
  Q_OBJECT

 private slots:
  void channelTableHasItsExactNames() {
    int withoutUnit = 0;
    for (int i = 0; i < ChannelCount; ++i) {
      const ChannelInfo& channel = Channels[static_cast<std::size_t>(i)];
      QCOMPARE(channel.Name.size(), i == 20 ? 12u : 17u);
      if (channel.Unit.empty()) ++withoutUnit;
      // Exactly the calibrated channels have a unit.
      QCOMPARE(channel.Unit.empty(), channel.Kind == ValueKind::Raw);
    }
    QCOMPARE(withoutUnit, 12);
    QCOMPARE(Channels[20].Name, std::string_view("Power Mngmt "));
    QCOMPARE(Channels[4].Name, Channels[0].Name);
    QCOMPARE(Channels[4].Unit, std::string_view("C"));
  }

  void newTableAndRecordAreEmpty() {
    const FrameTable table;
    QCOMPARE(table.Count(), 0);
    QCOMPARE(table.Limit(), 999);
    QVERIFY(table.LogPath().empty());
    const FrameRecord record;
    QCOMPARE(record.BusTime, 0);
    QVERIFY(record.Line.empty());
    for (const ChannelValue& value : record.Values) QVERIFY(!IsPresent(value));
  }

  void absentIsDistinctFromEveryReading() {
    QVERIFY(IsPresent(ChannelValue{1}));
    QVERIFY(IsPresent(ChannelValue{1.0}));
    QVERIFY(IsPresent(ChannelValue{0}));
    QVERIFY(IsPresent(ChannelValue{NotInPage}));
    QVERIFY(!IsPresent(ChannelValue{NoValue{}}));
    QVERIFY(IsNotInPage(ChannelValue{-0.001}));
    QVERIFY(!IsNotInPage(ChannelValue{NoValue{}}));
    QVERIFY(!IsNotInPage(ChannelValue{0}));
  }

  void decodeFrame_data() {
    QTest::addColumn<QString>("frameText");
    QTest::addColumn<int>("busTime");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("page 0") << QString(ExampleFrame) << 1234567 << 0
                            << QStringList{"0=d:93.32",       "4=d:18.31584282", "8=i:63",
                                           "12=d:17.1658927", "16=d:8.16",       "20=i:2",
                                           "24=i:4660",       "28=i:2"};
    QTest::newRow("page 1, lower case, trailing bytes")
        << (QString::fromStdString(Marker) + "87d61201640058023f4402bc0202023412aabbcc") << 1234567
        << 1 << QStringList{"1=d:94.28",       "5=d:17.90706175", "9=i:63",
                            "13=d:17.0164924", "17=d:8.82",       "20=d:-0.001",
                            "21=d:1.7562",     "25=i:4660",       "28=d:-0.001"};
    QTest::newRow("page 2") << (QString::fromStdString(Marker) +
                                "0000000264000A00032C01E80307000900")
                            << 0 << 2
                            << QStringList{"2=d:98.73",    "6=d:-14.60650451", "10=i:3",
                                           "14=d:1302.14", "18=d:12.03",       "20=d:-0.001",
                                           "22=i:7",       "26=i:9",           "28=d:-0.001"};
    // Raw 125 calibrates to exactly 1.0 on channel 15, which is a reading like any other.
    QTest::newRow("page 3, a calibrated 1.0")
        << (QString::fromStdString(Marker) + "0000000364000A00057D00E80307000900") << 0 << 3
        << QStringList{"3=d:99.22",   "7=d:-14.22517504", "11=i:5", "15=d:1",     "19=d:5.9",
                       "20=d:-0.001", "23=i:7",           "27=i:9", "28=d:-0.001"};
    QTest::newRow("marker only: page 0, all raw numbers 0")
        << QString::fromStdString(Marker) << 0 << 0
        << QStringList{"0=d:-1.76",  "4=d:-14.92415718", "8=i:0",  "12=d:-15.0241073",
                       "16=d:-0.03", "20=i:0",           "24=i:0", "28=i:0"};
    // 25 characters: byte 5 is cut after its first digit, so w(4) reads "1" then "80": 0x180.
    QTest::newRow("short frame") << (QString::fromStdString(Marker) + "00000000801") << 0 << 0
                                 << QStringList{"0=d:363.3472", "4=d:-14.92415718",
                                                "8=i:0",        "12=d:-15.0241073",
                                                "16=d:-0.03",   "20=i:0",
                                                "24=i:0",       "28=i:0"};
    // Each byte is two hex digits; any other character, a blank included, is the digit 0.
    QTest::newRow("non-hex characters read as 0")
        << (QString::fromStdString(Marker) + "4G 000000000000000000000000000000") << 64 << 0
        << QStringList{"0=d:-1.76",  "4=d:-14.92415718", "8=i:0",  "12=d:-15.0241073",
                       "16=d:-0.03", "20=i:0",           "24=i:0", "28=i:0"};
    QTest::newRow("page 4 carries no channel")
        << (QString::fromStdString(Marker) + "FFFFFF04FFFFFFFFFFFFFFFFFFFFFFFFFF") << 16777215 << 4
        << QStringList{"20=d:-0.001", "28=d:-0.001"};
    QTest::newRow("page 255") << (QString::fromStdString(Marker) + "010000FF") << 1 << 255
                              << QStringList{"20=d:-0.001", "28=d:-0.001"};
    QTest::newRow("raw reading of 1 is a reading")
        << (QString::fromStdString(Marker) + "0000000000000000010000000000010100") << 0 << 0
        << QStringList{"0=d:-1.76",  "4=d:-14.92415718", "8=i:1",  "12=d:-15.0241073",
                       "16=d:-0.03", "20=i:1",           "24=i:1", "28=i:0"};
  }
  void decodeFrame() {
    QFETCH(QString, frameText);
    QFETCH(int, busTime);
    QFETCH(int, page);
    QFETCH(QStringList, values);
    FrameRecord record;
    QCOMPARE(DecodeFrame(frameText.toStdString(), record), page);
    QCOMPARE(record.BusTime, busTime);
    QCOMPARE(PresentValues(record), values);
    QVERIFY(record.Line.empty());
  }

  // A frame text with all its digits is read byte by byte, a shorter one digit by digit: both
  // readings agree on every field whose digits are all there (47 characters lack the last digit,
  // which only channels 24-27 read).
  void fullAndShortTextsReadAlike() {
    std::mt19937 random(4711);
    const std::string_view characters = "0123456789ABCDEFabcdef xG";
    for (int i = 0; i < 20000; ++i) {
      std::string text = Marker;
      for (std::size_t at = text.size(); at < DecodedFrameTextLength; ++at) {
        // Mostly pages 0-3, so that channels are read.
        text += at == 20 ? '0' : at == 21 ? "0123"[random() % 4] : characters[random() % 25];
      }
      const RawFrame full = ReadRawFrame(text);
      const RawFrame cut = ReadRawFrame(std::string_view(text).substr(0, text.size() - 1));
      QCOMPARE(cut.BusTime, full.BusTime);
      QCOMPARE(cut.Page, full.Page);
      for (int k = 0, channel = full.Page; channel < ChannelCount; ++k, channel += 4) {
        if (channel >= 24 && channel <= 27) continue;
        QCOMPARE(cut.Fields[static_cast<std::size_t>(k)], full.Fields[static_cast<std::size_t>(k)]);
      }
    }
  }

  void decodeKeepsChannelsOfOtherPages() {
    FrameRecord record;
    DecodeFrame(ExampleFrame, record);
    DecodeFrame(Marker + "0000000264", record);  // page 2 over a page-0 frame
    const QStringList values = PresentValues(record);
    QVERIFY(values.contains("0=d:93.32"));    // page-0 channel kept
    QVERIFY(values.contains("2=d:98.73"));    // page-2 channel written
    QVERIFY(values.contains("20=d:-0.001"));  // status channels marked
  }

  void findFrameMarker_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("position");
    QTest::newRow("at start") << QString(ExampleFrame) << 0;
    QTest::newRow("after a timestamp") << "12:00:01 " + QString(ExampleFrame) << 9;
    QTest::newRow("two markers: the first counts")
        << "ab" + QString::fromStdString(Marker + "00" + Marker) << 2;
    QTest::newRow("other letter case") << "VANTIX.SAT    00" << -1;
    QTest::newRow("three blanks") << "vantix.sat   00" << -1;
    QTest::newRow("tab for a blank") << "vantix.sat   \t00" << -1;
    QTest::newRow("far into a long line")
        << QString(70000, 'x') + QString::fromStdString(Marker) << 70000;
  }
  void findFrameMarker() {
    QFETCH(QString, line);
    QFETCH(int, position);
    const std::size_t found = FindFrameMarker(line.toStdString());
    QCOMPARE(found == std::string_view::npos ? -1 : int(found), position);
  }

  void lines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty text has no line") << "" << QStringList{};
    QTest::newRow("one line") << "abc" << QStringList{"abc"};
    QTest::newRow("CR LF ends a line") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("lone CR ends a line") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("lone LF ends a line") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("LF CR is two line ends") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("CR CR LF: an empty line between") << "a\r\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("a last line end adds no empty line") << "a\r\n" << QStringList{"a"};
    QTest::newRow("only line ends") << "\r\n\n\r" << QStringList{"", "", ""};
  }
  void lines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList cut;
    ForEachLine(text.toStdString(), [&cut](std::string_view line) {
      cut << QString::fromLatin1(line.data(), qsizetype(line.size()));
    });
    QCOMPARE(cut, lines);
  }

  // Every input is scanned whole and in blocks of many sizes, so that CR LF pairs and markers
  // split across blocks are covered: the frames must not depend on where a block ends.
  void logScanner_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("frames");
    const QByteArray m = QByteArray::fromStdString(Marker);
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("CR LF lines, junk skipped")
        << QByteArray("junk\r\n" + m + "01\r\n\r\nt " + m + "02\r\n")
        << QStringList{m + "01", m + "02"};
    QTest::newRow("lone CR ends a line")
        << QByteArray(m + "01\r" + m + "02\r") << QStringList{m + "01", m + "02"};
    QTest::newRow("lone LF ends a line")
        << QByteArray(m + "01\n" + m + "02\n") << QStringList{m + "01", m + "02"};
    QTest::newRow("mixed line ends")
        << QByteArray(m + "01\n" + m + "02\r\n" + m + "03\r" + m + "04")
        << QStringList{m + "01", m + "02", m + "03", m + "04"};
    QTest::newRow("last line without line end")
        << QByteArray("x\r\n" + m + "FF") << QStringList{m + "FF"};
    QTest::newRow("CR CR LF: an empty line between")
        << QByteArray(m + "1\r\r\n" + m + "2") << QStringList{m + "1", m + "2"};
    QTest::newRow("CR LF, LF, CR: empty lines between")
        << QByteArray(m + "1\r\n\n\r" + m + "2") << QStringList{m + "1", m + "2"};
    QTest::newRow("partial marker then a real one")
        << QByteArray("vantix.sat   vantix.sat    AB\r\n") << QStringList{m + "AB"};
    QTest::newRow("marker far into a long line")
        << QByteArray(QByteArray(100000, 'y') + m + "0102\r\nz") << QStringList{m + "0102"};
    const QByteArray nul(1, '\0');
    QTest::newRow("NUL bytes are ordinary")
        << QByteArray(nul + nul + m + "0" + nul + "1\r\n") << QStringList{m + "0" + nul + "1"};
  }
  void logScanner() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, frames);
    const std::string text = bytes.toStdString();
    // One rule: the streaming scanner finds the frames that cutting the whole text finds.
    std::vector<std::string> cut;
    ForEachLine(text, [&cut](std::string_view line) {
      if (!FrameTextOf(line).empty()) cut.emplace_back(FrameTextOf(line));
    });
    QCOMPARE(ToList(cut), frames);
    for (std::size_t blockSize :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{13}, std::size_t{14},
          std::size_t{15}, std::size_t{4096}, std::max<std::size_t>(text.size(), 1)}) {
      QCOMPARE(ToList(ScanInBlocks(text, blockSize)), frames);
    }
  }

  void wholeLinesLength_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("length");
    QTest::newRow("no line end") << QByteArray("abc") << 5 << 0;
    QTest::newRow("empty") << QByteArray() << 5 << 0;
    QTest::newRow("CR LF is one line end") << QByteArray("ab\r\ncd") << 5 << 4;
    QTest::newRow("lone CR ends a line") << QByteArray("ab\rcd") << 5 << 3;
    QTest::newRow("lone LF ends a line") << QByteArray("ab\ncd") << 5 << 3;
    QTest::newRow("CR as the last byte") << QByteArray("ab\r\ncd\r") << 5 << 7;
    QTest::newRow("at most maxLines") << QByteArray("a\rb\r\nc\nd") << 2 << 5;
    QTest::newRow("empty lines count") << QByteArray("\n\n\n") << 2 << 2;
  }
  void wholeLinesLength() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxLines);
    QFETCH(int, length);
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QCOMPARE(WholeLinesLength(view, static_cast<std::size_t>(maxLines)),
             static_cast<std::size_t>(length));
  }

  // Whatever the threads, blocks and line lengths, the frames delivered are those one scanner
  // finds, in file order, one delivery at a time, and no object holds more than a few blocks'
  // bytes between deliveries.
  void decodeLogMatchesOneScanner_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::newRow("empty log") << QByteArray();
    QTest::newRow("short lines over many blocks")
        << QByteArray::fromStdString(MixedLog(1, 40000, 0x7fffffff));
    QTest::newRow("tiny frame lines beyond a block's line limit") << QByteArray::fromStdString([] {
      std::string log;
      for (int i = 0; i < 30000; ++i) log.append(Marker).append(i % 3 ? "\r" : "1\r\n");
      return log;
    }());
    QTest::newRow("long lines among short ones, seed 2")
        << QByteArray::fromStdString(MixedLog(2, 3000, 60));
    QTest::newRow("long lines among short ones, seed 3")
        << QByteArray::fromStdString(MixedLog(3, 3000, 40));
    QTest::newRow("only long lines") << QByteArray::fromStdString(MixedLog(4, 12, 1));
    QTest::newRow("a long last line without line end") << QByteArray::fromStdString(
        std::string(ExampleFrame) + "\r\n" + Marker + std::string(700'000, '7'));
    // A long line whose CR closes a read block exactly, its LF opening the next.
    QTest::newRow("CR LF split by a long line's read") << QByteArray::fromStdString(
        Marker + std::string(262'144 - 15, 'C') + "\r\n" + std::string(ExampleFrame));
    QTest::newRow("CR LF split at a block's end") << QByteArray::fromStdString(
        Marker + std::string(131'072 - 15, 'C') + "\r\n" + std::string(ExampleFrame));
  }
  void decodeLogMatchesOneScanner() {
    QFETCH(QByteArray, log);
    const std::string bytes = log.toStdString();
    QTemporaryDir dir;
    const std::string path = dir.filePath("beacon.txt").toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    // Each frame where it stands in the log and its text, from one scanner.
    std::vector<std::string> expected;
    {
      CollectingSink sink;
      LogScanner scanner(sink);
      scanner.Feed(bytes);
      scanner.Finish();
      for (std::size_t i = 0; i < sink.frames.size(); ++i) {
        expected.push_back(std::to_string(sink.starts[i]) + ":" + sink.frames[i]);
      }
    }
    for (int threads : {1, 2, 3}) {
      LogFileReader reader;
      QVERIFY(!reader.Open(path).has_value());
      CollectingWork::Shared shared;
      std::uint64_t lastBytesRead = 0;
      std::int64_t lastFrames = 0;
      bool onlyForward = true;
      const auto problem = DecodeLog(
          reader, [&] { return std::make_unique<CollectingWork>(shared); }, threads,
          [&](std::uint64_t bytesRead, std::int64_t frames) {
            onlyForward = onlyForward && bytesRead >= lastBytesRead && frames >= lastFrames;
            lastBytesRead = bytesRead;
            lastFrames = frames;
            return true;
          });
      QVERIFY(!problem.has_value());
      QVERIFY(onlyForward);
      QVERIFY(!shared.overlapped);
      QCOMPARE(shared.delivered.size(), expected.size());
      QVERIFY(shared.delivered == expected);  // no QCOMPARE: a mismatch would print megabytes
      QVERIFY2(shared.mostHeld <= 512 * 1024, std::to_string(shared.mostHeld).c_str());
      QCOMPARE(lastFrames, static_cast<std::int64_t>(expected.size()));
      QCOMPARE(lastBytesRead, static_cast<std::uint64_t>(bytes.size()));
    }
  }

  // A decoding asked to stop delivers nothing more and ends without a problem, its threads gone.
  void decodeLogStopsWhenAsked() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("beacon.txt").toStdString();
    std::ofstream(path, std::ios::binary) << MixedLog(5, 40000, 500);
    for (int threads : {1, 2}) {
      LogFileReader reader;
      QVERIFY(!reader.Open(path).has_value());
      CollectingWork::Shared shared;
      int deliveries = 0;
      std::int64_t framesWhenStopped = 0;
      const auto problem = DecodeLog(
          reader, [&] { return std::make_unique<CollectingWork>(shared); }, threads,
          [&](std::uint64_t, std::int64_t frames) {
            framesWhenStopped = frames;
            return ++deliveries < 3;
          });
      QVERIFY(!problem.has_value());
      QCOMPARE(deliveries, 3);
      QCOMPARE(static_cast<std::int64_t>(shared.delivered.size()), framesWhenStopped);
      QVERIFY(reader.BytesRead() < std::filesystem::file_size(path));
    }
  }

  // A load on several threads stores what one loader fed by one scan stores, frame for frame
  // (values, line, place), with the same tally, and writes the same report byte for byte, under a
  // limit too: one reached inside a block, or by a frame whose line spans several blocks.
  void parallelLoadMatchesOneLoader_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("keptText");  // the bytes of log lines the table keeps in memory
    const QByteArray mixed = QByteArray::fromStdString(MixedLog(6, 20000, 2000));
    QTest::newRow("short and long lines, no limit")
        << mixed << NoFrameLimit << int(MaxKeptLoadText);
    QTest::newRow("limit inside a block") << mixed << 1234 << int(MaxKeptLoadText);
    QTest::newRow("lines beyond the kept text read back") << mixed << NoFrameLimit << 300'000;
    QTest::newRow("limit reached by a long line")
        << QByteArray::fromStdString(std::string(ExampleFrame) + "\r\n" + Marker +
                                     std::string(700'000, '7') + "\r\n" +
                                     std::string(ExampleFrame) + "\r\n")
        << 2 << int(MaxKeptLoadText);
    QTest::newRow("a long line beyond the limit")
        << QByteArray::fromStdString(std::string(ExampleFrame) + "\r\n" + Marker +
                                     std::string(700'000, '7') + "\r\n" + std::string(ExampleFrame))
        << 1 << int(MaxKeptLoadText);
    QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + mixed.left(200'000) << NoFrameLimit
                                << int(MaxKeptLoadText);
    QTest::newRow("UTF-16, lines kept as text")
        << "\xFF\xFE" + Utf16(QString::fromLatin1(mixed.left(300'000)), true) << 700
        << int(MaxKeptLoadText);
    QTest::newRow("no frame line")
        << QByteArray("# nothing\r\n") << NoFrameLimit << int(MaxKeptLoadText);
  }
  void parallelLoadMatchesOneLoader() {
    QFETCH(QByteArray, log);
    QFETCH(int, limit);
    QFETCH(int, keptText);
    QTemporaryDir dir;
    const QString path = dir.filePath("beacon.txt");
    QVERIFY(test_support::WriteAll(path, log));
    const auto load = [&](int threads, const QString& reportName, LoadTally& tally) {
      auto table = std::make_unique<FrameTable>(limit, static_cast<std::size_t>(keptText));
      table->SetLogPath(path.toStdString());
      LogFileReader reader;
      TlmReportWriter report;
      if (reader.Open(path.toStdString()) ||
          report.BeginAt(dir.filePath(reportName).toStdString(), path.toStdString(), ",")) {
        return std::unique_ptr<FrameTable>();
      }
      if (threads == 0) {
        FrameTableLoader loader(*table, &report, &reader);
        if (reader.ScanInto(loader)) return std::unique_ptr<FrameTable>();
        tally = loader.Tally();
      } else {
        const LogLoadResult result = LoadLog(reader, *table, &report, threads);
        if (result.Problem) return std::unique_ptr<FrameTable>();
        tally = result.Tally;
      }
      if (report.Finish()) return std::unique_ptr<FrameTable>();
      return table;
    };
    LoadTally expectedTally;
    const auto expected = load(0, "one.tlm", expectedTally);
    QVERIFY(expected);
    const QByteArray expectedReport = test_support::ReadAll(dir.filePath("one.tlm"));
    for (const int threads : {1, 2, 3}) {
      LoadTally tally;
      const auto table = load(threads, "many.tlm", tally);
      QVERIFY(table);
      QCOMPARE(tally.Stored, expectedTally.Stored);
      QCOMPARE(tally.NotStored, expectedTally.NotStored);
      QCOMPARE(table->Count(), expected->Count());
      for (int number = 1; number <= table->Count(); ++number) {
        const FrameRecord got = table->Frame(number);
        const FrameRecord want = expected->Frame(number);
        QVERIFY2(got.Line == want.Line && got.LineCut == want.LineCut &&
                     got.BusTime == want.BusTime && PresentValues(got) == PresentValues(want) &&
                     table->Page(number) == expected->Page(number),
                 qPrintable(QStringLiteral("frame %1 on %2 threads").arg(number).arg(threads)));
      }
      // No QCOMPARE: a mismatch would print megabytes.
      QVERIFY(test_support::ReadAll(dir.filePath("many.tlm")) == expectedReport);
    }
  }

  void logScannerKeepsNoWholeLine() {
    // A frame line of 10 MB in 64 KiB blocks reaches the sink in pieces, one per block.
    const std::string line = Marker + std::string(10'000'000, 'A');
    CollectingSink sink;
    LogScanner scanner(sink);
    for (std::size_t at = 0; at < line.size(); at += 65536) {
      scanner.Feed(std::string_view(line).substr(at, 65536));
    }
    scanner.Finish();
    QCOMPARE(sink.frames.size(), std::size_t{1});
    QCOMPARE(sink.frames[0].size(), line.size());
    QVERIFY(sink.pieces >= 150);
  }

  void pasteLoadStoresFramesInOrder() {
    FrameTable table;
    table.SetLogPath("/logs/beacon.kss");
    const std::string text =
        "header\r\n" + std::string(ExampleFrame) + "\r\nx " + Marker + "0000000264\r\n";
    const LoadTally tally = table.LoadPastedText(text);
    QCOMPARE(tally.Stored, 2);
    QCOMPARE(tally.NotStored, std::int64_t{0});
    QCOMPARE(table.Count(), 2);
    QCOMPARE(table.Frame(1).Line, std::string(ExampleFrame));
    QCOMPARE(table.Frame(1).BusTime, 1234567);
    QCOMPARE(table.Frame(2).Line, Marker + "0000000264");
    QVERIFY(IsPresent(table.Frame(2).Values[2]));
    QCOMPARE(table.LogPath(), std::string("/logs/beacon.kss"));  // a pasted load leaves it
  }

  void appendReturnsThePageAndStoresOnlyItsChannels() {
    FrameTable table;
    table.BeginLoad();
    QCOMPARE(table.Append(ExampleFrame), std::optional<int>(0));
    table.BeginLoad();  // the next load reuses frame 1's record
    QCOMPARE(table.Append(Marker + "0000000264"), std::optional<int>(2));
    QCOMPARE(table.Count(), 1);
    const QStringList values = PresentValues(table.Frame(1));
    QVERIFY(!values.contains("0=d:93.32"));  // nothing of the earlier frame in the same place
    QVERIFY(values.contains("2=d:98.73"));
  }

  // Frame lines beyond the limit are counted, never stored; the stored ones are the first.
  void loadStopsAtTheLimit_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("lines");
    QTest::newRow("default limit of 999") << DefaultFrameLimit << 1005;
    QTest::newRow("a limit of 3") << 3 << 5;
    QTest::newRow("exactly the limit") << 3 << 3;
    QTest::newRow("no limit stores every frame") << NoFrameLimit << 1200;
  }
  void loadStopsAtTheLimit() {
    QFETCH(int, limit);
    QFETCH(int, lines);
    std::string text;
    // Frame i has the bus time i mod 256, so the last stored frame shows where the load stopped.
    for (int i = 0; i < lines; ++i) {
      text += Marker + QByteArray::number(i % 256, 16).rightJustified(2, '0').toStdString() +
              "00000264\r\n";
    }
    FrameTable table(limit);
    const LoadTally tally = table.LoadPastedText(text);
    const int stored = limit == NoFrameLimit ? lines : std::min(limit, lines);
    QCOMPARE(tally.Stored, stored);
    QCOMPARE(tally.NotStored, std::int64_t{lines - stored});
    QCOMPARE(table.Count(), stored);
    if (stored > 0) QCOMPARE(table.Frame(stored).BusTime, (stored - 1) % 256);
  }

  // A loader starts a load of its table and passes each stored frame on, whole; frames beyond
  // the limit are only counted.
  void tableLoaderStoresThenCountsBeyondTheLimit() {
    FrameTable table(2);
    table.LoadPastedText(std::string(ExampleFrame));
    CollectingSink stored;
    FrameTableLoader loader(table, &stored);
    QCOMPARE(table.Count(), 0);
    LogScanner scanner(loader);
    scanner.Feed(Marker + "0A0000\r\n" + Marker + "0B000003\r\n" + Marker + "0C0000\r\n");
    scanner.Finish();
    QCOMPARE(loader.Tally().Stored, 2);
    QCOMPARE(loader.Tally().NotStored, std::int64_t{1});
    QCOMPARE(stored.frames, (std::vector<std::string>{Marker + "0A0000", Marker + "0B000003"}));
    QCOMPARE(table.Frame(1).BusTime, 10);
    QCOMPARE(table.Frame(2).Line, Marker + "0B000003");
  }

  // The table keeps a frame small and gives back what DecodeFrame makes of its text: every page,
  // short texts, characters that are no digits.
  void tableGivesBackWhatDecodeFrameGives() {
    std::mt19937 random(99);
    const std::string_view characters = "0123456789ABCDEFabcdef x";
    std::vector<std::string> texts;
    FrameTable table(NoFrameLimit);
    table.BeginLoad();
    for (int i = 0; i < 5000; ++i) {
      std::string text = Marker;
      const std::size_t digits = random() % 8 == 0 ? random() % 40 : 34 + random() % 10;
      for (std::size_t d = 0; d < digits; ++d) {
        // The page's digits favour pages 0-3, which carry channels.
        text += d == 6 && random() % 4 != 0 ? '0' : characters[random() % characters.size()];
      }
      QVERIFY(table.Append(text).has_value());
      texts.push_back(text);
    }
    for (int number = 1; number <= table.Count(); ++number) {
      const std::string& text = texts[static_cast<std::size_t>(number - 1)];
      FrameRecord decoded;
      const int page = DecodeFrame(text, decoded);
      const FrameRecord stored = table.Frame(number);
      QCOMPARE(stored.Line, text);
      QCOMPARE(stored.BusTime, decoded.BusTime);
      QCOMPARE(table.BusTime(number), decoded.BusTime);
      QCOMPARE(table.Page(number), page);
      for (int channel = 0; channel < ChannelCount; ++channel) {
        const ChannelValue& expected = decoded.Values[static_cast<std::size_t>(channel)];
        QCOMPARE(Describe(stored.Values[static_cast<std::size_t>(channel)]), Describe(expected));
        QCOMPARE(Describe(table.Value(number, channel)), Describe(expected));
      }
    }
  }

  // A frame loaded from a log keeps its line while the load's lines are small, else reads it back
  // through the descriptor the load read the log with: a log renamed (rotated) or deleted since
  // still gives every line, one changed in place gives no line for the frames it changed, and
  // says so (never another frame's line); bus time, page and values are always the stored ones.
  // A UTF-16 log, whose text is not its bytes, keeps its lines whatever their size.
  void loadedLinesOutliveChangesOfTheLog_data() {
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<bool>("utf16");
    QTest::addColumn<std::size_t>("keptText");  // the table's kept size
    QTest::addColumn<bool>("readBack");
    QTest::newRow("plain bytes, kept") << QByteArray() << false << MaxKeptLoadText << false;
    QTest::newRow("plain bytes, read back") << QByteArray() << false << std::size_t{0} << true;
    // The first line fits, the second passes the kept size: from then on every line is read back.
    QTest::newRow("the kept size passed by the second line")
        << QByteArray() << false << std::size_t{60} << true;
    QTest::newRow("UTF-8 mark, read back")
        << QByteArray("\xEF\xBB\xBF") << false << std::size_t{0} << true;
    QTest::newRow("UTF-16 little-endian")
        << QByteArray("\xFF\xFE") << true << std::size_t{0} << false;
  }
  void loadedLinesOutliveChangesOfTheLog() {
    QFETCH(QByteArray, mark);
    QFETCH(bool, utf16);
    QFETCH(std::size_t, keptText);
    QFETCH(bool, readBack);
    const QStringList frames{QString::fromLatin1(ExampleFrame) + " tail",
                             QString::fromStdString(Marker) + "0000000264000A00032C01E80307000900",
                             QString::fromStdString(Marker) + "01000004"};
    const QString text = "# log\r\n12:00 " + frames[0] + "\n" + frames[1] + "\r" + frames[2];
    const auto bytes = [&](const QString& shown) {
      return mark + (utf16 ? Utf16(shown, true) : shown.toLatin1());
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("beacon.txt");
    QVERIFY(test_support::WriteAll(path, bytes(text)));

    FrameTable table(DefaultFrameLimit, keptText);
    {
      LogFileReader reader;
      QVERIFY(!reader.Open(path.toStdString()).has_value());
      FrameTableLoader loader(table, nullptr, &reader);
      QVERIFY(!reader.ScanInto(loader).has_value());
    }
    QCOMPARE(table.Count(), 3);
    const auto lines = [&table] {
      QStringList shown;
      for (int number = 1; number <= table.Count(); ++number) {
        const FrameTable::FrameAndLine frame = table.FrameWithLine(number);
        shown << (frame.LogChanged ? "changed" : QString::fromStdString(frame.Record.Line));
      }
      return shown;
    };
    QCOMPARE(lines(), frames);

    // Rotated: the name gives another file now; the table reads the one it loaded.
    const QString rotated = path + ".1";
    QVERIFY(QFile::rename(path, rotated));
    QVERIFY(test_support::WriteAll(path, bytes("# a new log\r\n")));
    QCOMPARE(lines(), frames);

    // Changed in place, as long as before: frame 2's bus time is another.
    QStringList afterChange = frames;
    if (readBack) afterChange[1] = "changed";
    QString changed = text;
    changed.replace("0264", "0364");
    QVERIFY(test_support::WriteAll(rotated, bytes(changed)));
    QCOMPARE(lines(), afterChange);
    const FrameRecord second = table.Frame(2);
    QCOMPARE(second.Line.empty(), readBack);
    QCOMPARE(second.BusTime, 0);
    QCOMPARE(table.Page(2), 2);
    QVERIFY(IsPresent(second.Values[2]));

    // Deleted: its descriptor still reads it.
    QVERIFY(QFile::remove(rotated));
    QCOMPARE(lines(), afterChange);
  }

  // The table keeps the start of a long line, marked cut, however the line comes in pieces;
  // the frame passed on is whole. A line of exactly the kept length is not cut.
  void tableKeepsTheStartOfALongLine_data() {
    QTest::addColumn<int>("extra");  // bytes beyond the kept length
    QTest::newRow("exactly the kept length") << 0;
    QTest::newRow("one byte more") << 1;
    QTest::newRow("3 MB more") << 3'000'000;
  }
  void tableKeepsTheStartOfALongLine() {
    QFETCH(int, extra);
    const std::string line =
        ExampleFrame +
        std::string(MaxKeptLineLength - std::strlen(ExampleFrame) + std::size_t(extra), 'y');
    for (const std::size_t blockSize : {std::size_t{7}, std::size_t{65536}, line.size() + 2}) {
      FrameTable table;
      CollectingSink stored;
      FrameTableLoader loader(table, &stored);
      LogScanner scanner(loader);
      const std::string bytes = line + "\r\n";
      for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
        scanner.Feed(std::string_view(bytes).substr(at, blockSize));
      }
      scanner.Finish();
      QCOMPARE(table.Count(), 1);
      QCOMPARE(table.Frame(1).Line.size(), MaxKeptLineLength);
      QVERIFY(table.Frame(1).Line == line.substr(0, MaxKeptLineLength));
      QCOMPARE(table.Frame(1).LineCut, extra > 0);
      QCOMPARE(table.Frame(1).BusTime, 1234567);
      QCOMPARE(stored.frames.size(), std::size_t{1});
      QVERIFY(stored.frames[0] == line);
    }
    FrameTable pasted;
    pasted.LoadPastedText(line);
    QCOMPARE(pasted.Frame(1).LineCut, extra > 0);
    QCOMPARE(pasted.Frame(1).Line.size(), MaxKeptLineLength);
  }

  void scanLogFileReportsWhatFailed() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CollectingSink sink;

    const std::string missing = dir.filePath("missing.txt").toStdString();
    auto problem = ScanLogFile(missing, sink);
    QVERIFY(problem.has_value());
    QCOMPARE(problem->Path, missing);
    QCOMPARE(problem->Reason, std::string("No such file or directory"));

    problem = ScanLogFile(dir.path().toStdString(), sink);
    QVERIFY(problem.has_value());
    QCOMPARE(problem->Reason, std::string("Is a directory"));

    const std::string empty = dir.filePath("empty.txt").toStdString();
    std::ofstream(empty).close();
    QVERIFY(!ScanLogFile(empty, sink).has_value());
    QVERIFY(sink.frames.empty());
  }

  // Decoded whole and in blocks of many sizes: a mark, a unit or a surrogate pair cut by a
  // block's end reads as if it were not.
  void textDecoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    const QByteArray line = "t vantix.sat    0102\r\n";
    const QByteArray bom8 = "\xEF\xBB\xBF";
    const QByteArray le = "\xFF\xFE";
    const QByteArray be = "\xFE\xFF";
    const QByteArray replacement = "\xEF\xBF\xBD";
    QTest::newRow("8-bit bytes pass unchanged")
        << QByteArray("a\xFF\x00b", 4) + line << QByteArray("a\xFF\x00b", 4) + line;
    QTest::newRow("UTF-8 mark dropped") << bom8 + line << line;
    QTest::newRow("UTF-8 mark later in the file kept") << "a" + bom8 << "a" + bom8;
    QTest::newRow("UTF-16 LE") << le + Utf16(line, true) << line;
    QTest::newRow("UTF-16 BE") << be + Utf16(line, false) << line;
    QTest::newRow("UTF-16 LE, other characters as UTF-8")
        << le + Utf16(QStringLiteral("\u00e9\u20ac\U0001F600."), true)
        << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80.");
    QTest::newRow("UTF-16 BE, surrogate pair")
        << be + Utf16(QStringLiteral("\U0001F600"), false) << QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("lone high surrogate") << le + QByteArray(
                                                     "\x00\xD8"
                                                     "A\x00",
                                                     4)
                                         << replacement + "A";
    QTest::newRow("lone low surrogate") << le + QByteArray(
                                                    "\x00\xDC"
                                                    "A\x00",
                                                    4)
                                        << replacement + "A";
    QTest::newRow("high surrogate at the end")
        << le + QByteArray("A\x00\x00\xD8", 4) << "A" + replacement;
    QTest::newRow("odd byte at the end") << le + QByteArray(
                                                     "A\x00"
                                                     "B",
                                                     3)
                                         << "A" + replacement;
    QTest::newRow("NUL characters kept") << le + QByteArray("\x00\x00", 2) << QByteArray(1, '\0');
    QTest::newRow("a mark alone") << le << QByteArray();
    QTest::newRow("one byte") << QByteArray("\xFF") << QByteArray("\xFF");
    QTest::newRow("two bytes, the start of the UTF-8 mark")
        << QByteArray("\xEF\xBB") << QByteArray("\xEF\xBB");
    QTest::newRow("empty") << QByteArray() << QByteArray();
  }
  void textDecoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    for (const qsizetype blockSize : {qsizetype{1}, qsizetype{2}, qsizetype{3}, qsizetype{5},
                                      std::max<qsizetype>(bytes.size(), 1)}) {
      const std::string_view all(bytes.constData(), std::size_t(bytes.size()));
      LogTextDecoder decoder;
      std::string decoded;
      for (qsizetype at = 0; at < bytes.size(); at += blockSize) {
        decoded += decoder.Decode(all.substr(std::size_t(at), std::size_t(blockSize)));
      }
      decoded += decoder.Finish();
      QCOMPARE(QByteArray::fromStdString(decoded), text);
    }
  }

  // UTF-16 saved without its mark is known by its zero bytes, wherever the blocks are cut; one
  // zero byte, or zeros alone, make no such look.
  void utf16WithoutAMarkIsNoticed_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("looks");
    const QString line = QStringLiteral("t vantix.sat    0102\r\n\u00e9");
    QTest::newRow("little-endian") << Utf16(line, true) << true;
    QTest::newRow("big-endian") << Utf16(line, false) << true;
    QTest::newRow("one character") << QByteArray("A\x00", 2) << true;
    QTest::newRow("with its mark: read as text") << "\xFF\xFE" + Utf16(line, true) << false;
    QTest::newRow("8-bit text") << line.toUtf8() << false;
    QTest::newRow("a character beyond Latin-1 in it") << Utf16(line + u'\u20ac', true) << false;
    QTest::newRow("a zero byte in 8-bit text") << QByteArray(
                                                      "ab\x00"
                                                      "cd",
                                                      5)
                                               << false;
    QTest::newRow("zeros alone") << QByteArray(6, '\0') << false;
    QTest::newRow("one byte") << QByteArray("A") << false;
  }
  void utf16WithoutAMarkIsNoticed() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, looks);
    for (const qsizetype blockSize : {qsizetype{1}, qsizetype{3}, bytes.size()}) {
      const std::string_view all(bytes.constData(), std::size_t(bytes.size()));
      LogTextDecoder decoder;
      for (qsizetype at = 0; at < bytes.size(); at += blockSize) {
        decoder.Decode(all.substr(std::size_t(at), std::size_t(blockSize)));
      }
      decoder.Finish();
      QCOMPARE(decoder.LooksLikeUtf16WithoutMark(), looks);
    }
  }

  // The window takes regular files only and never waits on a FIFO; the command line reads pipes
  // too. Devices are refused by both: /dev/zero would never end.
  void logFileAcceptsFilesAndPipes_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("pipes");
    QTest::addColumn<QString>("reason");  // empty: accepted, and its frame read
    QTest::newRow("folder") << "folder" << true << "Is a directory";
    QTest::newRow("FIFO, window") << "fifo" << false << "is not a regular file";
    QTest::newRow("FIFO, command line") << "fifo" << true << "";
    QTest::newRow("/dev/null, window") << "/dev/null" << false << "is not a regular file";
    QTest::newRow("/dev/zero, command line")
        << "/dev/zero" << true << "is neither a regular file nor a pipe";
    QTest::newRow("regular file, window") << "file" << false << "";
  }
  void logFileAcceptsFilesAndPipes() {
    const std::string frame = ExampleFrame;
    QFETCH(QString, what);
    QFETCH(bool, pipes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const std::string fifo = dir.filePath("fifo").toStdString();
    QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(dir.filePath("file").toStdString(), std::ios::binary) << frame;
    // A writer holds the FIFO open with the frame in it; once it closes, the reader sees the end.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    QVERIFY(writer >= 0);
    QCOMPARE(::write(writer, frame.data(), frame.size()), ssize_t(frame.size()));

    const std::string path =
        what.startsWith('/') ? what.toStdString() : dir.filePath(what).toStdString();
    LogFileReader reader;
    const auto problem = reader.Open(
        path, pipes ? LogFileReader::Accepting::Pipes : LogFileReader::Accepting::RegularFilesOnly);
    ::close(writer);
    if (!reason.isEmpty()) {
      QVERIFY(problem.has_value());
      QCOMPARE(problem->Path, path);
      QCOMPARE(QString::fromStdString(problem->Reason), reason);
      return;
    }
    QVERIFY(!problem.has_value());
    CollectingSink sink;
    QVERIFY(!reader.ScanInto(sink).has_value());
    QCOMPARE(sink.frames, std::vector<std::string>{frame});
  }

  // A file cut short while it is read gives a problem, not a short result that looks whole;
  // one that grows is read to its new end.
  void logFileChangingWhileRead_data() {
    QTest::addColumn<int>("sizeAfterFirstBlock");
    QTest::addColumn<bool>("shrank");
    QTest::newRow("cut below what was read") << 1000 << true;
    QTest::newRow("cut above what was read, below its size") << 700'000 << true;
    QTest::newRow("cut to nothing") << 0 << true;
    QTest::newRow("grown") << 2'000'000 << false;
  }
  void logFileChangingWhileRead() {
    const std::string frame = ExampleFrame;
    QFETCH(int, sizeAfterFirstBlock);
    QFETCH(bool, shrank);
    QTemporaryDir dir;
    const std::string path = dir.filePath("log.txt").toStdString();
    std::string bytes;
    while (bytes.size() < 1'000'000) bytes += frame + "\n";
    std::ofstream(path, std::ios::binary) << bytes;
    LogFileReader reader;
    QVERIFY(!reader.Open(path).has_value());
    CollectingSink sink;
    bool changed = false;
    const auto problem = reader.ScanInto(sink, [&](std::uint64_t) {
      if (!changed) std::filesystem::resize_file(path, std::uintmax_t(sizeAfterFirstBlock));
      changed = true;
      return true;
    });
    QCOMPARE(problem.has_value(), shrank);
    if (shrank) {
      QCOMPARE(problem->Path, path);
      QCOMPARE(problem->Reason, std::string("became shorter while it was read"));
    }
  }

  void scanStopsWhenAsked() {
    const std::string frame = ExampleFrame;
    QTemporaryDir dir;
    const std::string path = dir.filePath("log.txt").toStdString();
    std::string bytes;
    while (bytes.size() < 4'000'000) bytes += frame + "\r\n";
    std::ofstream(path, std::ios::binary) << bytes;
    LogFileReader reader;
    QVERIFY(!reader.Open(path).has_value());
    CollectingSink sink;
    int blocks = 0;
    QVERIFY(!reader.ScanInto(sink, [&blocks](std::uint64_t) { return ++blocks < 2; }).has_value());
    QCOMPARE(blocks, 2);
    QVERIFY(sink.frames.size() < bytes.size() / (frame.size() + 2) / 2);
  }

  void scanLogFileReadsEveryFrameOfALargeFile() {
    // Several read blocks, with a frame straddling each block boundary somewhere.
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.txt").toStdString();
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
      bytes.append("t").append(std::to_string(i)).append(" ").append(ExampleFrame).append("\r\n");
    }
    std::ofstream(path, std::ios::binary) << bytes;
    CollectingSink sink;
    QVERIFY(!ScanLogFile(path, sink).has_value());
    QCOMPARE(sink.frames.size(), std::size_t{20000});
    for (const std::string& frame : sink.frames) QCOMPARE(frame, std::string(ExampleFrame));
  }
};

QTEST_APPLESS_MAIN(TestDecoding)
#include "test_decoding.moc"
