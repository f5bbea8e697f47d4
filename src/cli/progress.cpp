#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>

namespace cli {

namespace {
constexpr auto RedrawInterval = std::chrono::milliseconds(250);
}

ProgressDisplay::ProgressDisplay()
    : enabled_(isatty(STDERR_FILENO) == 1), nextDraw_(start_ + RedrawInterval) {}

ProgressDisplay::~ProgressDisplay() {
  if (drawn_) std::fputs("\r\033[K", stderr);
}

void ProgressDisplay::Update(std::uint64_t bytesRead, std::int64_t frames) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now < nextDraw_) return;
  nextDraw_ = now + RedrawInterval;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double megabytes = static_cast<double>(bytesRead) / 1e6;
  std::fprintf(stderr, "\r\033[K%.1f MB read, %lld frames, %.1f MB/s", megabytes,
               static_cast<long long>(frames), seconds > 0 ? megabytes / seconds : 0.0);
  std::fflush(stderr);
  drawn_ = true;
}

DecodeOutcome DecodeWithProgress(core::LogFileReader& log,
                                 const std::function<std::unique_ptr<core::BlockWork>()>& makeWork,
                                 int threads, const std::function<bool()>& keepGoing) {
  ProgressDisplay progress;
  DecodeOutcome outcome;
  outcome.Problem =
      core::DecodeLog(log, makeWork, threads, [&](std::uint64_t bytesRead, std::int64_t frames) {
        outcome.Frames = frames;
        progress.Update(bytesRead, frames);
        return keepGoing();
      });
  return outcome;
}

}  // namespace cli
