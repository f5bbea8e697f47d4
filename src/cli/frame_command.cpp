#include "cli/frame_command.h"

#include <memory>
#include <string_view>

#include "cli/error_output.h"
#include "core/frame_decoder.h"
#include "core/parallel_decode.h"

namespace cli {

namespace {

constexpr std::size_t FlushThreshold = 1 << 20;

// Decodes each frame into a fresh record and hands it to the command, its text gathered in
// `text`, which is passed on to `out` at a delivery once it has grown to about FlushThreshold
// bytes.
class CommandWork final : public core::BlockWork, core::FrameHeadSink {
 public:
  CommandWork(FrameCommand& command, std::string& text, core::OutputFile& out)
      : command_(command), text_(text), out_(out) {}

  core::FrameTextSink& Frames() override { return *this; }
  void Deliver() override {
    if (text_.size() < FlushThreshold) return;
    out_.Write(text_);
    text_.clear();
  }

 private:
  void FrameHead(std::string_view head) override {
    core::ClearFrameValues(record_);
    const int page = core::DecodeFrame(head, record_);
    command_.Frame(text_, ++frameNumber_, record_, page);
  }

  FrameCommand& command_;
  std::string& text_;
  core::OutputFile& out_;
  core::FrameRecord record_;
  std::int64_t frameNumber_ = 0;
};

}  // namespace

std::optional<core::FileProblem> RefusedOutput(const std::string& logPath,
                                               const std::string& outPath,
                                               const std::vector<OtherInput>& otherInputs) {
  const std::string shownOut = core::OutputFile::ShownPath(outPath);
  if (core::OutputFile::WritesInto(outPath, logPath)) {
    return core::FileProblem{shownOut, "is the log itself; refusing to overwrite it",
                             core::ProblemKind::IsTheLog};
  }
  for (const OtherInput& input : otherInputs) {
    if (core::OutputFile::WritesInto(outPath, input.Path)) {
      return core::FileProblem{shownOut, "is " + input.Role + "; refusing to overwrite it",
                               core::ProblemKind::IsAnInput};
    }
  }
  return std::nullopt;
}

int RunTextCommand(const std::string& logPath, const std::optional<std::string>& outPath,
                   const TextMaker& makeText, const std::vector<OtherInput>& otherInputs) {
  LogInput log;
  if (const auto problem = log.Open(logPath)) return ReportProblem(*problem);
  const std::string out = outPath.value_or(std::string(core::OutputFile::StandardOutputPath));
  if (const auto refused = RefusedOutput(logPath, out, otherInputs)) {
    return ReportProblem(*refused);
  }
  core::OutputFile output;
  if (const auto problem = output.Open(out)) return ReportProblem(*problem);
  const DecodeOutcome outcome = makeText(log, output);
  // A failed write stopped the reading: it is the one thing to say.
  if (output.Failed()) return ReportProblem(*output.Commit());
  if (outcome.Problem) return ReportProblem(*outcome.Problem);
  if (const auto problem = output.Commit()) return ReportProblem(*problem);
  if (outcome.Frames == 0) WarnNoFrameLine(logPath, log.Log());
  return 0;
}

int RunFrameCommand(const std::string& logPath, const std::optional<std::string>& outPath,
                    FrameCommand& command, const std::vector<OtherInput>& otherInputs) {
  const auto makeText = [&command](LogInput& log, core::OutputFile& out) {
    std::string text;
    command.Begin(text);
    // One thread: the command sees the frames in order and may keep what it learns of them.
    DecodeOutcome outcome = DecodeWithProgress(
        log, [&] { return std::make_unique<CommandWork>(command, text, out); }, 1,
        [&out] { return !out.Failed(); });
    if (!outcome.Problem && !out.Failed()) {
      command.End(text);
      out.Write(text);
    }
    return outcome;
  };
  return RunTextCommand(logPath, outPath, makeText, otherInputs);
}

}  // namespace cli
