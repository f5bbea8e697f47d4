#include "cli/report_command.h"

#include <cerrno>
#include <cstdio>

#include "cli/error_output.h"
#include "cli/progress.h"
#include "core/decimal_separator.h"
#include "core/log_file.h"
#include "core/tlm_report.h"
#include "core/tlm_report_writer.h"

namespace cli {

int RunReportCommand(const std::string& logPath, const std::optional<std::string>& outPath) {
  // The log first: a log that cannot be read leaves no trace of a report at all.
  core::LogFileReader log;
  if (const auto problem = log.Open(logPath)) return ReportProblem(*problem);

  core::TlmReportWriter report;
  const std::string separator = core::UserDecimalSeparator();
  const auto begun =
      outPath ? report.BeginAt(*outPath, logPath, separator) : report.Begin(logPath, separator);
  if (begun) return ReportProblem(*begun);
  if (const auto problem = ScanWithProgress(log, report)) return ReportProblem(*problem);
  if (const auto problem = report.Finish()) return ReportProblem(*problem);

  const std::string saved = core::FramesSavedText(report.FramesWritten(), report.Path()) + "\n";
  std::fwrite(saved.data(), 1, saved.size(), stdout);
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return ReportProblem(core::ProblemFromErrno("standard output", errno));
  }
  return 0;
}

}  // namespace cli
