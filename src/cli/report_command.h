#pragma once

#include <optional>
#include <string>

namespace cli {

// Writes the TLM report of every frame line of the log at `logPath` to `outPath`, or beside the
// log (core::ReportPathFor) when there is none. Calculated values take the decimal separator of
// the user's locale (LC_ALL, LC_NUMERIC, LANG), "." when it has none. The log is read in blocks and
// each frame line written as it is read, so memory stays flat and there is no frame limit. The
// report is written beside its final path and renamed into place only when complete; a report
// path that names the log itself is refused, so the log is only ever read. A log without frames
// gives a report with the header alone. On success prints "<N> frames saved to <path>" on stdout;
// failures are printed to stderr as one line naming the path and the reason. Returns the process
// exit status: 0, or 1 on any failure.
int RunReportCommand(const std::string& logPath, const std::optional<std::string>& outPath);

}  // namespace cli
