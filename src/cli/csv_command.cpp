#include "cli/csv_command.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string_view>

#include "cli/error_output.h"
#include "cli/progress.h"
#include "core/csv_table.h"
#include "core/file_paths.h"
#include "core/frame_decoder.h"
#include "core/log_file.h"
#include "core/output_file.h"

namespace cli {

namespace {

constexpr std::size_t FlushThreshold = 1 << 20;

// Decodes each frame the scanner reports into a fresh record and appends its CSV row.
class CsvSink final : public core::FrameHeadSink {
 public:
  explicit CsvSink(std::function<void(std::string_view)> flush) : flush_(std::move(flush)) {
    core::AppendCsvHeader(buffer_);
  }

  void FrameHead(std::string_view head) override {
    core::ClearFrameValues(record_);
    const int page = core::DecodeFrame(head, record_);
    core::AppendCsvRow(buffer_, ++frameNumber_, record_, page);
    if (buffer_.size() >= FlushThreshold) Flush();
  }

  void Flush() {
    flush_(buffer_);
    buffer_.clear();
  }

 private:
  std::function<void(std::string_view)> flush_;
  std::string buffer_;
  core::FrameRecord record_;
  std::int64_t frameNumber_ = 0;
};

int WriteToStandardOutput(core::LogFileReader& log) {
  CsvSink sink([](std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); });
  if (const auto problem = ScanWithProgress(log, sink)) return ReportProblem(*problem);
  sink.Flush();
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return ReportProblem(core::ProblemFromErrno("standard output", errno));
  }
  return 0;
}

int WriteToFile(core::LogFileReader& log, const std::string& logPath, const std::string& outPath) {
  if (core::IsSameFile(logPath, outPath)) {
    return ReportProblem(
        {outPath, "is the log itself; refusing to overwrite it", core::ProblemKind::IsTheLog});
  }
  core::OutputFile out;
  if (const auto problem = out.Open(outPath)) return ReportProblem(*problem);
  CsvSink sink([&out](std::string_view bytes) { out.Write(bytes); });
  if (const auto problem = ScanWithProgress(log, sink)) return ReportProblem(*problem);
  sink.Flush();
  if (const auto problem = out.Commit()) return ReportProblem(*problem);
  return 0;
}

}  // namespace

int RunCsvCommand(const std::string& logPath, const std::optional<std::string>& outPath) {
  // The log first: a log that cannot be read leaves no output file behind at all.
  core::LogFileReader log;
  if (const auto problem = log.Open(logPath)) return ReportProblem(*problem);
  return outPath ? WriteToFile(log, logPath, *outPath) : WriteToStandardOutput(log);
}

}  // namespace cli
