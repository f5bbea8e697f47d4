// The decoding core: channel table, frame table, hex reading, frame decoding, line cutting, the
// marker search and the per-load limit.

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <string>
#include <vector>

#include "core/frame_decoder.h"
#include "core/frame_lines.h"
#include "core/frame_loading.h"
#include "core/frame_store.h"
#include "core/log_file.h"

using namespace core;

namespace {

const std::string Marker(FrameMarker);
const std::string Page0Frame = Marker + "87D61200640058023F4402BC0202023412";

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

// Collects the frame texts a LogScanner reports.
struct CollectingSink final : FrameTextSink {
  std::vector<std::string> frames;
  std::string current;
  int pieces = 0;
  void FramePiece(std::string_view piece) override {
    current.append(piece);
    ++pieces;
  }
  void FrameEnd() override {
    frames.push_back(current);
    current.clear();
  }
};

std::vector<std::string> ScanInBlocks(const std::string& bytes, std::size_t blockSize) {
  CollectingSink sink;
  LogScanner scanner(sink);
  for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
    scanner.Feed(std::string_view(bytes).substr(at, blockSize));
  }
  scanner.Finish();
  return sink.frames;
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
  void init() {
    ClearAllFrameValues();
    FrameCount = 0;
  }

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

  void startStateIsEmpty() {
    // Fresh process: nothing has been loaded by this test yet.
    for (const FrameRecord& record : Frames) {
      QCOMPARE(record.BusTime, 0);
      for (const ChannelValue& value : record.Values) QVERIFY(!IsPresent(value));
    }
    QCOMPARE(FrameCount, std::int16_t{0});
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

  void hexToLong_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("ff lower case") << "ff" << 255;
    QTest::newRow("24-bit maximum") << "FFFFFF" << 16777215;
    QTest::newRow("non-digit counts as 0") << "4G" << 64;
    QTest::newRow("blanks") << "  " << 0;
    QTest::newRow("12 digits, wraps") << "0000000000FF" << 255;
    QTest::newRow("13 digits give 0") << "0000000000001" << 0;
    QTest::newRow("2^31 wraps to negative") << "80000000" << std::numeric_limits<int>::min();
    QTest::newRow("2^32 - 1 is -1") << "FFFFFFFF" << -1;
    QTest::newRow("only low 32 bits of 12 digits") << "123456789ABC" << 0x56789ABC;
  }
  void hexToLong() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(HexToLong(text.toStdString()), expected);
  }

  void decodeFrame_data() {
    QTest::addColumn<QString>("frameText");
    QTest::addColumn<int>("busTime");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("page 0") << QString::fromStdString(Page0Frame) << 1234567 << 0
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

  void decodeKeepsChannelsOfOtherPages() {
    FrameRecord record;
    DecodeFrame(Page0Frame, record);
    DecodeFrame(Marker + "0000000264", record);  // page 2 over a page-0 frame
    const QStringList values = PresentValues(record);
    QVERIFY(values.contains("0=d:93.32"));    // page-0 channel kept
    QVERIFY(values.contains("2=d:98.73"));    // page-2 channel written
    QVERIFY(values.contains("20=d:-0.001"));  // status channels marked
  }

  void decodeFrameLineFillsSlotFrameCount() {
    FrameCount = 7;
    DecodeFrameLine(Marker + "0000000264");
    QCOMPARE(DataPage, std::int16_t{2});
    QVERIFY(IsPresent(Frames[7].Values[2]));
    QVERIFY(!IsPresent(Frames[6].Values[2]));
  }

  void findFrameMarker_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("position");
    QTest::newRow("at start") << QString::fromStdString(Page0Frame) << 0;
    QTest::newRow("after a timestamp") << "12:00:01 " + QString::fromStdString(Page0Frame) << 9;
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

  void pastedLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty text has no line") << "" << QStringList{};
    QTest::newRow("one line") << "abc" << QStringList{"abc"};
    QTest::newRow("CR LF separates") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("trailing CR LF gives an empty last line") << "a\r\n" << QStringList{"a", ""};
    QTest::newRow("lone CR and LF stay in the line") << "a\rb\nc" << QStringList{"a\rb\nc"};
    QTest::newRow("LF CR is no separator") << "a\n\rb" << QStringList{"a\n\rb"};
    QTest::newRow("only separators") << "\r\n\r\n" << QStringList{"", "", ""};
  }
  void pastedLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList cut;
    ForEachPastedLine(text.toStdString(), [&cut](std::string_view line) {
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
    QTest::newRow("lone LF is an ordinary character")
        << QByteArray(m + "01\n" + m + "02\n") << QStringList{m + "01\n" + m + "02\n"};
    QTest::newRow("last line without line end")
        << QByteArray("x\r\n" + m + "FF") << QStringList{m + "FF"};
    QTest::newRow("CR CR LF: an empty line between")
        << QByteArray(m + "1\r\r\n" + m + "2") << QStringList{m + "1", m + "2"};
    QTest::newRow("LF after CR LF belongs to the next line")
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
    for (std::size_t blockSize :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{13}, std::size_t{14},
          std::size_t{15}, std::size_t{4096}, std::max<std::size_t>(text.size(), 1)}) {
      QCOMPARE(ToList(ScanInBlocks(text, blockSize)), frames);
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
    const std::string text = "header\r\n" + Page0Frame + "\r\nx " + Marker + "0000000264\r\n";
    const LoadTally tally = LoadPastedFrames(text);
    QCOMPARE(tally.Stored, 2);
    QCOMPARE(tally.NotStored, std::int64_t{0});
    QCOMPARE(FrameCount, std::int16_t{2});
    QCOMPARE(Frames[1].Line, Page0Frame);
    QCOMPARE(Frames[2].Line, Marker + "0000000264");
    QCOMPARE(Frames[1].BusTime, 1234567);
    QCOMPARE(DataPage, std::int16_t{2});
  }

  void storedFrameCarriesOnlyItsOwnValues() {
    LoadPastedFrames(Page0Frame);
    LoadPastedFrames(Marker + "0000000264");  // page 2 into the same slot
    const QStringList values = PresentValues(Frames[1]);
    QVERIFY(!values.contains("0=d:93.32"));
    QVERIFY(values.contains("2=d:98.73"));
  }

  void loadStoresAtMost999Frames() {
    std::string text;
    for (int i = 0; i < 1005; ++i) text += Marker + "0100000264\r\n";
    Frames[1000 - 1].Line = "untouched?";
    const LoadTally tally = LoadPastedFrames(text);
    QCOMPARE(tally.Stored, 999);
    QCOMPARE(tally.NotStored, std::int64_t{6});
    QCOMPARE(FrameCount, std::int16_t{999});
    QCOMPARE(Frames[999].Line, Marker + "0100000264");
    QCOMPARE(Frames[0].Line, std::string());  // slot 0 is never filled
  }

  void tableLoaderCountsFramesBeyondTheLimit() {
    BeginLoad();
    int reported = 0;
    FrameTableLoader loader([&reported] { ++reported; });
    LogScanner scanner(loader);
    for (int i = 0; i < 1001; ++i) scanner.Feed(Marker + "0A0000\r\n");
    scanner.Finish();
    QCOMPARE(loader.Tally().Stored, 999);
    QCOMPARE(loader.Tally().NotStored, std::int64_t{2});
    QCOMPARE(reported, 999);
    QCOMPARE(Frames[999].BusTime, 10);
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

  void scanLogFileReadsEveryFrameOfALargeFile() {
    // Several read blocks, with a frame straddling each block boundary somewhere.
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.txt").toStdString();
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
      bytes.append("t").append(std::to_string(i)).append(" ").append(Page0Frame).append("\r\n");
    }
    std::ofstream(path, std::ios::binary) << bytes;
    CollectingSink sink;
    QVERIFY(!ScanLogFile(path, sink).has_value());
    QCOMPARE(sink.frames.size(), std::size_t{20000});
    for (const std::string& frame : sink.frames) QCOMPARE(frame, Page0Frame);
  }
};

QTEST_APPLESS_MAIN(TestDecoding)
#include "test_decoding.moc"
