// Following a log at rate, offscreen: a writer thread appends sample frame lines to a log at a
// steady rate while the main window follows it, and the program measures how far the window falls
// behind, how long a key press waits to be handled, and the window's memory.
//
//   vantix-bench-follow-rate [SECONDS] [--rate LINES_PER_S] [--max-frames N] [--chart-window]
//
// SECONDS (default 60) is how long the writer appends; --rate (default 10000) its frame lines a
// second; --max-frames the table's limit (default 0: every frame, so that the table shows how far
// the window has come); --chart-window opens the chart window too, so two charts grow.
//
// Lag: every 100 ms the frames in the table are compared with the frames written; the oldest frame
// written but not yet in the table tells how long the window is behind. Key latency: another
// thread queues a Left or Right key press for the frame browser every 200 ms, stamped with the
// time it was queued; the time until the press has been handled is the wait a user would feel.
// Memory: VmRSS at 10 s and at the end.

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/loaded_log.h"
#include "app/main_window.h"
#include "core/frame_table.h"
#include "tools/sample_log.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Options {
  double seconds = 60;
  int rate = 10'000;
  int maxFrames = 0;
  bool chartWindow = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--rate" && hasValue) {
      options.rate = std::stoi(argv[++i]);
    } else if (arg == "--max-frames" && hasValue) {
      options.maxFrames = std::stoi(argv[++i]);
    } else if (arg == "--chart-window") {
      options.chartWindow = true;
    } else if (!arg.empty() && arg[0] != '-') {
      options.seconds = std::stod(arg);
    } else {
      return false;
    }
  }
  return options.seconds > 0 && options.rate > 0 && options.maxFrames >= 0;
}

// The resident memory of this process in MB, from /proc/self/status.
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// What the writer has appended: the running count of frame lines after each write and when that
// write ended. Filled by the writer thread, read by the main thread.
class WriteLog {
 public:
  void Add(std::int64_t total, Clock::time_point at) {
    const std::lock_guard lock(mutex_);
    writes_.push_back({total, at});
  }
  std::int64_t Total() const {
    const std::lock_guard lock(mutex_);
    return writes_.empty() ? 0 : writes_.back().total;
  }
  // When appended frame `number` (1-based) was written; nullopt while it is not.
  std::optional<Clock::time_point> WrittenAt(std::int64_t number) const {
    const std::lock_guard lock(mutex_);
    const auto write = std::lower_bound(writes_.begin(), writes_.end(), number,
                                        [](const Write& w, std::int64_t n) { return w.total < n; });
    if (write == writes_.end()) return std::nullopt;
    return write->at;
  }

 private:
  struct Write {
    std::int64_t total;
    Clock::time_point at;
  };
  mutable std::mutex mutex_;
  std::vector<Write> writes_;
};

// Appends `rate` frame lines a second to `fd` for `seconds`, in a write every 10 ms, each write
// timed against the start so that a late write catches up.
void WriteFrames(int fd, tools::SampleBeacon& beacon, const Options& options, WriteLog& writes) {
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(options.seconds));
  std::int64_t total = 0;
  std::string lines;
  for (auto tick = start; tick < end; tick += std::chrono::milliseconds(10)) {
    std::this_thread::sleep_until(tick);
    const auto due = static_cast<std::int64_t>(Seconds(Clock::now() - start) * options.rate);
    lines.clear();
    beacon.AppendFrameLines(lines, due - total);
    if (lines.empty()) continue;
    if (write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) {
      std::perror("writing the followed log");
      return;
    }
    total = due;
    writes.Add(total, Clock::now());
  }
}

struct Percentiles {
  double worst = 0;
  double p99 = 0;
};

Percentiles Summarise(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const auto p99 = static_cast<std::size_t>(0.99 * static_cast<double>(values.size() - 1));
  return {values.back(), values[p99]};
}

const char* Verdict(bool holds) { return holds ? "holds" : "FAILS"; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [SECONDS] [--rate LINES_PER_S] [--max-frames N] [--chart-window]\n",
                 argv[0]);
    return 2;
  }
  // The followed log stays out of the user's list of recent logs.
  const QTemporaryDir userSettings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userSettings.path());

  const QTemporaryDir folder;
  {
    std::ofstream settings(folder.filePath("conf.ini").toStdString());
    settings << "MAX_FRAMES=" << options.maxFrames << "\r\n";
  }
  const QString logPath = folder.filePath("live.txt");
  tools::SampleBeacon beacon(1);
  constexpr int FirstFrames = 1000;
  {
    std::string first;
    beacon.AppendHeaderLines(first);
    beacon.AppendFrameLines(first, FirstFrames);
    std::ofstream log(logPath.toStdString(), std::ios::binary);
    log << first;
  }

  app::MainWindow window(folder.path());
  window.show();
  window.SetFollowLog(true);
  {
    QEventLoop waiting;
    QObject::connect(&window.Log(), &app::LoadedLog::loadEnded, &waiting, &QEventLoop::quit);
    window.OpenChosenLogFile(logPath);
    if (window.Log().Loading()) waiting.exec();
  }
  const int firstCount = window.Log().Frames().Count();
  if (options.chartWindow) window.findChild<QAction*>("openChartWindowAction")->trigger();
  auto* browser = window.findChild<QScrollBar*>("frameBrowser");

  const int fd = open(logPath.toLocal8Bit().constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    std::perror("opening the followed log");
    return 1;
  }
  WriteLog writes;
  std::atomic<bool> writing = true;
  const auto start = Clock::now();
  std::thread writer([&] {
    WriteFrames(fd, beacon, options, writes);
    writing = false;
  });

  // Key presses, queued from a thread of their own so that a busy window thread delays them as it
  // would a user's.
  std::vector<double> keyWaits;  // seconds; only touched on the window thread
  // The worst wait in each 10 s of the run, which shows whether it grows with the table.
  std::vector<double> worstKeyWaitPer10s;
  std::thread presser([&] {
    bool right = false;
    while (writing) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const auto queued = Clock::now();
      right = !right;
      const Qt::Key key = right ? Qt::Key_Right : Qt::Key_Left;
      QMetaObject::invokeMethod(
          browser,
          [&keyWaits, &worstKeyWaitPer10s, browser, queued, start, key] {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(browser, &press);
            QApplication::sendEvent(browser, &release);
            const double wait = Seconds(Clock::now() - queued);
            keyWaits.push_back(wait);
            const auto slice = static_cast<std::size_t>(Seconds(queued - start) / 10);
            if (worstKeyWaitPer10s.size() <= slice) worstKeyWaitPer10s.resize(slice + 1);
            worstKeyWaitPer10s[slice] = std::max(worstKeyWaitPer10s[slice], wait);
          },
          Qt::QueuedConnection);
    }
  });

  const bool tableShowsAll = options.maxFrames == 0;
  double worstLag = 0;
  double memoryAt10 = 0;
  std::int64_t framesAt10 = 0;
  QTimer sampler;
  sampler.setInterval(100);
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    const std::int64_t shown = window.Log().Frames().Count() - firstCount;
    if (const auto oldestMissing = writes.WrittenAt(shown + 1)) {
      worstLag = std::max(worstLag, Seconds(now - *oldestMissing));
    }
    if (memoryAt10 == 0 && now - start >= std::chrono::seconds(10)) {
      memoryAt10 = ResidentMb();
      framesAt10 = shown;
    }
    if (!writing) {
      // Done once the window has every frame, or after 5 s more.
      if (!tableShowsAll || shown >= writes.Total() ||
          now - start > std::chrono::duration<double>(options.seconds + 5)) {
        app.quit();
      }
    }
  });
  sampler.start();
  app.exec();
  writer.join();
  presser.join();
  close(fd);
  QApplication::processEvents();  // the last presses queued

  const double memoryAtEnd = ResidentMb();
  const std::int64_t written = writes.Total();
  const std::int64_t shown = window.Log().Frames().Count() - firstCount;
  const Percentiles keys = Summarise(keyWaits);
  std::printf(
      "followed %.0f s at %d frame lines/s (MAX_FRAMES=%d%s): %lld written, %lld in the table\n",
      options.seconds, options.rate, options.maxFrames,
      options.chartWindow ? ", chart window open" : "", static_cast<long long>(written),
      static_cast<long long>(shown));
  if (tableShowsAll) {
    std::printf("lag: worst %.3f s behind (target <= 1 s: %s)\n", worstLag,
                Verdict(worstLag <= 1.0 && shown == written));
  } else {
    std::printf("lag: not measured, the table holds at most %d frames\n", options.maxFrames);
  }
  std::printf(
      "key press: %zu handled, worst %.1f ms, 99th percentile %.1f ms (target <= 50 ms: %s)\n",
      keyWaits.size(), keys.worst * 1e3, keys.p99 * 1e3, Verdict(keys.worst <= 0.050));
  std::printf("key press, worst in each 10 s:");
  for (const double wait : worstKeyWaitPer10s) std::printf(" %.1f", wait * 1e3);
  std::printf(" ms\n");
  const double grown = memoryAtEnd - memoryAt10;
  const std::int64_t framesSince10 = shown - framesAt10;
  std::printf("memory: VmRSS %.1f MB at 10 s, %.1f MB at the end (%+.1f MB", memoryAt10,
              memoryAtEnd, grown);
  if (framesSince10 > 0) {
    std::printf(", %.0f bytes per frame added",
                grown * 1024 * 1024 / static_cast<double>(framesSince10));
  }
  std::printf(")");
  if (tableShowsAll) {
    std::printf(", grows with the table\n");
  } else {
    std::printf(" (target flat, <= 10 MB: %s)\n", Verdict(grown <= 10));
  }
  return 0;
}
