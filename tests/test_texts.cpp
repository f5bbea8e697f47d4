// The window's pure rules, tested without a window: value-box texts, chart captions and spacing,
// settings lines, names as messages show them and the capture's file names.

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <tuple>

#include "core/chart_points.h"
#include "core/frame_decoder.h"
#include "core/frame_table.h"
#include "core/printable_name.h"
#include "core/screenshot_names.h"
#include "core/settings_file.h"
#include "core/value_box_text.h"
#include "test_support.h"

using namespace core;
using core::ValueBoxUpdate;

// Lets QTest columns and QFETCH carry ChannelValue, the variant the value-box rows are built from.
Q_DECLARE_METATYPE(core::ChannelValue)

namespace {

// "set:<text>", "clear" or "keep".
QString Describe(const ValueBoxUpdate& update) {
  // Keep, and any value outside the three actions, falls out of the switch to "keep".
  switch (update.What) {
    case ValueBoxUpdate::Action::Set:
      return "set:" + QString::fromStdString(update.Text);
    case ValueBoxUpdate::Action::Clear:
      return "clear";
    case ValueBoxUpdate::Action::Keep:
      break;
  }
  return "keep";
}

}  // namespace

// Each slot with a _data twin runs once for every row its twin adds, and fetches that row's values
// by column name.
class TestTexts : public QObject {
  Q_OBJECT

 private slots:
  // Status channels 20 and 28 show a state's text, or the bare integer when the state has none.
  // Other integers print as they are, and calibrated values print with two decimals, rounded and
  // without grouping; -0.004 prints as "0.00" with no sign. An absent value is kept when showAll
  // is true and cleared when it is false, while NotInPage clears even with showAll true.
  void valueBox_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<ChannelValue>("value");
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<QString>("update");
    QTest::newRow("integer") << 8 << ChannelValue{63} << true << "set:63";
    QTest::newRow("integer 1 is a reading") << 24 << ChannelValue{1} << false << "set:1";
    QTest::newRow("two decimals") << 0 << ChannelValue{3.14159} << true << "set:3.14";
    QTest::newRow("padded decimals") << 16 << ChannelValue{0.5} << true << "set:0.50";
    QTest::newRow("negative") << 16 << ChannelValue{-0.03} << true << "set:-0.03";
    QTest::newRow("calibrated 1.0 is a reading") << 15 << ChannelValue{1.0} << false << "set:1.00";
    QTest::newRow("rounds to zero without a sign")
        << 4 << ChannelValue{-0.004} << true << "set:0.00";
    QTest::newRow("no grouping") << 14 << ChannelValue{123456.789} << true << "set:123456.79";
    QTest::newRow("absent, hold on") << 0 << ChannelValue{NoValue{}} << true << "keep";
    QTest::newRow("absent, hold off") << 0 << ChannelValue{NoValue{}} << false << "clear";
    QTest::newRow("power state 1") << 20 << ChannelValue{1} << false << "set:DUTY CYCLE";
    QTest::newRow("power state 3") << 20 << ChannelValue{3} << false << "set:ABS TIME MODE";
    QTest::newRow("power 7 has no text") << 20 << ChannelValue{7} << true << "set:7";
    QTest::newRow("power absent, hold on") << 20 << ChannelValue{NoValue{}} << true << "keep";
    QTest::newRow("power absent, hold off") << 20 << ChannelValue{NoValue{}} << false << "clear";
    QTest::newRow("power not in page") << 20 << ChannelValue{NotInPage} << true << "clear";
    QTest::newRow("charge 0") << 28 << ChannelValue{0} << true << "set:CHARGING";
    QTest::newRow("charge 1") << 28 << ChannelValue{1} << true << "set:FULL";
    QTest::newRow("charge 4") << 28 << ChannelValue{4} << true << "set:DISCHARGING <7.3V";
    QTest::newRow("charge 5 has no text") << 28 << ChannelValue{5} << false << "set:5";
  }
  void valueBox() {
    QFETCH(int, channel);
    QFETCH(ChannelValue, value);
    QFETCH(bool, showAll);
    QFETCH(QString, update);
    // Every row uses "." as the decimal separator; twoDecimalsTakeTheGivenSeparator covers other
    // separators.
    QCOMPARE(Describe(core::ValueBoxUpdateFor(channel, value, showAll, ".")), update);
  }

  void twoDecimalsTakeTheGivenSeparator() {
    // The separator takes the point's place whatever its length: 8.157 rounds to 8.16 and reads
    // "8,16", and a multibyte separator works the same way.
    QCOMPARE(Describe(core::ValueBoxUpdateFor(16, 8.157, true, ",")), QString("set:8,16"));
    QCOMPARE(Describe(core::ValueBoxUpdateFor(16, 2.5, true, "\u066B")), QString("set:2\u066B50"));
  }

  // Up to 100 points give 0, the automatic spacing. Above that, every row matches points / 20
  // rounded half to even: 101 gives 5.05, so 5; 110 gives 5.5, so 6; 130 gives 6.5, so 6; 150
  // gives 7.5, so 8; 999 gives 49.95, so 50.
  void rowsPerLabel_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("rows");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("100: automatic") << 100 << 0;
    QTest::newRow("101") << 101 << 5;
    QTest::newRow("110: half to even 6") << 110 << 6;
    QTest::newRow("130: half to even 6") << 130 << 6;
    QTest::newRow("150: half to even 8") << 150 << 8;
    QTest::newRow("169") << 169 << 8;
    QTest::newRow("171") << 171 << 9;
    QTest::newRow("999") << 999 << 50;
  }
  void rowsPerLabel() {
    QFETCH(int, points);
    QFETCH(int, rows);
    QCOMPARE(core::RowsPerLabel(points), rows);
  }

  void chartCaption() {
    // A caption is the channel name and its unit in brackets, with empty brackets when the channel
    // has no unit; two channels are joined with " / " in the order given.
    QCOMPARE(core::ChartCaption(16), std::string("Battery Voltage  [V]"));
    QCOMPARE(core::ChartCaption(9), std::string("Startup Counter  []"));
    QCOMPARE(core::ChartCaption(20), std::string("Power Mngmt []"));
    const std::vector<int> two{16, 1};
    QCOMPARE(core::ChartCaption(two), std::string("Battery Voltage  [V] / Solar Panel 2    [mA]"));
  }

  // A plot of a few rows keeps every point and its neighbours outside; a plot of many reduces.
  void pointsToDraw_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("drawn");  // indices, or "-" for none
    QTest::newRow("no points") << 0 << 1.0 << 10.0 << 100 << "-";
    QTest::newRow("all rows, few points") << 5 << 1.0 << 5.0 << 100 << "0 1 2 3 4";
    // Row r sits at index r - 1. Rows 4 to 6 lie inside 3.5 to 6.5, so indices 3 to 5 are kept,
    // together with the nearest row outside on each side, indices 2 and 6.
    QTest::newRow("a zoom keeps the neighbours outside") << 10 << 3.5 << 6.5 << 100 << "2 3 4 5 6";
    // No row falls inside 3.2 to 3.8, yet the neighbours on both sides, rows 3 and 4, are still
    // drawn.
    QTest::newRow("a zoom between two rows") << 10 << 3.2 << 3.8 << 100 << "2 3";
    // Rows 4 and 5 are inside, row 3 is the neighbour before, and no row follows. Before the first
    // row, only row 1 is kept, as the neighbour after; a reversed range keeps nothing.
    QTest::newRow("range past the last row") << 5 << 4.0 << 90.0 << 100 << "2 3 4";
    QTest::newRow("range before the first row") << 5 << -9.0 << 0.5 << 100 << "0";
    QTest::newRow("range the wrong way round") << 5 << 4.0 << 2.0 << 100 << "-";
    // Eight points in two columns make four per column, within the limit of four, so none is
    // dropped.
    QTest::newRow("four points per column are all kept")
        << 8 << 1.0 << 8.0 << 2 << "0 1 2 3 4 5 6 7";
  }
  void pointsToDraw() {
    QFETCH(int, count);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, columns);
    QFETCH(QString, drawn);
    // Along rows, and along bus times ten seconds a row: the same points either way.
    std::vector<int> busTimes;
    std::vector<int> readings;
    // The bus time of row r is 10r, so the bus-time pass scales from and to by 10 and must choose
    // the same indices as the row pass. The readings i * 37 % 11 give values between 0 and 10 that
    // change from row to row.
    for (int i = 0; i < count; ++i) {
      busTimes.push_back((i + 1) * 10);
      readings.push_back(i * 37 % 11);
    }
    const core::FrameTable table = test_support::TableOfReadings(busTimes, readings);
    const int channel = test_support::RawWordChannel;
    const std::vector<core::PlotSeries> series =
        core::GatherPlotSeries(table, std::span<const int>(&channel, 1));
    const core::SeriesPoints& points = series.front().Points;
    for (const bool alongBusTime : {false, true}) {
      const double scale = alongBusTime ? 10.0 : 1.0;
      QStringList indices;
      // The range {0, size} hands PointsToDraw every point of the series.
      for (const std::size_t index : core::PointsToDraw(points, {0, points.size()}, alongBusTime,
                                                        from * scale, to * scale, columns)) {
        indices << QString::number(index);
      }
      QCOMPARE(indices.isEmpty() ? QString("-") : indices.join(' '), drawn);
    }
  }

  // Reduced to a few points per pixel column, the line loses no peak: in every column the points
  // drawn reach the smallest and the largest value of all the points there, the first and last
  // point of each column are drawn, and no more than four per column.
  void pointsToDrawKeepEveryPeak() {
    // A random walk with a spike now and then, read through the envelope of its series.
    std::mt19937 random(7);
    std::vector<int> readings;
    // Starting mid-range, the walk moves in steps of -3 to 3, jumps by 500 about once in 5000
    // draws, and is clamped into the 16-bit field 0..65535. The fixed seed 7 makes every run the
    // same.
    int value = 30'000;
    for (int i = 0; i < 200'000; ++i) {
      value += std::uniform_int_distribution<int>(-3, 3)(random);
      if (random() % 5000 == 0) value += 500;
      readings.push_back(std::clamp(value, 0, 65'535));
    }
    // All bus times are 0: only the row axis, with alongBusTime false, is checked here.
    const core::FrameTable table =
        test_support::TableOfReadings(std::vector<int>(readings.size(), 0), readings);
    const int channel = test_support::RawWordChannel;
    const std::vector<core::PlotSeries> series =
        core::GatherPlotSeries(table, std::span<const int>(&channel, 1));
    const core::SeriesPoints& points = series.front().Points;
    QCOMPARE(points.size(), readings.size());
    // The whole series at 640 columns, a range cut inside rows, a range starting before the first
    // row, and three columns of about 66666 rows each.
    for (const auto& [from, to, columns] :
         {std::tuple{1.0, 200'000.0, 640}, std::tuple{12'345.6, 98'765.4, 333},
          std::tuple{-50.0, 1'000.0, 97}, std::tuple{1.0, 200'000.0, 3}}) {
      const std::vector<std::size_t> drawn =
          core::PointsToDraw(points, {0, points.size()}, false, from, to, columns);
      QVERIFY(std::is_sorted(drawn.begin(), drawn.end()));
      QVERIFY(std::adjacent_find(drawn.begin(), drawn.end()) == drawn.end());
      // At most four points per column, plus two for the neighbour outside the range on each side,
      // as seen in pointsToDraw.
      QVERIFY(drawn.size() <= 4 * static_cast<std::size_t>(columns) + 2);
      // The columns are rebuilt here: for 1 to 200000 in 640 columns, each is 312.4984375 rows
      // wide. The last column's right edge moves past `to` so that a row equal to `to` falls into
      // it, while row <= to still leaves out anything beyond.
      const double width = (to - from) / columns;
      for (int column = 0; column < columns; ++column) {
        const double left = from + column * width;
        const double right = column + 1 == columns ? to + 0.5 : left + width;
        const auto inColumn = [&](std::size_t i) {
          const double row = static_cast<double>(i + 1);
          return row >= left && row < right && row <= to;
        };
        // In a column with no row, all four stay infinite, so the comparisons pass and only the
        // first and last check is skipped.
        double low = INFINITY, high = -INFINITY, drawnLow = INFINITY, drawnHigh = -INFINITY;
        std::optional<std::size_t> firstInColumn, lastInColumn;
        for (std::size_t i = 0; i < points.size(); ++i) {
          if (!inColumn(i)) continue;
          if (!firstInColumn) firstInColumn = i;
          lastInColumn = i;
          // The lows and highs come from the original readings, so the drawn points' values must
          // also equal the readings unchanged.
          low = std::min(low, static_cast<double>(readings[i]));
          high = std::max(high, static_cast<double>(readings[i]));
        }
        for (const std::size_t i : drawn) {
          if (!inColumn(i)) continue;
          drawnLow = std::min(drawnLow, points[i].Value);
          drawnHigh = std::max(drawnHigh, points[i].Value);
        }
        QCOMPARE(drawnLow, low);
        QCOMPARE(drawnHigh, high);
        if (firstInColumn) {
          QVERIFY(std::binary_search(drawn.begin(), drawn.end(), *firstInColumn));
          QVERIFY(std::binary_search(drawn.begin(), drawn.end(), *lastInColumn));
        }
      }
    }
  }

  // Keys match in any case, with blanks trimmed around key and value. SCREENSHOT shows only for
  // YES in any case, and a trailing tab turns the value into something else. A line with no '=',
  // an empty key, or '#' as its first character changes nothing; a blank before '#' makes no
  // comment. The value runs from the first '='. CR, LF and CR LF each end a line, the last line
  // wins, and HEXFILE sets neither field.
  void settings_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("imagePath");  // "-" when not set
    QTest::addColumn<QString>("button");     // "-", "shown" or "hidden"
    QTest::newRow("empty file") << QByteArray() << "-"
                                << "-";
    QTest::newRow("comment, HEXFILE, image path and button")
        << QByteArray(
               "#decoder settings\r\nHEXFILE=NO\r\nimage_path = /home/u/Shots/\r\n"
               "SCREENSHOT=Yes\r\n")
        << "/home/u/Shots/"
        << "shown";
    QTest::newRow("lower case") << QByteArray("screenshot=yes") << "-"
                                << "shown";
    QTest::newRow("blanks around") << QByteArray("Screenshot =  yes  ") << "-"
                                   << "shown";
    QTest::newRow("NO hides") << QByteArray("SCREENSHOT=NO") << "-"
                              << "hidden";
    QTest::newRow("Y hides") << QByteArray("SCREENSHOT=Y") << "-"
                             << "hidden";
    QTest::newRow("empty value hides") << QByteArray("SCREENSHOT=") << "-"
                                       << "hidden";
    QTest::newRow("tab is not trimmed") << QByteArray("SCREENSHOT=YES\t") << "-"
                                        << "hidden";
    QTest::newRow("key alone changes nothing") << QByteArray("SCREENSHOT") << "-"
                                               << "-";
    QTest::newRow("empty key") << QByteArray("=YES\r\n=") << "-"
                               << "-";
    QTest::newRow("blank then # is no comment, no key") << QByteArray(" #SCREENSHOT=NO") << "-"
                                                        << "-";
    QTest::newRow("comment") << QByteArray("#SCREENSHOT=NO") << "-"
                             << "-";
    QTest::newRow("value after the first =") << QByteArray("IMAGE_PATH=/a=b/") << "/a=b/"
                                             << "-";
    QTest::newRow("empty image path") << QByteArray("IMAGE_PATH=") << ""
                                      << "-";
    QTest::newRow("image path keeps its case")
        << QByteArray("image_path=/Data/Img/") << "/Data/Img/"
        << "-";
    QTest::newRow("last line wins: shown") << QByteArray("SCREENSHOT=NO\r\nSCREENSHOT=YES") << "-"
                                           << "shown";
    QTest::newRow("last line wins: hidden") << QByteArray("SCREENSHOT=YES\rSCREENSHOT=NO") << "-"
                                            << "hidden";
    QTest::newRow("lone LF ends a line") << QByteArray("SCREENSHOT=NO\nSCREENSHOT=YES") << "-"
                                         << "shown";
    QTest::newRow("HEXFILE has no effect") << QByteArray("HEXFILE=YES\r\nHEXFILE=NO") << "-"
                                           << "-";
  }
  void settings() {
    QFETCH(QByteArray, file);
    QFETCH(QString, imagePath);
    QFETCH(QString, button);
    const core::Settings settings = core::ParseSettings(file.toStdString());
    QCOMPARE(settings.ImagePath ? QString::fromStdString(*settings.ImagePath) : QString("-"),
             imagePath);
    // Unset gives "-", true gives "shown", false gives "hidden".
    QCOMPARE(!settings.ShowScreenshotButton   ? QString("-")
             : *settings.ShowScreenshotButton ? "shown"
                                              : "hidden",
             button);
  }

  // Each character that is escaped, with its neighbours that are not; a cut sequence is not one.
  void printableName_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain UTF-8 and backslashes as they are")
        << QByteArray("Messw\xc3\xa4rte \\ \xe2\x82\xac.log")
        << QByteArray("Messw\xc3\xa4rte \\ \xe2\x82\xac.log");
    QTest::newRow("C0 controls and DEL")
        << QByteArray("a\nb\rc\td\x1b\x7f") << QByteArray("a\\nb\\rc\\td\\x1b\\x7f");
    QTest::newRow("C1 control CSI, not U+00A0")
        << QByteArray("\xc2\x9b\xc2\xa0") << QByteArray("\\xc2\\x9b\xc2\xa0");
    QTest::newRow("byte-order mark inside a name") << QByteArray(
                                                          "be\xef\xbb\xbf"
                                                          "acon")
                                                   << QByteArray("be\\xef\\xbb\\xbfacon");
    QTest::newRow("zero-width space, not the hair space before it")
        << QByteArray("\xe2\x80\x8a\xe2\x80\x8b") << QByteArray("\xe2\x80\x8a\\xe2\\x80\\x8b");
    QTest::newRow("right-to-left override and line separator")
        << QByteArray("\xe2\x80\xae\xe2\x80\xa8") << QByteArray("\\xe2\\x80\\xae\\xe2\\x80\\xa8");
    QTest::newRow("first strong isolate, not U+2065")
        << QByteArray("\xe2\x81\xa8\xe2\x81\xa5") << QByteArray("\\xe2\\x81\\xa8\xe2\x81\xa5");
    QTest::newRow("a mark cut at the end, and Latin-1, as they are")
        << QByteArray("\xe9t\xe9\xef\xbb") << QByteArray("\xe9t\xe9\xef\xbb");
  }
  void printableName() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    // Compared as bytes: the name goes through std::string, so no text decoding touches it.
    QCOMPARE(QByteArray::fromStdString(core::PrintableName(name.toStdString())), shown);
  }

  // -1 in the column stands for no MAX_FRAMES at all. Only digits count: a number past the int
  // range saturates to 2147483647 and 0 stays 0. A sign, a word, an empty value or "1e6" is
  // ignored, keeping whatever an earlier line set.
  void maxFramesSetting_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("maxFrames");  // -1 when not set
    QTest::newRow("not given") << QByteArray("SCREENSHOT=YES") << -1;
    QTest::newRow("a number") << QByteArray("MAX_FRAMES=5000") << 5000;
    QTest::newRow("lower case, blanks around") << QByteArray("max_frames =  20 ") << 20;
    QTest::newRow("tabs around the value") << QByteArray("MAX_FRAMES=\t10 \t\r\n") << 10;
    QTest::newRow("0 is no limit") << QByteArray("MAX_FRAMES=0") << 0;
    QTest::newRow("beyond what a load counts")
        << QByteArray("MAX_FRAMES=99999999999999999999999") << 2147483647;
    QTest::newRow("a sign is no number") << QByteArray("MAX_FRAMES=-1") << -1;
    QTest::newRow("words are ignored") << QByteArray("MAX_FRAMES=all") << -1;
    QTest::newRow("empty is ignored") << QByteArray("MAX_FRAMES=") << -1;
    QTest::newRow("an ignored line keeps the line before")
        << QByteArray("MAX_FRAMES=30\nMAX_FRAMES=1e6") << 30;
  }
  void maxFramesSetting() {
    QFETCH(QByteArray, file);
    QFETCH(int, maxFrames);
    const core::Settings settings = core::ParseSettings(file.toStdString());
    QCOMPARE(settings.MaxFrames.value_or(-1), maxFrames);
  }

  // "A/" and "B/" stand for two folders looked in, in that order; the settings file is in B, and
  // the folders that hold limits.csv are listed.
  void limitsFileOfTheSettings_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("limitsIn");
    QTest::addColumn<QString>("limitsFile");  // "-" for none
    QTest::newRow("LIMITS, relative to the settings folder, case and inner blanks kept")
        << QByteArray("limits =  My Limits.csv \r\n") << QStringList{"A", "B"} << "B/My Limits.csv";
    QTest::newRow("LIMITS, tabs around the value")
        << QByteArray("LIMITS=\tl.csv\t") << QStringList() << "B/l.csv";
    QTest::newRow("LIMITS, an absolute path")
        << QByteArray("LIMITS=/etc/vantix/l.csv") << QStringList() << "/etc/vantix/l.csv";
    QTest::newRow("LIMITS empty: none, though limits.csv is there")
        << QByteArray("LIMITS=") << QStringList{"A", "B"} << "-";
    QTest::newRow("no LIMITS: limits.csv of the first folder that has one")
        << QByteArray("SCREENSHOT=YES") << QStringList{"A", "B"} << "A/limits.csv";
    QTest::newRow("no LIMITS: limits.csv of a later folder")
        << QByteArray() << QStringList{"B"} << "B/limits.csv";
    QTest::newRow("no LIMITS and none anywhere") << QByteArray() << QStringList() << "-";
  }
  void limitsFileOfTheSettings() {
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, limitsIn);
    QFETCH(QString, limitsFile);
    // A and B get limits.csv as the row lists them; B/conf.ini is only passed as a path and never
    // written, since LimitsFileFor takes the settings already parsed. The folder strings end with
    // '/'.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("A") && QDir(dir.path()).mkdir("B"));
    for (const QString& folder : limitsIn) {
      QVERIFY(test_support::WriteAll(dir.filePath(folder + "/limits.csv"), "# none\n"));
    }
    const std::vector<std::string> folders{dir.filePath("A/").toStdString(),
                                           dir.filePath("B/").toStdString()};
    const std::optional<std::string> found =
        core::LimitsFileFor(core::ParseSettings(settings.toStdString()),
                            dir.filePath("B/conf.ini").toStdString(), folders);
    // Relative expectations are placed inside the temporary folder; an absolute path and "-" are
    // compared as written.
    QCOMPARE(
        found ? QString::fromStdString(*found) : QString("-"),
        limitsFile.startsWith('/') || limitsFile == "-" ? limitsFile : dir.filePath(limitsFile));
  }

  // The bitmap is imagePath, then "vantix_", then the log's base name without its last extension,
  // then ".bmp". imagePath is joined with no separator added, a "vantix_" already at the start of
  // the base name is not doubled, a dot in a folder name is no extension, and no log gives
  // "vantix_.bmp".
  void imagePaths_data() {
    QTest::addColumn<QString>("currentFile");
    QTest::addColumn<QString>("imagePath");
    QTest::addColumn<QString>("bitmap");
    QTest::newRow("usual") << "/logs/beacon.kss"
                           << "/img/"
                           << "/img/vantix_beacon.bmp";
    QTest::newRow("prefix removed") << "/logs/vantix_beacon.kss"
                                    << "/img/"
                                    << "/img/vantix_beacon.bmp";
    QTest::newRow(".txt log") << "/logs/beacon.txt"
                              << "/img/"
                              << "/img/vantix_beacon.bmp";
    QTest::newRow("upper-case extension") << "/logs/beacon.KSS"
                                          << "/img/"
                                          << "/img/vantix_beacon.bmp";
    QTest::newRow("last dot only") << "/logs/beacon.2013.kss"
                                   << "/img/"
                                   << "/img/vantix_beacon.2013.bmp";
    QTest::newRow("no extension") << "/logs/beacon"
                                  << "/img/"
                                  << "/img/vantix_beacon.bmp";
    QTest::newRow("dot in a folder only") << "/logs.old/beacon"
                                          << "/img/"
                                          << "/img/vantix_beacon.bmp";
    QTest::newRow("no log") << ""
                            << "/img/"
                            << "/img/vantix_.bmp";
    QTest::newRow("prefix without separator") << "/logs/beacon.kss"
                                              << "/img"
                                              << "/imgvantix_beacon.bmp";
    QTest::newRow("kss folder stays") << "/logs/beacon.kss"
                                      << "/opt/kss/"
                                      << "/opt/kss/vantix_beacon.bmp";
    QTest::newRow("blanks stay") << "/my logs/a b.kss"
                                 << "/my shots/"
                                 << "/my shots/vantix_a b.bmp";
  }
  void imagePaths() {
    QFETCH(QString, currentFile);
    QFETCH(QString, imagePath);
    QFETCH(QString, bitmap);
    const std::string path =
        core::ImageFilePath(imagePath.toStdString(), currentFile.toStdString());
    QCOMPARE(QString::fromStdString(path), bitmap);
    // The converted name swaps the final four characters, ".bmp" in every row, for ".png".
    QCOMPARE(core::ConvertedImagePath(path), path.substr(0, path.size() - 4) + ".png");
  }

  void converterArguments() {
    // The image path is passed as one argument, its blank and ';' kept, and always comes last.
    const std::vector<std::string> expected{"-out",   "png", "-transpcolor", "224",
                                            "224",    "224", "-colors",      "256",
                                            "-quiet", "-D",  "/a b/x;y.bmp"};
    QCOMPARE(core::ConverterArguments("/a b/x;y.bmp"), expected);
  }
};

// Builds main without an application object; none of these tests needs one.
QTEST_APPLESS_MAIN(TestTexts)
#include "test_texts.moc"
