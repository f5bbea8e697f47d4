#include "cli/report_command.h"

#include <cerrno>
#include <cstdio>

#include "cli/error_output.h"
#include "cli/progress.h"
#include "core/decimal_separator.h"
#include "core/log_file.h"
#include "core/output_file.h"
#include "core/tlm_report.h"
#include "core/tlm_report_writer.h"

namespace cli {

int RunReportCommand(const std::string& logPath, const std::optional<std::string>& outPath) {
  // The log first: a log that cannot be read leaves no trace of a report at all.
  core::LogFileReader log;
  if (const auto problem = log.Open(logPath, core::LogFileReader::Accepting::Pipes)) {
    return ReportProblem(*problem);
  }

  core::TlmReportWriter report;
  const std::string separator = core::UserDecimalSeparator();
  const auto begun =
      outPath ? report.BeginAt(*outPath, logPath, separator) : report.Begin(logPath, separator);
  if (begun) return ReportProblem(*begun);
  const auto readProblem = ScanWithProgress(log, report, [&report] { return !report.Failed(); });
  // A failed write stopped the reading: it is the one thing to say.
  if (report.Failed()) return ReportProblem(*report.Finish());
  if (readProblem) return ReportProblem(*readProblem);
  if (const auto problem = report.Finish()) return ReportProblem(*problem);
  if (report.FramesWritten() == 0) WarnNoFrameLine(logPath);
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
