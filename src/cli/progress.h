#pragma once

// How far vantix-tlm has got with a long log, shown on stderr while it works.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/file_problem.h"
#include "core/frame_lines.h"
#include "core/log_file.h"

namespace cli {

// Passes every frame on to `inner`, counting them, and, when stderr is a terminal, redraws one
// status line there (bytes read, frames, rate) at most a few times a second. Nothing is shown
// when stderr is a file or a pipe, and nothing for a run shorter than the first redraw. The line
// is cleared when the object goes.
class ProgressDisplay final : public core::FrameTextSink {
 public:
  explicit ProgressDisplay(core::FrameTextSink& inner);
  ~ProgressDisplay();
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  void FramePiece(std::string_view piece) override { inner_.FramePiece(piece); }
  void FrameEnd() override {
    ++frames_;
    inner_.FrameEnd();
  }

  // Called after each block read from the log, with the bytes read so far.
  void BlockRead(std::uint64_t bytesRead);

 private:
  using Clock = std::chrono::steady_clock;

  core::FrameTextSink& inner_;
  const bool enabled_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point nextDraw_;
  std::int64_t frames_ = 0;
  bool drawn_ = false;
};

// Reads the opened `log` to its end into `sink`, with the progress display on a terminal. After
// every block `keepGoing` is asked whether to go on: once it says no (the output failed), the
// reading stops there. Returns the problem that stopped the reading, if any.
std::optional<core::FileProblem> ScanWithProgress(core::LogFileReader& log,
                                                  core::FrameTextSink& sink,
                                                  const std::function<bool()>& keepGoing);

}  // namespace cli
