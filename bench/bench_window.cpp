// Speed of the window's paths, offscreen: a keystroke in a full paste box, charting 999 points,
// opening a 999-frame log and starting up to the shown window.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QXYSeries>
#include <array>
#include <memory>
#include <string>

#include "app/channel_chart.h"
#include "app/loaded_log.h"
#include "app/main_window.h"
#include "archive/archive_writer.h"
#include "archive/log_import.h"
#include "core/frame_table.h"
#include "tools/sample_log.h"

namespace {

// Opens `path` as the "Open Text File" command does and waits for the load, which runs on a worker
// thread, to end.
void OpenAndWait(app::MainWindow& window, const QString& path) {
  QEventLoop waiting;
  QObject::connect(&window.Log(), &app::LoadedLog::loadEnded, &waiting, &QEventLoop::quit);
  window.OpenChosenLogFile(path);
  if (window.Log().Loading()) waiting.exec();
}

constexpr std::int64_t FullTable = core::DefaultFrameLimit;

std::string SampleLog(std::int64_t frames) {
  std::string log;
  tools::AppendSampleLog(log, frames, 1, false);
  return log;
}

// The window over a program folder of its own, so that nothing is read or written beside the
// benchmark program.
struct Window {
  QTemporaryDir programFolder;
  app::MainWindow main{programFolder.path()};

  QPlainTextEdit& PasteBox() { return *main.findChild<QPlainTextEdit*>("pasteBox"); }
  app::ChannelChart& Chart() { return *main.findChild<app::ChannelChart*>("chart"); }
};

// The whole work of one keystroke in a paste box holding 999 frame lines: every line decoded
// again, frame 1 shown and channel 1 charted.
void BM_PasteKeystroke999(benchmark::State& state) {
  Window window;
  window.main.show();
  QPlainTextEdit& pasteBox = window.PasteBox();
  pasteBox.setPlainText(QString::fromStdString(SampleLog(FullTable)));
  for (auto _ : state) {
    emit pasteBox.textChanged();
  }
  state.SetItemsProcessed(state.iterations() * FullTable);
}
BENCHMARK(BM_PasteKeystroke999)->Unit(benchmark::kMillisecond);

// Charting 999 points (the chart is rebuilt on every keystroke of the paste box). The status
// channels 20 and 28 are points in every frame, so a full table gives them 999 points each; the
// two are charted in turn so that every call replaces the series. With the argument 1 the chart
// is also painted, as the screen would show it.
void BM_ShowChart999(benchmark::State& state) {
  Window window;
  window.main.show();
  window.PasteBox().setPlainText(QString::fromStdString(SampleLog(FullTable)));
  app::ChannelChart& chart = window.Chart();
  QChartView& plot = *chart.findChild<QChartView*>();
  const bool paint = state.range(0) == 1;
  int channel = 20;
  for (auto _ : state) {
    chart.ShowChannels(window.main.Frames(), std::array{channel});
    if (paint) plot.repaint();
    channel = channel == 20 ? 28 : 20;
  }
  state.counters["points"] = chart.RowCount();
}
BENCHMARK(BM_ShowChart999)->Arg(0)->Arg(1)->ArgName("painted")->Unit(benchmark::kMillisecond);

// Opening a log of 999 frames as the "Open Text File" command does after the dialog.
void BM_OpenLog999(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("beacon.txt");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(QByteArray::fromStdString(SampleLog(FullTable)));
  file.close();
  Window window;
  window.main.show();
  for (auto _ : state) {
    OpenAndWait(window.main, path);
  }
  state.counters["frames"] = window.main.Frames().Count();
  state.counters["report_bytes"] =
      static_cast<double>(QFileInfo(dir.filePath("beacon.tlm")).size());
}
BENCHMARK(BM_OpenLog999)->Unit(benchmark::kMillisecond);

// A log of a million frame lines (pages 0-3 in turn, a time before each marker, about 74 MB),
// made once, and a window over a program folder whose conf.ini lifts the frame limit. The
// environment variable VANTIX_BENCH_FRAMES sets another count (10000000 for ten million).
const std::int64_t MillionFrames = [] {
  const QByteArray frames = qgetenv("VANTIX_BENCH_FRAMES");
  return frames.isEmpty() ? std::int64_t{1'000'000} : frames.toLongLong();
}();

struct MillionLog {
  QTemporaryDir dir;
  QString path = dir.filePath("beacon.txt");
  MillionLog() {
    std::string log;
    tools::AppendSampleLog(log, MillionFrames, 1, true);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(log.data(), static_cast<qint64>(log.size()));
  }
};

const MillionLog& TheMillionLog() {
  static const MillionLog log;
  return log;
}

struct UnlimitedWindow {
  QTemporaryDir programFolder;
  std::unique_ptr<app::MainWindow> main;
  UnlimitedWindow() {
    QFile settings(programFolder.filePath("conf.ini"));
    settings.open(QIODevice::WriteOnly);
    settings.write("MAX_FRAMES=0\r\n");
    settings.close();
    main = std::make_unique<app::MainWindow>(programFolder.path());
    main->show();
    QApplication::processEvents();
  }
  app::ChannelChart& Chart() { return *main->findChild<app::ChannelChart*>("chart"); }
};

// Opening the million-frame log with no frame limit: every frame decoded into the table, the
// report written beside the log, frame 1 and the chart shown and the window painted.
void BM_OpenLogMillion(benchmark::State& state) {
  const QString path = TheMillionLog().path;
  UnlimitedWindow window;
  for (auto _ : state) {
    OpenAndWait(*window.main, path);
    window.main->repaint();
  }
  state.counters["frames"] = window.main->Frames().Count();
  state.counters["report_bytes"] =
      static_cast<double>(QFileInfo(QFileInfo(path).dir().filePath("beacon.tlm")).size());
}
BENCHMARK(BM_OpenLogMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

// The million-frame log again without its report (Write TLM File off), as an archive is opened.
void BM_OpenLogMillionNoReport(benchmark::State& state) {
  const QString path = TheMillionLog().path;
  UnlimitedWindow window;
  window.main->findChild<QAction*>("writeReportAction")->setChecked(false);
  for (auto _ : state) {
    OpenAndWait(*window.main, path);
    window.main->repaint();
  }
  state.counters["frames"] = window.main->Frames().Count();
}
BENCHMARK(BM_OpenLogMillionNoReport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The million frames imported into an archive beside the log, made once.
QString MillionArchive() {
  static const QString path = [] {
    const QString archivePath = QFileInfo(TheMillionLog().path).dir().filePath("mission.db");
    const std::string archiveName = QFile::encodeName(archivePath).toStdString();
    archive::ArchiveWriter writer;
    archive::ImportCounts counts;
    if (writer.Open(archiveName) ||
        archive::ImportLog(writer, archiveName,
                           QFile::encodeName(TheMillionLog().path).toStdString(), counts)) {
      return QString();
    }
    return archivePath;
  }();
  return path;
}

// Opening the archive of the same million frames: every frame line read from SQLite in archive
// order and decoded into the table (its line kept), frame 1 and the chart shown, the window
// painted; no report.
void BM_OpenArchiveMillion(benchmark::State& state) {
  const QString path = MillionArchive();
  if (path.isEmpty()) {
    state.SkipWithError("the archive could not be made");
    return;
  }
  UnlimitedWindow window;
  for (auto _ : state) {
    OpenAndWait(*window.main, path);
    window.main->repaint();
  }
  state.counters["frames"] = window.main->Frames().Count();
}
BENCHMARK(BM_OpenArchiveMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

// Charting one channel over the million frames and painting the chart: channel 0 (page 0,
// 250,000 points) and channel 20 (a point in every frame).
void BM_ShowChartMillion(benchmark::State& state) {
  UnlimitedWindow window;
  OpenAndWait(*window.main, TheMillionLog().path);
  app::ChannelChart& chart = window.Chart();
  QChartView& plot = *chart.findChild<QChartView*>();
  const auto channel = static_cast<int>(state.range(0));
  for (auto _ : state) {
    chart.ShowChannels(window.main->Frames(), std::array{channel});
    plot.repaint();
  }
  state.counters["points"] = chart.RowCount();
}
BENCHMARK(BM_ShowChartMillion)->Arg(0)->Arg(20)->ArgName("channel")->Unit(benchmark::kMillisecond);

// The resident memory of this process in bytes, from /proc/self/statm; 0 where it cannot be read.
double ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

// The same with the example limits: the bounds drawn and the readings outside them marked, at
// most one mark of each level per pixel column. PL1 Temp (channel 12) has about a tenth of its
// readings outside its limits. The memory the chart adds is the growth of the resident memory
// from the loaded window to the shown chart.
void BM_ShowChartMillionLimits(benchmark::State& state) {
  QTemporaryDir programFolder;
  QFile::copy(QStringLiteral(VANTIX_EXAMPLES_DIR "/limits.csv"),
              programFolder.filePath("limits.csv"));
  QFile settings(programFolder.filePath("conf.ini"));
  settings.open(QIODevice::WriteOnly);
  settings.write("MAX_FRAMES=0\r\n");
  settings.close();
  app::MainWindow main(programFolder.path());
  main.show();
  QApplication::processEvents();
  OpenAndWait(main, TheMillionLog().path);
  auto& chart = *main.findChild<app::ChannelChart*>("chart");
  QChartView& plot = *chart.findChild<QChartView*>();
  const auto channel = static_cast<int>(state.range(0));
  chart.ShowChannels(main.Frames(), std::array{channel == 0 ? 1 : 0});
  plot.repaint();
  const double before = ResidentBytes();
  for (auto _ : state) {
    chart.ShowChannels(main.Frames(), std::array{channel});
    plot.repaint();
    // The chart's items of the series it replaced go with the next turn of the event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.counters["added_MB"] = (ResidentBytes() - before) / 1e6;
  state.counters["points"] = chart.RowCount();
  double marks = 0;
  for (const QAbstractSeries* series : plot.chart()->series()) {
    if (series->name() == "amber" || series->name() == "red") {
      marks += static_cast<const QXYSeries*>(series)->count();
    }
  }
  state.counters["marks"] = marks;
}
BENCHMARK(BM_ShowChartMillionLimits)
    ->Arg(12)
    ->Arg(0)
    ->Arg(16)
    ->Arg(20)
    ->ArgName("channel")
    ->Unit(benchmark::kMillisecond);

// Moving the frame browser to another frame of the million: the frame's line read back from the
// log and its values shown.
void BM_BrowseMillion(benchmark::State& state) {
  UnlimitedWindow window;
  OpenAndWait(*window.main, TheMillionLog().path);
  auto& browser = *window.main->findChild<QScrollBar*>("frameBrowser");
  int position = 1;
  for (auto _ : state) {
    position = (position + 386'341) % static_cast<int>(MillionFrames) + 1;
    browser.setValue(position);
  }
}
BENCHMARK(BM_BrowseMillion)->Unit(benchmark::kMillisecond);

// From nothing to the shown window, its start-up sequence included.
void BM_StartUpToShownWindow(benchmark::State& state) {
  const QTemporaryDir programFolder;
  for (auto _ : state) {
    app::MainWindow window(programFolder.path());
    window.show();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_StartUpToShownWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The logs the benchmarks open stay out of the user's list of recent logs.
  const QTemporaryDir userSettings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userSettings.path());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
