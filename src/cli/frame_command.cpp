#include "cli/frame_command.h"

#include <string_view>

#include "cli/error_output.h"
#include "cli/progress.h"
#include "core/file_paths.h"
#include "core/frame_decoder.h"
#include "core/log_file.h"
#include "core/output_file.h"

namespace cli {

namespace {

constexpr std::size_t FlushThreshold = 1 << 20;

// Decodes each frame the scanner reports into a fresh record and hands it to the command, passing
// the command's text on to `out` in blocks of about FlushThreshold bytes.
class CommandSink final : public core::FrameHeadSink {
 public:
  CommandSink(FrameCommand& command, core::OutputFile& out) : command_(command), out_(out) {
    command_.Begin(buffer_);
  }

  void FrameHead(std::string_view head) override {
    core::ClearFrameValues(record_);
    const int page = core::DecodeFrame(head, record_);
    command_.Frame(buffer_, ++frameNumber_, record_, page);
    if (buffer_.size() >= FlushThreshold) Flush();
  }

  // Appends the command's end and passes on what is left.
  void Finish() {
    command_.End(buffer_);
    Flush();
  }

  std::int64_t Frames() const { return frameNumber_; }

 private:
  void Flush() {
    out_.Write(buffer_);
    buffer_.clear();
  }

  FrameCommand& command_;
  core::OutputFile& out_;
  std::string buffer_;
  core::FrameRecord record_;
  std::int64_t frameNumber_ = 0;
};

}  // namespace

int RunFrameCommand(const std::string& logPath, const std::optional<std::string>& outPath,
                    FrameCommand& command, const std::vector<OtherInput>& otherInputs) {
  core::LogFileReader log;
  if (const auto problem = log.Open(logPath, core::LogFileReader::Accepting::Pipes)) {
    return ReportProblem(*problem);
  }
  const std::string out = outPath.value_or(std::string(core::OutputFile::StandardOutputPath));
  if (out != core::OutputFile::StandardOutputPath) {
    if (core::IsSameFile(logPath, out)) {
      return ReportProblem(
          {out, "is the log itself; refusing to overwrite it", core::ProblemKind::IsTheLog});
    }
    for (const OtherInput& input : otherInputs) {
      if (core::IsSameFile(input.Path, out)) {
        return ReportProblem(
            {out, "is " + input.Role + "; refusing to overwrite it", core::ProblemKind::IsAnInput});
      }
    }
  }
  core::OutputFile output;
  if (const auto problem = output.Open(out)) return ReportProblem(*problem);
  CommandSink sink(command, output);
  const auto readProblem = ScanWithProgress(log, sink, [&output] { return !output.Failed(); });
  if (!readProblem) sink.Finish();
  // A failed write stopped the reading: it is the one thing to say.
  if (output.Failed()) return ReportProblem(*output.Commit());
  if (readProblem) return ReportProblem(*readProblem);
  if (const auto problem = output.Commit()) return ReportProblem(*problem);
  if (sink.Frames() == 0) WarnNoFrameLine(logPath);
  return 0;
}

}  // namespace cli
