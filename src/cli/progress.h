#pragma once

// How far vantix-tlm has got with a long log, shown on stderr while it works.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "cli/log_input.h"
#include "core/file_problem.h"
#include "core/parallel_decode.h"

namespace cli {

// When stderr is a terminal, redraws one status line there (bytes read, frames, rate) at most a
// few times a second. Nothing is shown when stderr is a file or a pipe, and nothing for a run
// shorter than the first redraw. The line is cleared when the object goes.
class ProgressDisplay final {
 public:
  ProgressDisplay();
  ~ProgressDisplay();
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // Called as the work goes on, with the bytes read and the frames done so far.
  void Update(std::uint64_t bytesRead, std::int64_t frames);

 private:
  using Clock = std::chrono::steady_clock;

  const bool enabled_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point nextDraw_;
  bool drawn_ = false;
};

// How a decoding ended: the problem that stopped the reading, if any, and the frames delivered.
struct DecodeOutcome {
  std::optional<core::FileProblem> Problem;
  std::int64_t Frames = 0;
};

// Decodes the opened `log` to its end on `threads` threads (core::DecodeLog), with the progress
// display on a terminal. After every delivered block `keepGoing` is asked whether to go on: once
// it says no (the output failed), the decoding stops there. An archive's frame lines go, in
// archive order, to one BlockWork on the calling thread, delivered every few thousand frames
// (quickly enough to need no progress display).
DecodeOutcome DecodeWithProgress(LogInput& log,
                                 const std::function<std::unique_ptr<core::BlockWork>()>& makeWork,
                                 int threads, const std::function<bool()>& keepGoing);

}  // namespace cli
