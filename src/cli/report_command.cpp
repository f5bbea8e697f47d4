#include "cli/report_command.h"

#include <cerrno>
#include <clocale>
#include <cstdio>

#include "cli/error_output.h"
#include "cli/progress.h"
#include "core/log_file.h"
#include "core/tlm_report.h"
#include "core/tlm_report_writer.h"

namespace cli {

namespace {

// The decimal separator of the user's locale, as the window shows values. Only this is taken from
// the locale: the numeric C locale is set back at once, and the report's numbers are formatted
// locale-free with the separator passed along.
std::string LocaleDecimalSeparator() {
  std::string separator = ".";
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr && *point != '\0') separator = point;
  }
  std::setlocale(LC_NUMERIC, "C");
  return separator;
}

}  // namespace

int RunReportCommand(const std::string& logPath, const std::optional<std::string>& outPath) {
  // The log first: a log that cannot be read leaves no trace of a report at all.
  core::LogFileReader log;
  if (const auto problem = log.Open(logPath)) return ReportProblem(*problem);

  core::TlmReportWriter report;
  const std::string separator = LocaleDecimalSeparator();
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
