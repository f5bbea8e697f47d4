#pragma once

// What the commands that turn every decoded frame of a log into a text have in common: reading
// the log in blocks with the progress display, decoding each frame, and writing the text to
// standard output or to a file that is whole or absent.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/log_input.h"
#include "cli/progress.h"
#include "core/channels.h"
#include "core/output_file.h"

namespace cli {

// Makes a command's text of the opened `log` into `out`, stopping once a write to it has failed.
using TextMaker = std::function<DecodeOutcome(LogInput& log, core::OutputFile& out)>;

// The text a command makes of a log, appended piece by piece to `out`, which the runner passes on
// whenever it has grown large.
class FrameCommand {
 public:
  // Appends what stands before the first frame (a heading).
  virtual void Begin(std::string& out) = 0;
  // Appends what frame `frameNumber` (counted from 1) gives. `record` holds only the channels
  // that the frame's data page carries (all others NoValue) and is valid during the call only.
  virtual void Frame(std::string& out, std::int64_t frameNumber, const core::FrameRecord& record,
                     int page) = 0;
  // Appends what stands after the last frame.
  virtual void End(std::string& out) = 0;

 protected:
  ~FrameCommand() = default;
};

// A file that a command reads besides the log, which its output must never replace; `Role` names
// it in the refusal ("the limits file").
struct OtherInput {
  std::string Path;
  std::string Role;
};

// The problem of writing to `outPath` when it is the log at `logPath` or one of `otherInputs`
// (standard output is neither); nothing when it may be written.
std::optional<core::FileProblem> RefusedOutput(const std::string& logPath,
                                               const std::string& outPath,
                                               const std::vector<OtherInput>& otherInputs = {});

// Opens the log at `logPath` (a file, a pipe or an archive: LogInput) first, so that a log that
// cannot be read leaves no output at all; then the output through core::OutputFile: standard output
// without `outPath`, else OUT, a regular file appearing whole or not at all, a device or FIFO
// written straight into,
// "-" standard output. An OUT that is the log or one of `otherInputs` is refused. Then lets
// `makeText` write its text of the log there; the first failed write stops the run. Failures are
// printed to stderr as one line naming the path and the reason; a log without any frame line is
// warned about there too. Returns the process exit status: 0, or 1 on any failure.
int RunTextCommand(const std::string& logPath, const std::optional<std::string>& outPath,
                   const TextMaker& makeText, const std::vector<OtherInput>& otherInputs = {});

// RunTextCommand with the text of `command`, run over every frame line of the log in file order on
// one thread, the log read in blocks (memory stays flat, no frame limit).
int RunFrameCommand(const std::string& logPath, const std::optional<std::string>& outPath,
                    FrameCommand& command, const std::vector<OtherInput>& otherInputs = {});

}  // namespace cli
