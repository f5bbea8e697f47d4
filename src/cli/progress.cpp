/*
 * Shows a status line on stderr while a long log is decoded, and runs the decode that feeds it.
 * Update redraws at most once every 250 ms, and only when stderr is a terminal; the destructor
 * erases the line if one was ever drawn. DecodeWithProgress sends an archive to DecodeArchive,
 * which gives every frame line to a single BlockWork on the calling thread. A log goes to
 * core::DecodeLog instead, whose callback records the frame count, updates the display and asks
 * keepGoing whether to continue.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>

namespace cli {

namespace {
constexpr auto RedrawInterval = std::chrono::milliseconds(250);
}

// nextDraw_ is set from start_, which works only because start_ is declared before nextDraw_ and
// so is initialised first.
ProgressDisplay::ProgressDisplay()
    : enabled_(isatty(STDERR_FILENO) == 1), nextDraw_(start_ + RedrawInterval) {}

ProgressDisplay::~ProgressDisplay() {
  // A carriage return followed by the ANSI erase-to-end-of-line sequence leaves the cursor at the
  // start of a blank line.
  if (drawn_) std::fputs("\r\033[K", stderr);
}

void ProgressDisplay::Update(std::uint64_t bytesRead, std::int64_t frames) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now < nextDraw_) return;
  // The next draw is scheduled from now rather than from the previous deadline, so a slow caller
  // never gets a burst of redraws to catch up.
  nextDraw_ = now + RedrawInterval;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double megabytes = static_cast<double>(bytesRead) / 1e6;
  std::fprintf(stderr, "\r\033[K%.1f MB read, %lld frames, %.1f MB/s", megabytes,
               static_cast<long long>(frames), seconds > 0 ? megabytes / seconds : 0.0);
  std::fflush(stderr);
  drawn_ = true;
}

namespace {

// The frames of an archive handed to one BlockWork between two deliveries, as many as a block of
// a log holds at most.
constexpr std::int64_t ArchiveFramesPerDelivery = 4096;

DecodeOutcome DecodeArchive(archive::ArchiveReader& archive,
                            const std::function<std::unique_ptr<core::BlockWork>()>& makeWork,
                            const std::function<bool()>& keepGoing) {
  DecodeOutcome outcome;
  const std::unique_ptr<core::BlockWork> work = makeWork();
  outcome.Problem = archive.ReadFrameLines(0, work->Frames(), [&](std::int64_t) {
    // Frames 1 to 4095 pass without a delivery; frame 4096 delivers the batch and asks keepGoing,
    // whose false answer stops ReadFrameLines.
    if (++outcome.Frames % ArchiveFramesPerDelivery != 0) return true;
    work->Deliver();
    return keepGoing();
  });
  // This delivers the frames left over after the last full batch, for example 904 of 5000 frames,
  // and also runs when the reading stopped early.
  work->Deliver();
  return outcome;
}

}  // namespace

DecodeOutcome DecodeWithProgress(LogInput& input,
                                 const std::function<std::unique_ptr<core::BlockWork>()>& makeWork,
                                 int threads, const std::function<bool()>& keepGoing) {
  if (input.IsArchive()) return DecodeArchive(input.Archive(), makeWork, keepGoing);
  ProgressDisplay progress;
  DecodeOutcome outcome;
  outcome.Problem = core::DecodeLog(input.Log(), makeWork, threads,
                                    [&](std::uint64_t bytesRead, std::int64_t frames) {
                                      // DecodeLog reports the running total, so the count is
                                      // overwritten here rather than added to.
                                      outcome.Frames = frames;
                                      progress.Update(bytesRead, frames);
                                      return keepGoing();
                                    });
  return outcome;
}

}  // namespace cli
