#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>

namespace cli {

namespace {
constexpr auto RedrawInterval = std::chrono::milliseconds(250);
}

ProgressDisplay::ProgressDisplay(core::FrameTextSink& inner)
    : inner_(inner), enabled_(isatty(STDERR_FILENO) == 1), nextDraw_(start_ + RedrawInterval) {}

ProgressDisplay::~ProgressDisplay() {
  if (drawn_) std::fputs("\r\033[K", stderr);
}

void ProgressDisplay::BlockRead(std::uint64_t bytesRead) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now < nextDraw_) return;
  nextDraw_ = now + RedrawInterval;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double megabytes = static_cast<double>(bytesRead) / 1e6;
  std::fprintf(stderr, "\r\033[K%.1f MB read, %lld frames, %.1f MB/s", megabytes,
               static_cast<long long>(frames_), seconds > 0 ? megabytes / seconds : 0.0);
  std::fflush(stderr);
  drawn_ = true;
}

std::optional<core::FileProblem> ScanWithProgress(core::LogFileReader& log,
                                                  core::FrameTextSink& sink,
                                                  const std::function<bool()>& keepGoing) {
  ProgressDisplay progress(sink);
  return log.ScanInto(progress, [&progress, &keepGoing](std::uint64_t bytes) {
    progress.BlockRead(bytes);
    return keepGoing();
  });
}

}  // namespace cli
