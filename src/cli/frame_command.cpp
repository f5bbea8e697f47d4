#include "cli/frame_command.h"

#include <cerrno>
#include <cstdio>
#include <functional>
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
// the command's text on in blocks of about FlushThreshold bytes.
class CommandSink final : public core::FrameHeadSink {
 public:
  CommandSink(FrameCommand& command, std::function<void(std::string_view)> flush)
      : command_(command), flush_(std::move(flush)) {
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

 private:
  void Flush() {
    flush_(buffer_);
    buffer_.clear();
  }

  FrameCommand& command_;
  std::function<void(std::string_view)> flush_;
  std::string buffer_;
  core::FrameRecord record_;
  std::int64_t frameNumber_ = 0;
};

int WriteToStandardOutput(core::LogFileReader& log, FrameCommand& command) {
  CommandSink sink(
      command, [](std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); });
  if (const auto problem = ScanWithProgress(log, sink)) return ReportProblem(*problem);
  sink.Finish();
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return ReportProblem(core::ProblemFromErrno("standard output", errno));
  }
  return 0;
}

int WriteToFile(core::LogFileReader& log, FrameCommand& command, const std::string& outPath) {
  core::OutputFile out;
  if (const auto problem = out.Open(outPath)) return ReportProblem(*problem);
  CommandSink sink(command, [&out](std::string_view bytes) { out.Write(bytes); });
  if (const auto problem = ScanWithProgress(log, sink)) return ReportProblem(*problem);
  sink.Finish();
  if (const auto problem = out.Commit()) return ReportProblem(*problem);
  return 0;
}

}  // namespace

int RunFrameCommand(const std::string& logPath, const std::optional<std::string>& outPath,
                    FrameCommand& command, const std::vector<OtherInput>& otherInputs) {
  core::LogFileReader log;
  if (const auto problem = log.Open(logPath)) return ReportProblem(*problem);
  if (!outPath) return WriteToStandardOutput(log, command);
  if (core::IsSameFile(logPath, *outPath)) {
    return ReportProblem(
        {*outPath, "is the log itself; refusing to overwrite it", core::ProblemKind::IsTheLog});
  }
  for (const OtherInput& input : otherInputs) {
    if (core::IsSameFile(input.Path, *outPath)) {
      return ReportProblem({*outPath, "is " + input.Role + "; refusing to overwrite it",
                            core::ProblemKind::IsAnInput});
    }
  }
  return WriteToFile(log, command, *outPath);
}

}  // namespace cli
