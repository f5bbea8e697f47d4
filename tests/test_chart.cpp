// The chart's pure rules: where a line along bus time breaks, the bus-time axis, the charted
// values as CSV and clipboard text, and where the row and value labels stand.

#include <QtTest>
#include <array>
#include <random>

#include "core/axis_ticks.h"
#include "core/bus_time_axis.h"
#include "core/channel_names.h"
#include "core/channel_statistics.h"
#include "core/chart_export.h"
#include "core/chart_points.h"
#include "core/chart_series.h"
#include "core/frame_decoder.h"
#include "core/frame_target.h"
#include "core/value_box_text.h"
#include "core/value_text.h"
#include "test_support.h"

using core::PlotPoint;
using core::PlotSeries;

namespace {

// Points at the given bus times, rows and frames counted from 1.
std::vector<PlotPoint> PointsAt(const QList<int>& busTimes) {
  std::vector<PlotPoint> points;
  // Row and frame are both i + 1, so the first bus time sits in row 1, frame 1. The value is
  // always 0.0, because the tests using these points compare only runs and medians along bus time.
  // For example, {100, 160} gives the points (1, 1, 100, 0) and (2, 2, 160, 0).
  for (int i = 0; i < busTimes.size(); ++i) points.push_back({i + 1, i + 1, busTimes[i], 0.0});
  return points;
}

// "0-3 3-5": each run as begin-end.
QString Describe(const std::vector<core::PointRange>& segments) {
  QStringList parts;
  for (const core::PointRange& range : segments) {
    // Begin and End are printed as stored. The expected texts, such as "0-1" for one point and
    // "0-3 3-5" for five, show that End is one past the run's last index and that the next run
    // begins there.
    parts << QStringLiteral("%1-%2").arg(range.Begin).arg(range.End);
  }
  return parts.join(' ');
}

// "row:frame@busTime=value" for each point of `series`.
QString Describe(const PlotSeries& series) {
  QStringList parts;
  for (const PlotPoint& point : series.Points) {
    // The value goes through ValueText with "." as separator, so expected texts such as "18.984"
    // and "-0.001" do not depend on the locale.
    parts << QStringLiteral("%1:%2@%3=%4")
                 .arg(point.Row)
                 .arg(point.Frame)
                 .arg(point.BusTime)
                 .arg(QString::fromStdString(core::ValueText(point.Value, ".")));
  }
  return parts.join(' ');
}

// Battery Voltage (page 0) in frames 1 and 4, the startup counter (page 1) in frames 2 and 3: the
// first `count` of the two charted over them, so that no row has both and the counter ends first.
std::vector<PlotSeries> TwoSeries(const core::FrameTable& table, int count) {
  // Channel 16 comes first and channel 9 second, so a count of 1 charts only the voltage and 2
  // charts both. The span views the static array, so count must stay within 0..2, the array's
  // size.
  static constexpr std::array<int, 2> channels{16, 9};
  return core::GatherPlotSeries(
      table, std::span<const int>(channels.data(), static_cast<std::size_t>(count)));
}

// Bus times step by 60 from 3600, so frames 1 to 4 sit at 3600, 3660, 3720 and 3780, which are the
// bus_time column the export rows expect.
core::FrameTable TwoSeriesFrames() {
  core::FrameTable table;
  const struct {
    int busTime;
    int page;
    std::uint16_t field;
  } frames[] = {{3600, 0, 700}, {3660, 1, 63}, {3720, 1, 64}, {3780, 0, 0}};
  // Frames are appended in the array's order, so the order of the array gives the frame numbers 1
  // to 4 used by the export tests.
  for (const auto& [busTime, page, field] : frames) {
    core::RawFrame raw;
    raw.BusTime = busTime;
    raw.Page = page;
    raw.Fields[page == 0 ? 4 : 2] = field;  // channel 16 is field 4 of page 0, channel 9 field 2
    table.Append(test_support::FrameText(raw));
  }
  return table;
}

}  // namespace

// Each private slot is one test. A slot ending in _data adds named rows that its namesake slot
// reads with QFETCH, column by column, once per row.
class TestChart : public QObject {
  Q_OBJECT

 private slots:
  // Each expected entry is one Describe(PlotSeries) text, one per channel asked for and in the
  // order asked.
  void gatherSeries_data() {
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QStringList>("series");
    // Frames 1-4 carry pages 0, 1, 2 and 0 at bus times 16, 32, 48 and 64; channel 0 reads 10 and
    // 0 raw, channel 1 reads 20; the status channel 20 reads 2, then NotInPage twice, then 1.
    QTest::newRow("one channel: rows count its frames")
        << QList<int>{1} << QStringList{"1:2@32=18.984"};
    QTest::newRow("two channels: rows are the frames carrying either")
        << QList<int>{0, 1} << QStringList{"1:1@16=7.748 3:4@64=-1.76", "2:2@32=18.984"};
    QTest::newRow("NotInPage and 1 are points")
        << QList<int>{20, 1}
        << QStringList{"1:1@16=2 2:2@32=-0.001 3:3@48=-0.001 4:4@64=1", "2:2@32=18.984"};
    // A channel that no frame carries still yields one series, an empty one, so the list holds one
    // empty text. With no channels asked for, the list itself is empty.
    QTest::newRow("a channel no frame carries") << QList<int>{3} << QStringList{""};
    QTest::newRow("no channels") << QList<int>{} << QStringList{};
  }
  void gatherSeries() {
    QFETCH(QList<int>, channels);
    QFETCH(QStringList, series);
    const std::string m(core::FrameMarker);
    core::FrameTable table;
    table.LoadPastedText(m + "10000000" + "0A" + std::string(18, '0') + "02000000\r\n" +  //
                         m + "20000001" + "1400\r\n" +                                    //
                         m + "30000002\r\n" +                                             //
                         m + "40000000" + std::string(20, '0') + "01000000");
    // GatherPlotSeries is given a contiguous range, so the QList of the data row is copied into a
    // vector first.
    const std::vector<int> wanted(channels.begin(), channels.end());
    QStringList found;
    // Series are described in the order GatherPlotSeries returns them, so the comparison also
    // checks that they follow the order of the channels asked for.
    for (const PlotSeries& one : core::GatherPlotSeries(table, wanted)) found << Describe(one);
    QCOMPARE(found, series);
  }

  // A large table read on two threads gives what one thread reading every frame gives, and what
  // the table holds: each point, the first channel's statistics, the extremes and the limit marks
  // of any stretch (through the envelope, across the threads' seam).
  void gatherSeriesOnThreads() {
    // The fixed seed makes the 600,000 frames the same on every run. The same generator later
    // draws the 200 random stretches, so those repeat too.
    std::mt19937 random(11);
    // The table is built with core::NoFrameLimit. The walk below counts up to table.Count() rather
    // than 600,000, so the checks follow whatever the table holds.
    core::FrameTable table(core::NoFrameLimit);
    for (int frame = 1; frame <= 600'000; ++frame) {
      core::RawFrame raw;
      // Bus times grow by 10 per frame and never restart, so rows and frames line up in bus-time
      // order.
      raw.BusTime = frame * 10;
      raw.Page = static_cast<int>(random() % 5);  // page 4 carries no channel
      // The field index is the channel number divided by 4, as for channels 20 and 9 below: 20 / 4
      // is field 5 and 9 / 4 is field 2.
      raw.Fields[test_support::RawWordChannel / 4] = static_cast<std::uint16_t>(random() % 65'536);
      raw.Fields[20 / 4] = static_cast<std::uint16_t>(random() % 4);   // Power Mngmt on page 0
      raw.Fields[9 / 4] = static_cast<std::uint16_t>(random() % 256);  // the counter on page 1
      table.Append(test_support::FrameText(raw));
    }
    // With Power Mngmt (in every frame: NotInPage off page 0) every frame is a row; with the
    // startup counter (page 1) the rows are the frames of pages 0 and 1.
    const std::vector<std::optional<core::ChannelLimits>> limits{
        core::ChannelLimits{std::nullopt, 1000.0, 40'000.0, 60'000.0}};
    // `two` lives outside the loop. After the second pass it holds the series of the raw word and
    // the startup counter, and its first series is the one the stretch checks below use.
    std::vector<core::SeriesPoints> two;
    for (const int other : {20, 9}) {
      // The raw word channel comes first, so the statistics filled in by GatherSeriesPoints are
      // those of the first channel. The other channel only changes which frames become rows.
      const std::array channels{test_support::RawWordChannel, other};
      core::ChannelStatistics onOne;
      core::ChannelStatistics onTwo;
      // The last argument is 1 here and 2 below. Both results are checked against the same walk of
      // the table, so any difference across the seam between threads shows as a mismatched point
      // or count.
      const std::vector<core::SeriesPoints> one =
          core::GatherSeriesPoints(table, channels, limits, &onOne, 1);
      two = core::GatherSeriesPoints(table, channels, limits, &onTwo, 2);
      // The reference statistics are computed straight from the table for the one channel,
      // independently of any series gathering.
      const core::ChannelStatistics wanted =
          core::GatherChannelStatistics(table, test_support::RawWordChannel);
      for (const core::ChannelStatistics* found : {&onOne, &onTwo}) {
        QCOMPARE(found->Count(), wanted.Count());
        QCOMPARE(found->MinimumFrame(), wanted.MinimumFrame());
        QCOMPARE(found->MaximumFrame(), wanted.MaximumFrame());
        // QCOMPARE on doubles compares them fuzzily, so a mean summed in a different order on two
        // threads still matches.
        QCOMPARE(found->Mean(), wanted.Mean());
      }
      // The walk rebuilds the rows. Row goes up once for each frame in which any charted channel
      // has a present value, and next[s] is the index of the next expected point of series s.
      int row = 0;
      std::vector<std::size_t> next(channels.size(), 0);
      for (int frame = 1; frame <= table.Count(); ++frame) {
        bool counted = false;
        for (std::size_t s = 0; s < channels.size(); ++s) {
          const core::ChannelValue value = table.Value(frame, channels[s]);
          // A value that is absent gives no point and, on its own, does not open a row.
          if (!core::IsPresent(value)) continue;
          if (!counted) ++row;
          counted = true;
          // std::as_const makes both pointers point to const SeriesPoints, so the same expected
          // point is checked in the one-thread and two-thread results.
          for (const core::SeriesPoints* series : {&one[s], &std::as_const(two)[s]}) {
            const core::PlotPoint point = (*series)[next[s]];
            QCOMPARE(point.Row, row);
            QCOMPARE(point.Frame, frame);
            QCOMPARE(point.Value, core::NumericValue(value));
          }
          ++next[s];
        }
      }
      // After the walk, each series must hold exactly the points the walk used up, so neither
      // result has extra points at its end.
      for (std::size_t s = 0; s < channels.size(); ++s) {
        QCOMPARE(one[s].size(), next[s]);
        QCOMPARE(two[s].size(), next[s]);
      }
    }
    const core::SeriesPoints& word = two[0];
    for (int trial = 0; trial < 200; ++trial) {
      // The stretch is half-open: end is incremented after the swap. Every stretch therefore has
      // at least one point and ends no later than word.size().
      std::size_t begin = random() % word.size();
      std::size_t end = random() % word.size();
      if (begin > end) std::swap(begin, end);
      ++end;
      // The brute force uses strict < and >, so ties keep the earliest index. Extremes must
      // therefore report the first lowest and the first highest point.
      std::size_t lowest = begin;
      std::size_t highest = begin;
      // end stands for "no point of this level". Levels 0 to 2 each keep the smallest index found
      // in the stretch.
      std::array<std::size_t, 3> firstAt{end, end, end};
      for (std::size_t i = begin; i < end; ++i) {
        if (word.ValueAt(i) < word.ValueAt(lowest)) lowest = i;
        if (word.ValueAt(i) > word.ValueAt(highest)) highest = i;
        firstAt[word.LevelOf(i)] = std::min(firstAt[word.LevelOf(i)], i);
      }
      const core::PointExtremes extremes = word.Extremes(begin, end);
      QCOMPARE(extremes.Lowest, lowest);
      QCOMPARE(extremes.Highest, highest);
      for (std::uint8_t level = 0; level < 3; ++level) {
        // FirstAtLevel must equal the brute force, including returning end when the stretch holds
        // no point of that level.
        QCOMPARE(word.FirstAtLevel(begin, end, level), firstAt[level]);
      }
    }
  }

  void medianStep_data() {
    QTest::addColumn<QList<int>>("busTimes");
    QTest::addColumn<double>("median");  // -1: none
    QTest::newRow("no points") << QList<int>{} << -1.0;
    QTest::newRow("one step is no median") << QList<int>{0, 60} << -1.0;
    // The steps are 10, 30 and 20, which sort to 10, 20, 30, so the median is the middle one, 20.
    QTest::newRow("odd count: the middle step") << QList<int>{0, 10, 40, 60} << 20.0;
    // The steps 10, 20, 30 and 251 are an even count, so the median is the mean of 20 and 30,
    // which is 25.
    QTest::newRow("even count: mean of the middle two") << QList<int>{0, 10, 30, 60, 311} << 25.0;
    // Of the steps 0, 0, 10, 10 and 180, only 10, 10 and 180 count, so the median is 10.
    QTest::newRow("zero steps left out") << QList<int>{0, 0, 0, 10, 20, 200} << 10.0;
    // The drop from 1010 to 0 is a restart, not a step. The steps 10, 10 and 20 remain, with
    // median 10.
    QTest::newRow("restarts left out") << QList<int>{1000, 1010, 0, 10, 30} << 10.0;
    // After the restart only the step of 1000 is left, and a single step gives no median.
    QTest::newRow("restart leaves one step") << QList<int>{500, 0, 1000} << -1.0;
  }
  void medianStep() {
    QFETCH(QList<int>, busTimes);
    QFETCH(double, median);
    const std::optional<double> found = core::MedianBusTimeStep(PointsAt(busTimes));
    QCOMPARE(found.value_or(-1.0), median);
  }

  void segments_data() {
    QTest::addColumn<QList<int>>("busTimes");
    QTest::addColumn<QString>("segments");
    QTest::newRow("no points") << QList<int>{} << "";
    QTest::newRow("one point") << QList<int>{42} << "0-1";
    QTest::newRow("steady steps join") << QList<int>{0, 60, 120, 180} << "0-4";
    // The fall from 220 to 10 starts a new run at index 3.
    QTest::newRow("restart breaks") << QList<int>{100, 160, 220, 10, 70} << "0-3 3-5";
    // An equal bus time is not a fall, so the run goes on.
    QTest::newRow("restart to the same time joins") << QList<int>{100, 100, 160} << "0-3";
    // The steps 60, 60, 60 and 601 have median 60. A gap of 601 exceeds ten medians (600) and
    // breaks, while 780 in the next row gives exactly 600 and joins.
    QTest::newRow("gap above ten medians breaks") << QList<int>{0, 60, 120, 180, 781} << "0-4 4-5";
    QTest::newRow("exactly ten medians joins") << QList<int>{0, 60, 120, 180, 780} << "0-5";
    // The median is 25, so the limit is 250. The last step of 251 breaks here, while 249 in the
    // next row joins.
    QTest::newRow("even median: above the mean of the middles breaks")
        << QList<int>{0, 10, 30, 60, 311} << "0-4 4-5";
    QTest::newRow("even median: below the mean of the middles joins")
        << QList<int>{0, 10, 30, 60, 309} << "0-5";
    // The non-zero steps 10, 10 and 70 give a median of 10, and 70 is within the limit of 100.
    QTest::newRow("repeated times do not shrink the median")
        << QList<int>{0, 0, 0, 10, 20, 90} << "0-6";
    // The restart to 0 breaks. The one step left, 100000, gives no median, so that large gap does
    // not break.
    QTest::newRow("without a median only restarts break")
        << QList<int>{500, 0, 100000} << "0-1 1-3";
    // The restart at index 4 breaks. The steps 60, 60, 60, 4970, 60 and 60 have median 60, so 4970
    // exceeds 600 and breaks again, leaving index 4 alone in its run.
    QTest::newRow("lone point between a restart and a gap")
        << QList<int>{0, 60, 120, 180, 30, 5000, 5060, 5120} << "0-4 4-5 5-8";
  }
  void segments() {
    QFETCH(QList<int>, busTimes);
    QFETCH(QString, segments);
    QCOMPARE(Describe(core::BusTimeSegments(PointsAt(busTimes))), segments);
  }

  void tickStep_data() {
    QTest::addColumn<double>("span");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<qint64>("step");
    QTest::newRow("no span: a second") << 0.0 << 10 << qint64{1};
    QTest::newRow("10 s: 50 s in 10 ticks") << 50.0 << 10 << qint64{10};
    QTest::newRow("15 s: 100 s is ten 10 s steps, one too many") << 100.0 << 10 << qint64{15};
    QTest::newRow("1 min") << 500.0 << 10 << qint64{60};
    QTest::newRow("15 min") << 6000.0 << 10 << qint64{900};
    QTest::newRow("3 h") << 100000.0 << 10 << qint64{3 * 3600};
    QTest::newRow("12 h") << 400000.0 << 10 << qint64{12 * 3600};
    QTest::newRow("1 day") << 800000.0 << 10 << qint64{86400};
    QTest::newRow("5 days") << 3000000.0 << 10 << qint64{5 * 86400};
    QTest::newRow("20 days over the whole bus time") << 16777215.0 << 10 << qint64{20 * 86400};
    QTest::newRow("fewer than two ticks count as two") << 100.0 << 0 << qint64{60};
  }
  void tickStep() {
    QFETCH(double, span);
    QFETCH(int, maxTicks);
    QFETCH(qint64, step);
    QCOMPARE(core::BusTimeTickStep(span, maxTicks), step);
  }

  void axisLabel_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<QString>("label");
    // 93784 s is 1 day (86400 s) plus 7384 s, which is 2 h, 3 min and 4 s. A one-minute step drops
    // the seconds.
    QTest::newRow("minute steps drop the seconds") << qint64{93784} << qint64{60} << "01d 02:03";
    QTest::newRow("second steps keep them") << qint64{93784} << qint64{2} << "01d 02:03:04";
    QTest::newRow("bus time 0") << qint64{0} << qint64{3600} << "00d 00:00";
    QTest::newRow("day steps") << qint64{5 * 86400} << qint64{5 * 86400} << "05d 00:00";
    // 16777200 s is 194 days (16761600 s) plus 15600 s, which is 4 h 20 min. The days field widens
    // to three digits.
    QTest::newRow("three day digits") << qint64{16777200} << qint64{86400} << "194d 04:20";
  }
  void axisLabel() {
    QFETCH(qint64, seconds);
    QFETCH(qint64, step);
    QFETCH(QString, label);
    QCOMPARE(QString::fromStdString(core::BusTimeAxisLabel(seconds, step)), label);
  }

  void axisTicks_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<QStringList>("ticks");  // "<seconds> <label>"
    // From 0 to 180 with 4 ticks, the step is 60 and both bounds fall on a step, so both are
    // labelled.
    QTest::newRow("bounds included")
        << 0.0 << 180.0 << 4
        << QStringList{"0 00d 00:00", "60 00d 00:01", "120 00d 00:02", "180 00d 00:03"};
    // 90 is rounded up to the next multiple of 60, which is 120. The last tick is the last
    // multiple at or before 400, which is 360.
    QTest::newRow("first tick on the step")
        << 90.0 << 400.0 << 10
        << QStringList{"120 00d 00:02", "180 00d 00:03", "240 00d 00:04", "300 00d 00:05",
                       "360 00d 00:06"};
    // No tick is placed below bus time 0, and 100 is not a multiple of 60, so the ticks stop at
    // 60.
    QTest::newRow("none below zero")
        << -100.0 << 100.0 << 5 << QStringList{"0 00d 00:00", "60 00d 00:01"};
    // A 14 s span in 4 ticks takes a 5 s step. Ticks start at 86400, the first multiple of 5 at or
    // after 86396, and labels keep their seconds because the step is under a minute.
    QTest::newRow("seconds when zoomed in")
        << 86396.0 << 86410.0 << 4
        << QStringList{"86400 01d 00:00:00", "86405 01d 00:00:05", "86410 01d 00:00:10"};
    // A reversed range, a NaN bound and a bound beyond any bus time all give no ticks rather than
    // a failure.
    QTest::newRow("reversed bounds") << 10.0 << 5.0 << 5 << QStringList{};
    QTest::newRow("not a number") << qQNaN() << 5.0 << 5 << QStringList{};
    QTest::newRow("beyond any bus time") << 0.0 << 1e300 << 5 << QStringList{};
  }
  void axisTicks() {
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, maxTicks);
    QFETCH(QStringList, ticks);
    QStringList found;
    for (const core::BusTimeTick& tick : core::BusTimeAxisTicks(from, to, maxTicks)) {
      found << QStringLiteral("%1 %2").arg(tick.Seconds).arg(QString::fromStdString(tick.Label));
    }
    QCOMPARE(found, ticks);
  }

  void exportText_data() {
    QTest::addColumn<int>("seriesCount");  // the first n of TwoSeries()
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<QString>("text");
    // The row, frame and bus_time columns come first. Each series then adds one column headed by
    // the channel's name with its unit.
    QTest::newRow("no series: heading alone") << 0 << false << "row,frame,bus_time\n";
    QTest::newRow("one channel") << 1 << false
                                 << "row,frame,bus_time,Battery Voltage [V]\n"
                                    "1,1,3600,8.16\n"
                                    "2,4,3780,-0.03\n";
    // The counter ends first: the row after it still carries the voltage.
    QTest::newRow("two channels: union of rows, empty where one has no point")
        << 2 << false
        << "row,frame,bus_time,Battery Voltage [V],Startup Counter\n"
           "1,1,3600,8.16,\n"
           "2,2,3660,,63\n"
           "3,3,3720,,64\n"
           "4,4,3780,-0.03,\n";
    // The clipboard text gets "," as decimal separator, as a comma locale would give. Fields are
    // split by tabs, and a cell without a point stays empty between two tabs.
    QTest::newRow("clipboard: tabs and the locale's separator")
        << 2 << true
        << "row\tframe\tbus_time\tBattery Voltage [V]\tStartup Counter\n"
           "1\t1\t3600\t8,16\t\n"
           "2\t2\t3660\t\t63\n"
           "3\t3\t3720\t\t64\n"
           "4\t4\t3780\t-0,03\t\n";
  }
  void exportText() {
    QFETCH(int, seriesCount);
    QFETCH(bool, clipboard);
    QFETCH(QString, text);
    const core::FrameTable table = TwoSeriesFrames();
    const std::vector<PlotSeries> series = TwoSeries(table, seriesCount);
    // ChartValuesTabText takes the decimal separator as an argument. ChartValuesCsv is given none,
    // and its expected text uses ".".
    const std::string found =
        clipboard ? core::ChartValuesTabText(series, ",") : core::ChartValuesCsv(series);
    QCOMPARE(QString::fromStdString(found), text);
  }

  // Round steps: 1, 2 or 5 times a power of ten, the smallest that needs no more intervals.
  void roundStep_data() {
    QTest::addColumn<double>("span");
    QTest::addColumn<int>("intervals");
    QTest::addColumn<double>("step");
    QTest::newRow("10 in 10") << 10.0 << 10 << 1.0;
    // A step of 1 would need 11 intervals. A step of 2 needs 5.5, which rounds up to 6, within 10.
    QTest::newRow("11 in 10 needs 2") << 11.0 << 10 << 2.0;
    // A step of 2 would need 24.5 intervals and a step of 5 needs 9.8, so 5 is the smallest step
    // that fits.
    QTest::newRow("49 in 10") << 49.0 << 10 << 5.0;
    QTest::newRow("100 in 10, a power of ten") << 100.0 << 10 << 10.0;
    // A step of 0.1 would need 6.6 intervals and 0.2 needs 3.3. QCOMPARE compares doubles fuzzily,
    // so a computed value close to 0.2 matches.
    QTest::newRow("0.66 in 6") << 0.66 << 6 << 0.2;
    // 0.0003 / 0.00005 is exactly 6 intervals, which fits in 6.
    QTest::newRow("0.0003 in 6") << 0.0003 << 6 << 0.00005;
    // A step of 50 would need 8.62 intervals and 100 needs 4.31.
    QTest::newRow("431 in 6") << 431.0 << 6 << 100.0;
    QTest::newRow("1e12 in 5") << 1e12 << 5 << 2e11;
    QTest::newRow("no span") << 0.0 << 6 << 1.0;
    QTest::newRow("not a number") << std::nan("") << 6 << 1.0;
    // With one interval the step must cover all of 3, and 5 is the first round step at or above
    // it.
    QTest::newRow("fewer than one interval taken as one") << 3.0 << 0 << 5.0;
  }
  void roundStep() {
    QFETCH(double, span);
    QFETCH(int, intervals);
    QFETCH(double, step);
    QCOMPARE(core::RoundStep(span, intervals), step);
  }

  // A value axis: round bounds, a round step, the data inside with room to spare.
  void valueScale_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    // The bounds 8.0 and 9.0 at a step of 0.2 make five intervals, which is at most six, and lie
    // strictly outside 8.16 and 8.82.
    QTest::newRow("volts") << 8.16 << 8.82 << 8.0 << 9.0 << 0.2 << 1;
    QTest::newRow("currents from 0") << 0.16 << 391.6992 << -100.0 << 500.0 << 100.0 << 0;
    QTest::newRow("below zero") << -15.2 << -14.9 << -15.3 << -14.8 << 0.1 << 1;
    // A flat line still gets room: 1.0 to 1.2 at a step of 0.05 is four intervals around 1.1012.
    QTest::newRow("a flat line") << 1.1012 << 1.1012 << 1.0 << 1.2 << 0.05 << 2;
    QTest::newRow("a flat line at 0") << 0.0 << 0.0 << -1.5 << 1.5 << 0.5 << 1;
    QTest::newRow("bounds the other way round") << 8.82 << 8.16 << 8.0 << 9.0 << 0.2 << 1;
    QTest::newRow("counters") << 0.0 << 65535.0 << -20000.0 << 80000.0 << 20000.0 << 0;
  }
  void valueScale() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(int, decimals);
    const core::ValueScale scale = core::NiceValueScale(low, high, 6);
    QCOMPARE(scale.Step, step);
    QCOMPARE(scale.Min, min);
    QCOMPARE(scale.Max, max);
    QCOMPARE(scale.Decimals, decimals);
    // The 1e-9 slack absorbs rounding in the division, since for example 1.0 / 0.2 need not come
    // out as exactly 5.
    QVERIFY((scale.Max - scale.Min) / scale.Step <= 6 + 1e-9);
    // Both inequalities are strict, so no data point, not even a flat line, lies on a bound of the
    // scale.
    QVERIFY(scale.Min < std::min(low, high) && scale.Max > std::max(low, high));
  }

  // Limit marks: in each pixel column the first point of the level asked for, none where the
  // column has no such point; points outside the range on show are left out.
  void marksToDraw_data() {
    QTest::addColumn<QList<int>>("busTimes");  // of the points in rows 1, 2, ...
    QTest::addColumn<QByteArray>("kinds");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("alongBusTime");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("drawn");
    // All eight points sit at bus time 0, so along bus time they would be indistinguishable; most
    // rows below therefore place by row. Each character of kinds is the reading of one point.
    const QList<int> eight{0, 0, 0, 0, 0, 0, 0, 0};
    // Two columns over rows 1..8: rows 1-4 and rows 5-8.
    QTest::newRow("a full column keeps its first mark")
        << eight << QByteArray("01110000") << 1 << false << 1.0 << 8.0 << 2 << "1";
    QTest::newRow("each column with a mark, the last one's edge included")
        << eight << QByteArray("01000001") << 1 << false << 1.0 << 8.0 << 2 << "1 7";
    QTest::newRow("amber beside red: the amber only")
        << eight << QByteArray("02010000") << 1 << false << 1.0 << 8.0 << 2 << "3";
    QTest::newRow("amber beside red: the red only")
        << eight << QByteArray("02010000") << 2 << false << 1.0 << 8.0 << 2 << "1";
    QTest::newRow("a column per row keeps every mark")
        << eight << QByteArray("01110000") << 1 << false << 1.0 << 8.0 << 8 << "1 2 3";
    QTest::newRow("a zoom leaves the marks outside it out")
        << eight << QByteArray("10010011") << 1 << false << 3.0 << 6.0 << 1 << "3";
    QTest::newRow("no mark of the level")
        << eight << QByteArray("00000000") << 1 << false << 1.0 << 8.0 << 2 << "";
    QTest::newRow("to below from")
        << eight << QByteArray("11111111") << 1 << false << 8.0 << 1.0 << 2 << "";
    QTest::newRow("along bus time, repeated times in one column")
        << QList<int>{10, 10, 10, 20} << QByteArray("1111") << 1 << true << 10.0 << 20.0 << 2
        << "0 3";
    QTest::newRow("along bus time, a range of one time is one column")
        << QList<int>{5, 5, 5} << QByteArray("0111") << 1 << true << 5.0 << 5.0 << 3 << "1";
  }
  void marksToDraw() {
    QFETCH(QList<int>, busTimes);
    QFETCH(QByteArray, kinds);
    QFETCH(int, kind);
    QFETCH(bool, alongBusTime);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, columns);
    QFETCH(QString, drawn);
    // Readings 0, 1 and 2 are green, amber and red.
    std::vector<int> readings;
    // Each character of kinds minus '0' gives the reading for one table row.
    for (const char k : kinds) readings.push_back(k - '0');
    const core::FrameTable table =
        test_support::TableOfReadings(std::vector<int>(busTimes.begin(), busTimes.end()), readings);
    const int channel = test_support::RawWordChannel;
    // With bounds at 0.5 and 1.5, the readings 0, 1 and 2 fall below, between and above them, and
    // the comment above names these green, amber and red.
    const std::vector<std::optional<core::ChannelLimits>> limits{
        core::ChannelLimits{std::nullopt, std::nullopt, 0.5, 1.5}};
    const core::SeriesPoints points =
        core::GatherPlotSeries(table, std::span<const int>(&channel, 1), limits).front().Points;
    QStringList indices;
    for (const std::size_t i :
         core::MarksToDraw(points, {0, points.size()}, static_cast<std::uint8_t>(kind),
                           alongBusTime, from, to, columns)) {
      indices << QString::number(i);
    }
    QCOMPARE(indices.join(' '), drawn);
  }

  // The statistics' numbers: rounded to a fixed number of decimals, in the value boxes' form.
  void fixedDecimalText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    // 7.71372857… rounds at the fourth decimal to 7.7137.
    QTest::newRow("a long mean cut to four") << 7.71372857142857 << 4 << "."
                                             << "7.7137";
    // 3635.00999 rounds up at the fourth decimal to 3635.0100, which carries across several
    // digits.
    QTest::newRow("rounded up across the point") << 3635.00999 << 4 << "."
                                                 << "3635.0100";
    QTest::newRow("negative") << -15.2895076 << 4 << "."
                              << "-15.2895";
    // -0.00001 rounds to zero and is written without a minus sign.
    QTest::newRow("a negative that rounds to zero") << -0.00001 << 4 << "."
                                                    << "0.0000";
    QTest::newRow("zeros added, the locale's comma") << 2.5 << 4 << ","
                                                     << "2,5000";
    QTest::newRow("no decimals, no separator") << 8.16 << 0 << ","
                                               << "8";
    // 40 decimals are clamped to 17 digits after the point.
    QTest::newRow("decimals beyond a double's clamped") << 0.5 << 40 << "."
                                                        << "0.50000000000000000";
  }
  void fixedDecimalText() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QCOMPARE(
        QString::fromStdString(core::FixedDecimalText(value, decimals, separator.toStdString())),
        text);
  }

  // "Go to Frame": a frame number, or a bus time in seconds or as the window writes it.
  void frameTarget_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");  // -1: refused
    QTest::addColumn<qint64>("number");
    // The kinds are stored as ints so that the data column can also hold -1 for a refused text.
    const int frame = static_cast<int>(core::FrameTarget::Kind::Frame);
    const int busTime = static_cast<int>(core::FrameTarget::Kind::BusTime);
    QTest::newRow("frame number") << "125" << frame << qint64{125};
    QTest::newRow("frame number among blanks") << "  7 " << frame << qint64{7};
    QTest::newRow("seconds") << "2699684 s" << busTime << qint64{2699684};
    QTest::newRow("seconds, sec, no blank") << "60sec" << busTime << qint64{60};
    // 12 × 86400 + 6 × 3600 = 1058400 seconds.
    QTest::newRow("days and clock") << "12d 06:00:00" << busTime << qint64{12 * 86400 + 6 * 3600};
    // 31 × 86400 + 5 × 3600 + 54 × 60 + 44 = 2699684, the same value as the "2699684 s" row.
    QTest::newRow("as the window shows it") << "31d 05:54:44" << busTime << qint64{2699684};
    QTest::newRow("clock alone") << "06:00:01" << busTime << qint64{21601};
    QTest::newRow("days alone") << "2d" << busTime << qint64{172800};
    QTest::newRow("empty") << "" << -1 << qint64{0};
    QTest::newRow("frame 0") << "0" << -1 << qint64{0};
    QTest::newRow("a sign") << "-5" << -1 << qint64{0};
    QTest::newRow("a fraction") << "1.5" << -1 << qint64{0};
    // A minutes field of 60 is refused, as is an hours field of 24 after a days field in the next
    // row.
    QTest::newRow("minutes of 60") << "1d 00:60:00" << -1 << qint64{0};
    QTest::newRow("hours of 24 after days") << "1d 24:00:00" << -1 << qint64{0};
    // 4294967296 is 2 to the 32nd, one more than the largest 32-bit unsigned value.
    QTest::newRow("frame beyond 32 bits") << "4294967296" << -1 << qint64{0};
    QTest::newRow("a word") << "frame" << -1 << qint64{0};
    QTest::newRow("seconds without a number") << "s" << -1 << qint64{0};
  }
  void frameTarget() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(qint64, number);
    const auto target = core::ParseFrameTarget(text.toStdString());
    // For a refused text only the emptiness of the result is checked, and Number is not read.
    if (kind < 0) {
      QVERIFY(!target);
      return;
    }
    QVERIFY(target);
    QCOMPARE(static_cast<int>(target->What), kind);
    QCOMPARE(target->Number, number);
  }

  // Frames by bus time over a restart: 100, 200, 300, then 50, 150, 250 again.
  void frameAtBusTime() {
    core::FrameTable table;
    std::string log;
    // The bus times rise to 300, fall to 50 and rise again, so frames 4 to 6 follow a restart.
    for (const int busTime : {100, 200, 300, 50, 150, 250}) {
      std::string line = "vantix.sat    ";
      for (int byte = 0; byte < 3; ++byte) {
        // Each of the three bytes of the bus time is written as two hex digits, the lowest byte
        // first. For example, 100 (0x64) becomes "640000".
        const int part = (busTime >> (8 * byte)) & 0xFF;
        line += "0123456789ABCDEF"[part >> 4];
        line += "0123456789ABCDEF"[part & 15];
      }
      log += line + "00" + std::string(30, '0') + "\n";
    }
    table.LoadPastedText(log);
    QCOMPARE(table.Count(), 6);
    // Bus time 150 is first reached at frame 2 (bus time 200). No frame reaches 301. With 0 as the
    // last argument, the same time gives no frame.
    QCOMPARE(core::FirstFrameAtBusTime(table, 150, 1), std::optional<int>(2));
    QCOMPARE(core::FirstFrameAtBusTime(table, 100, 1), std::optional<int>(1));
    QCOMPARE(core::FirstFrameAtBusTime(table, 301, 1), std::optional<int>());
    QCOMPARE(core::FirstFrameAtBusTime(table, 150, 0), std::optional<int>());
    // F3 from the first find: the same time after the restart.
    QCOMPARE(core::NextFrameAtBusTimeAfterReset(table, 150, 2), std::optional<int>(5));
    // After frame 5 no later restart occurs, so there is no further frame to find.
    QCOMPARE(core::NextFrameAtBusTimeAfterReset(table, 150, 5), std::optional<int>());
    // After the restart the bus time never reaches 300 again.
    QCOMPARE(core::NextFrameAtBusTimeAfterReset(table, 300, 3), std::optional<int>());
  }

  // --chart CHANNEL: the CSV heading, with or without its unit, in any case.
  void channelsNamed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("channels");
    QTest::newRow("heading with unit") << "PL1 Temp [C]" << QList<int>{12};
    QTest::newRow("without unit, any case, blanks around")
        << "  battery voltage " << QList<int>{16};
    // Two channels share this name, and both are returned in ascending order.
    QTest::newRow("a name of two channels") << "Solar Panel 1" << QList<int>{0, 4};
    // The unit, matched in any case, narrows the name down to channel 4 alone.
    QTest::newRow("unit picks one") << "solar panel 1 [c]" << QList<int>{4};
    QTest::newRow("unknown") << "Nope" << QList<int>{};
    QTest::newRow("empty") << "" << QList<int>{};
  }
  void channelsNamed() {
    QFETCH(QString, name);
    QFETCH(QList<int>, channels);
    const std::vector<int> named = core::ChannelsNamed(name.toStdString());
    QCOMPARE(QList<int>(named.begin(), named.end()), channels);
  }

  // Row labels stand at whole rows, every one under the row it names; the whole view of more
  // than 100 points keeps its label every n / 20 rows from row 1.
  void rowLabels_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("step");
    QTest::newRow("one point") << 1 << 0.5 << 1.5 << 0 << 1;
    QTest::newRow("ten points, every row") << 10 << 1.0 << 10.0 << 0 << 1;
    QTest::newRow("50 points, every fifth row") << 50 << 1.0 << 50.0 << 0 << 5;
    QTest::newRow("100 points") << 100 << 1.0 << 100.0 << 0 << 10;
    // 101 / 20 = 5.05 gives a step of 5 and 999 / 20 = 49.95 gives 50. An anchor of 1 starts the
    // labels at row 1.
    QTest::newRow("101 points keep n / 20 from row 1") << 101 << 1.0 << 101.0 << 1 << 5;
    QTest::newRow("999 points keep n / 20") << 999 << 1.0 << 999.0 << 1 << 50;
    // A zoomed view spans 41.5 rows, so its step follows the rows on show, as 50 points give 5,
    // and the anchor returns to 0.
    QTest::newRow("zoomed into 999 points") << 999 << 120.3 << 161.8 << 0 << 5;
    // A view narrower than one row still labels at a step of 1.
    QTest::newRow("zoomed between two rows") << 50 << 3.2 << 3.9 << 0 << 1;
  }
  void rowLabels() {
    QFETCH(int, points);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, anchor);
    QFETCH(int, step);
    const core::RowLabels labels = core::RowAxisLabels(points, from, to);
    QCOMPARE(labels.Anchor, anchor);
    QCOMPARE(labels.Step, step);
  }
};

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication, so these tests use no
// widgets.
QTEST_APPLESS_MAIN(TestChart)
#include "test_chart.moc"
