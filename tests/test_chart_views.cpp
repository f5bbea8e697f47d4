// The chart over many frames, offscreen: row labels at the main window's chart width and limit
// marks reduced per pixel column.

#include <QChartView>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <set>

#include "app/channel_chart.h"
#include "app/main_window.h"
#include "app/window_style.h"
#include "core/channel_limits.h"
#include "core/frame_table.h"
#include "tools/sample_log.h"

namespace {

constexpr int Pl1Temp = 12;
constexpr int PowerMngmt = 20;

// A table of `frames` frames of the sample log, every one stored.
std::unique_ptr<core::FrameTable> SampleTable(int frames) {
  std::string log;
  tools::AppendSampleLog(log, frames, 1, false);
  auto table = std::make_unique<core::FrameTable>(core::NoFrameLimit);
  table->LoadPastedText(log);
  return table;
}

core::LimitTable ExampleLimits() {
  return core::ReadLimitsFile(VANTIX_EXAMPLES_DIR "/limits.csv").Limits;
}

QXYSeries* SeriesNamed(const QChartView* plot, const QString& name) {
  for (QAbstractSeries* series : plot->chart()->series()) {
    if (series->name() == name) return static_cast<QXYSeries*>(series);
  }
  return nullptr;
}

// The rows of the points of `chart`'s first series whose tooltip names `level`.
std::set<int> RowsOfLevel(const app::ChannelChart& chart, const QString& level) {
  std::set<int> rows;
  for (const core::PlotPoint& point : chart.Series().front().Points) {
    if (chart.PointDescription(point.Row).endsWith(" (" + level + ")")) rows.insert(point.Row);
  }
  return rows;
}

}  // namespace

class TestChartViews : public QObject {
  Q_OBJECT

 private slots:
  // Along rows, more than 100 points get a label every n / 20 rows (halves to the even
  // neighbour) wherever the widest label fits in that step at the main window's chart width; a
  // million rows, of seven digits, need a wider step: 2, 5 or 10 times as wide.
  void rowsPerLabel_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowsPerLabel");
    QTest::newRow("101") << 101 << 5;
    QTest::newRow("110") << 110 << 6;
    QTest::newRow("130, half to even") << 130 << 6;
    QTest::newRow("150, half to even") << 150 << 8;
    QTest::newRow("250, half to even") << 250 << 12;
    QTest::newRow("999") << 999 << 50;
    QTest::newRow("1000") << 1000 << 50;
    QTest::newRow("1000000, widened") << 1'000'000 << 100'000;
  }
  void rowsPerLabel() {
    QFETCH(int, rows);
    QFETCH(int, rowsPerLabel);
    const QTemporaryDir programFolder;
    app::MainWindow window(programFolder.path());
    window.show();
    auto* chart = window.findChild<app::ChannelChart*>("chart");
    // Power Mngmt has a reading in every frame: a row each.
    chart->ShowChannels(*SampleTable(rows), std::array{PowerMngmt});
    QCOMPARE(chart->RowCount(), rows);
    QCOMPARE(chart->RowsPerLabel(), rowsPerLabel);
  }

  // PL1 Temp over 20,000 sample frames has thousands of readings beyond its limits: each level
  // keeps at most one mark per pixel column, every mark on a reading of its level, painted in the
  // level's colour; a zoom into a few rows marks every such reading again.
  void limitMarksPerPixelColumn() {
    const auto frames = SampleTable(20'000);
    app::ChannelChart chart;
    chart.resize(500, 260);
    chart.SetLimits(ExampleLimits());
    chart.ShowChannels(*frames, std::array{Pl1Temp});
    chart.show();
    auto* plot = chart.findChild<QChartView*>();
    const int columns = static_cast<int>(plot->chart()->plotArea().width());
    for (const QString level : {"amber", "red"}) {
      const std::set<int> rows = RowsOfLevel(chart, level);
      QXYSeries* marks = SeriesNamed(plot, level);
      QVERIFY(marks != nullptr);
      QVERIFY2(rows.size() > 500u, qPrintable(level));
      QVERIFY2(marks->count() > 10 && marks->count() <= columns, qPrintable(level));
      for (const QPointF& mark : marks->points()) {
        QVERIFY(rows.count(static_cast<int>(mark.x())) == 1);
      }
    }
    // The marks are painted: the picture holds the red of the level.
    const QImage picture = plot->grab().toImage();
    const QRgb red = app::LevelColour(core::LimitLevel::Red).rgb();
    bool painted = false;
    for (int y = 0; y < picture.height() && !painted; ++y) {
      for (int x = 0; x < picture.width() && !painted; ++x) painted = picture.pixel(x, y) == red;
    }
    QVERIFY(painted);

    // Rows around the first red reading: every red reading among them is marked.
    const std::set<int> redRows = RowsOfLevel(chart, "red");
    const int from = *redRows.begin() - 20;
    const int to = *redRows.begin() + 20;
    plot->chart()->axes(Qt::Horizontal).front()->setRange(from, to);
    QList<int> marked;
    for (const QPointF& mark : SeriesNamed(plot, "red")->points()) {
      if (mark.x() >= from && mark.x() <= to) marked << static_cast<int>(mark.x());
    }
    QList<int> expected;
    for (const int row : redRows) {
      if (row >= from && row <= to) expected << row;
    }
    QCOMPARE(marked, expected);
  }
};

QTEST_MAIN(TestChartViews)
#include "test_chart_views.moc"
