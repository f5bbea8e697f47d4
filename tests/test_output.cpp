// Texts and files the program writes: value texts, bus-time texts, CSV rows and whole-or-nothing
// output files.

#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <sstream>

#include "decoding/frame_decoder.h"
#include "output/csv_table.h"
#include "output/output_file.h"
#include "output/value_text.h"
#include "presentation/bus_time_text.h"

using namespace decoding;

Q_DECLARE_METATYPE(decoding::ChannelValue)

namespace {

std::string ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

QStringList FilesIn(const QTemporaryDir& dir) { return QDir(dir.path()).entryList(QDir::Files); }

}  // namespace

class TestOutput : public QObject {
  Q_OBJECT

 private slots:
  void valueText_data() {
    QTest::addColumn<ChannelValue>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::newRow("absent") << ChannelValue{NoValue{}} << "." << "";
    QTest::newRow("integer") << ChannelValue{63} << "." << "63";
    QTest::newRow("integer 1") << ChannelValue{1} << "." << "1";
    QTest::newRow("negative integer") << ChannelValue{-2147483647 - 1} << "." << "-2147483648";
    QTest::newRow("15 significant digits") << ChannelValue{17.165892699999997} << "." << "17.1658927";
    QTest::newRow("short") << ChannelValue{8.16} << "." << "8.16";
    QTest::newRow("NotInPage") << ChannelValue{NotInPage} << "." << "-0.001";
    QTest::newRow("NotInPage, comma") << ChannelValue{NotInPage} << "," << "-0,001";
    QTest::newRow("multi-byte separator") << ChannelValue{2.5} << "\u066B" << "2\u066B5";
    QTest::newRow("whole double has no separator") << ChannelValue{1.0} << "." << "1";
    QTest::newRow("zero before the separator") << ChannelValue{0.5} << "." << "0.5";
    QTest::newRow("1E-4 still fixed") << ChannelValue{0.0001} << "." << "0.0001";
    QTest::newRow("below 1E-4 in exponent form") << ChannelValue{0.00001} << "." << "1E-05";
    QTest::newRow("largest fixed") << ChannelValue{123456789012345.0} << "." << "123456789012345";
    QTest::newRow("from 1E15 in exponent form") << ChannelValue{1e15} << "." << "1E+15";
    QTest::newRow("exponent mantissa with separator") << ChannelValue{-1.5e20} << "," << "-1,5E+20";
    QTest::newRow("three exponent digits") << ChannelValue{2e-300} << "." << "2E-300";
  }
  void valueText() {
    QFETCH(ChannelValue, value);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(output::ValueText(value, separator.toStdString())), text);
  }

  void busTime_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "00d 00:00:00";
    QTest::newRow("one of each") << 93784 << "01d 02:03:04";
    QTest::newRow("last second of a day") << 86399 << "00d 23:59:59";
    QTest::newRow("first second of a day") << 86400 << "01d 00:00:00";
    QTest::newRow("worked example") << 1234567 << "14d 06:56:07";
    QTest::newRow("24-bit maximum, three-digit days") << 16777215 << "194d 04:20:15";
  }
  void busTime() {
    QFETCH(int, seconds);
    QFETCH(QString, text);
    FrameRecord record;
    record.BusTime = seconds;
    QCOMPARE(QString::fromStdString(presentation::FormatBusTime(record)), text);
  }

  void twoDigits() {
    QCOMPARE(presentation::TwoDigits(0), std::string("00"));
    QCOMPARE(presentation::TwoDigits(9), std::string("09"));
    QCOMPARE(presentation::TwoDigits(10), std::string("10"));
    QCOMPARE(presentation::TwoDigits(194), std::string("194"));
  }

  void csvHeader() {
    std::string header;
    output::AppendCsvHeader(header);
    QCOMPARE(header,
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
    const QString m = QString::fromUtf8(FrameMarker.data(), qsizetype(FrameMarker.size()));
    QTest::newRow("page 0") << m + "87D61200640058023F4402BC0202023412"
                            << "1,1234567,0,93.32,,,,18.31584282,,,,63,,,,17.1658927,,,,8.16,,,,"
                               "2,,,,4660,,,,2\n";
    // NotInPage in channels 20 and 28 gives empty fields like an absent value.
    QTest::newRow("page 1") << m + "87D61201640058023F4402BC0202023412"
                            << "1,1234567,1,,94.28,,,,17.90706175,,,,63,,,,17.0164924,,,,8.82,,,,"
                               "1.7562,,,,4660,,,\n";
    QTest::newRow("page 9") << m + "01000009" << "1,1,9,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n";
  }
  void csvRows() {
    QFETCH(QString, frameText);
    QFETCH(QString, row);
    FrameRecord record;
    const int page = DecodeFrame(frameText.toStdString(), record);
    std::string text;
    output::AppendCsvRow(text, 1, record, page);
    QCOMPARE(QString::fromStdString(text), row);
  }

  void outputFileAppearsOnlyOnCommit() {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    std::ofstream(path.toStdString()) << "old contents";
    {
      output::OutputFile out;
      QVERIFY(!out.Open(path.toStdString()).has_value());
      out.Write("new ");
      out.Write("contents");
      QCOMPARE(ReadFile(path), std::string("old contents"));  // untouched until the commit
      QVERIFY(!out.Commit().has_value());
    }
    QCOMPARE(ReadFile(path), std::string("new contents"));
    QCOMPARE(FilesIn(dir), QStringList{"out.csv"});
  }

  void outputFileWithoutCommitLeavesNothing() {
    QTemporaryDir dir;
    {
      output::OutputFile out;
      QVERIFY(!out.Open(dir.filePath("out.csv").toStdString()).has_value());
      out.Write("partial");
    }
    QVERIFY(FilesIn(dir).isEmpty());
  }

  void outputFileNamesWhatFailed() {
    QTemporaryDir dir;
    const std::string intoMissingFolder = dir.filePath("no/such/out.csv").toStdString();
    output::OutputFile out;
    const auto problem = out.Open(intoMissingFolder);
    QVERIFY(problem.has_value());
    QCOMPARE(problem->Path, intoMissingFolder);
    QCOMPARE(problem->Reason, std::string("No such file or directory"));

    // A folder in the way: the file is written, but cannot replace the folder.
    QVERIFY(QDir(dir.path()).mkdir("taken"));
    output::OutputFile onFolder;
    QVERIFY(!onFolder.Open(dir.filePath("taken").toStdString()).has_value());
    onFolder.Write("x");
    const auto renameProblem = onFolder.Commit();
    QVERIFY(renameProblem.has_value());
    QCOMPARE(renameProblem->Reason, std::string("Is a directory"));
    QCOMPARE(FilesIn(dir), QStringList{});
  }
};

QTEST_APPLESS_MAIN(TestOutput)
#include "test_output.moc"
