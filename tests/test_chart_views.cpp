// The chart over many frames, offscreen: row labels at the main window's chart width and limit
// marks reduced per pixel column.

#include <QAction>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <set>

#include "app/channel_chart.h"
#include "app/chart_plot.h"
#include "app/go_to_frame.h"
#include "app/main_window.h"
#include "app/window_style.h"
#include "core/channel_limits.h"
#include "core/frame_table.h"
#include "tools/sample_log.h"

namespace {

constexpr int Pl1Temp = 12;
constexpr int BatteryVoltage = 16;
constexpr int PowerMngmt = 20;

// The contrast of two colours as WCAG 2 defines it: (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances, the lighter one's first.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& colour) {
    const auto linear = [](double channel) {
      return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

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
    // The chart reads its points from the table: the table outlives the window.
    const auto table = SampleTable(rows);
    const QTemporaryDir programFolder;
    app::MainWindow window(programFolder.path());
    window.show();
    auto* chart = window.findChild<app::ChannelChart*>("chart");
    // Power Mngmt has a reading in every frame: a row each.
    chart->ShowChannels(*table, std::array{PowerMngmt});
    QCOMPARE(chart->RowCount(), rows);
    QCOMPARE(chart->RowsPerLabel(), rowsPerLabel);
  }

  // The cursor follows the frame on show; a click on the plot shows the frame of the point
  // nearest along the axis, a drag zooms and shows nothing new; Go to Frame reaches a frame by
  // its number or bus time.
  void cursorClickAndGoToFrame() {
    const QTemporaryDir programFolder;
    app::MainWindow window(programFolder.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::string log;
    tools::AppendSampleLog(log, 400, 1, false);
    window.findChild<QPlainTextEdit*>("pasteBox")->setPlainText(QString::fromStdString(log));
    auto* browser = window.findChild<QScrollBar*>("frameBrowser");
    auto* chart = window.findChild<app::ChannelChart*>("chart");
    auto* plot = chart->findChild<app::ChartPlot*>();
    const core::SeriesPoints& points = chart->Series().front().Points;  // channel 1
    QCOMPARE(chart->RowCount(), 100);                                   // page 1 of four
    // The row of the last point at or before `frame`.
    const auto rowOf = [&points](int frame) {
      int row = points.front().Row;
      for (const core::PlotPoint& point : points) {
        if (point.Frame <= frame) row = point.Row;
      }
      return static_cast<double>(row);
    };
    QCOMPARE(plot->CursorPosition(), std::optional<double>(rowOf(browser->value())));
    browser->setValue(203);
    QCOMPARE(plot->CursorPosition(), std::optional<double>(rowOf(203)));

    // A click at row 30 shows its frame.
    const QPoint at = plot->mapFromScene(
        plot->chart()->mapToPosition(QPointF(30, points[29].Value), plot->chart()->series()[0]));
    QTest::mouseClick(plot->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(browser->value(), points[29].Frame);
    QVERIFY(!plot->chart()->isZoomed());
    // A drag zooms and leaves the frame on show.
    QTest::mousePress(plot->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(plot->viewport(), at + QPoint(60, 40));
    QTest::mouseRelease(plot->viewport(), Qt::LeftButton, {}, at + QPoint(60, 40));
    QVERIFY(plot->chart()->isZoomed());
    QCOMPARE(browser->value(), points[29].Frame);

    // Go to Frame by number and by bus time (the sample's bus times only grow).
    auto* finder = window.findChild<app::FrameFinder*>();
    finder->GoTo({core::FrameTarget::Kind::Frame, 57});
    QCOMPARE(browser->value(), 57);
    finder->GoTo({core::FrameTarget::Kind::Frame, 100000});
    QCOMPARE(browser->value(), 400);
    const std::int32_t busTime = window.Frames().BusTime(123);
    finder->GoTo({core::FrameTarget::Kind::BusTime, busTime - 1});
    QCOMPARE(browser->value(), 123);
    // No restart after it: F3 stays and says so.
    finder->FindNextAction()->trigger();
    QCOMPARE(browser->value(), 123);
    QVERIFY(window.findChild<QLineEdit*>("statusLine")->text().startsWith("No later frame"));
  }

  // Every colour a value's text may have stands out from white and from the yellow of the
  // charted channel's box: a contrast of at least 4.5 : 1 as WCAG 2 measures it.
  void valueColoursContrast() {
    const QColor plain = QLineEdit().palette().color(QPalette::Text);
    const QList<QPair<QString, QColor>> colours{
        {"plain", plain},
        {"green", app::LevelColour(core::LimitLevel::Green)},
        {"amber", app::LevelColour(core::LimitLevel::Amber)},
        {"red", app::LevelColour(core::LimitLevel::Red)}};
    for (const auto& [name, colour] : colours) {
      for (const QColor& ground : {QColor(Qt::white), app::SelectionYellow}) {
        const double contrast = Contrast(colour, ground);
        QVERIFY2(contrast >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(name, ground.name()).arg(contrast)));
      }
    }
  }

  // The axis numbers use the value boxes' decimal separator, and no digit grouping.
  void axisNumbersInTheLocale() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto frames = SampleTable(8'000);
    app::ChannelChart chart;
    chart.resize(600, 260);
    chart.ShowChannels(*frames, std::array{BatteryVoltage});
    chart.show();
    // Laid out and drawn, labels and all: the row labels' step follows the plot's width as laid
    // out, which takes a second layout.
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QApplication::processEvents();
    chart.grab();
    QLocale::setDefault(QLocale::c());
    QStringList labels;
    for (QGraphicsItem* item : chart.findChild<QChartView*>()->scene()->items()) {
      if (const auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
        labels << text->toPlainText();
      }
    }
    QVERIFY2(labels.contains("1001"), qPrintable(labels.join(' ')));  // 2,000 rows every 200
    QVERIFY2(std::any_of(labels.begin(), labels.end(),
                         [](const QString& label) { return label.contains(','); }),
             qPrintable(labels.join(' ')));
    for (const QString& label : labels) QVERIFY2(!label.contains('.'), qPrintable(label));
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
