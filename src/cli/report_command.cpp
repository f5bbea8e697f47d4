#include "cli/report_command.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

#include "cli/error_output.h"
#include "cli/follow.h"
#include "cli/log_input.h"
#include "cli/progress.h"
#include "core/decimal_separator.h"
#include "core/log_file.h"
#include "core/log_follow.h"
#include "core/output_file.h"
#include "core/parallel_decode.h"
#include "core/tlm_report.h"
#include "core/tlm_report_writer.h"

namespace cli {

namespace {

// The report blocks of the blocks it is given, written to the report as each is delivered.
class ReportBlockWork final : public core::BlockWork {
 public:
  ReportBlockWork(core::TlmReportWriter& report, std::string_view decimalSeparator)
      : report_(report), blocks_(decimalSeparator) {}

  core::FrameTextSink& Frames() override { return blocks_; }
  void Deliver() override { report_.AddFormatted(blocks_); }

 private:
  core::TlmReportWriter& report_;
  core::TlmFrameFormatter blocks_;
};

// The report of a log followed as it grows: the blocks of the lines there are, put in place, then
// the blocks of the lines appended, each batch written whole at the report's end, until SIGINT or
// SIGTERM. False when it failed (and said why); what was written stays.
bool FollowReport(core::LogFollower& follower, core::TlmReportWriter& report,
                  std::string_view separator) {
  core::TlmFrameFormatter blocks(separator);
  const auto passOn = [&] {
    report.AddFormatted(blocks);
    report.Flush();
    return !report.Failed();
  };
  const auto putInPlace = [&] {
    if (const auto problem = report.PutInPlace()) {
      ReportProblem(*problem);
      return false;
    }
    RefuseOutputAsLog(follower, report.Path());
    return true;
  };
  return FollowLog(follower, blocks, passOn, putInPlace);
}

}  // namespace

int RunReportCommand(const std::string& logPath, const std::optional<std::string>& outPath,
                     bool follow) {
  // The log first: a log that cannot be read leaves no trace of a report at all.
  LogInput log;
  core::LogFollower follower;
  if (follow) {
    if (const auto refused = RefusedFollow(logPath)) return ReportProblem(*refused);
  }
  const auto opened =
      follow ? follower.Open(logPath, core::LogFileReader::Accepting::Pipes) : log.Open(logPath);
  if (opened) return ReportProblem(*opened);

  core::TlmReportWriter report;
  const std::string separator = core::UserDecimalSeparator();
  const auto begun =
      outPath ? report.BeginAt(*outPath, logPath, separator) : report.Begin(logPath, separator);
  if (begun) return ReportProblem(*begun);
  if (follow) {
    const bool followed = FollowReport(follower, report, separator);
    // A report put in place keeps what was written; one that could not be is gone already.
    const auto finished = report.Finish();
    if (finished && finished->Kind != core::ProblemKind::NotOpen) ReportProblem(*finished);
    if (!followed || finished) return 1;
  } else {
    // A report block depends on its frame alone: every processor makes blocks.
    const auto readProblem =
        DecodeWithProgress(
            log, [&] { return std::make_unique<ReportBlockWork>(report, separator); },
            core::DefaultDecodeThreads(), [&report] { return !report.Failed(); })
            .Problem;
    // A failed write stopped the reading: it is the one thing to say.
    if (report.Failed()) return ReportProblem(*report.Finish());
    if (readProblem) return ReportProblem(*readProblem);
    if (const auto problem = report.Finish()) return ReportProblem(*problem);
  }
  // A followed log was never read through `log`: no guess at its encoding.
  if (report.FramesWritten() == 0) WarnNoFrameLine(logPath, log.Log());
  // A report on standard output is the output itself; the count would only be mixed into it.
  if (core::OutputFile::NamesStandardOutput(report.Path())) return 0;

  const std::string saved = core::FramesSavedText(report.FramesWritten(), report.Path()) + "\n";
  std::fwrite(saved.data(), 1, saved.size(), stdout);
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return ReportProblem(
        core::ProblemFromErrno(std::string(core::OutputFile::StandardOutputName), errno));
  }
  return 0;
}

}  // namespace cli
