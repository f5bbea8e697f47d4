#pragma once

// The report a log load writes beside the log while "Write TLM File" is on: begun before the
// reading, fed by it, and finished (or, for a followed log, put in place) when it ends. What
// became of it is said in the status line, and a failure also in a message box.

#include <QString>
#include <memory>
#include <string>

namespace core {
class TlmReportWriter;
}  // namespace core

namespace app {

// What a report step has to say.
struct ReportSaid {
  // For the status line: "N frames saved to REPORT", "The report REPORT was not written", the
  // refusal of a report that would be the log itself, or empty.
  QString status;
  // For a message box titled "Write TLM File"; empty unless something failed.
  QString problem;
};

// Begins the report of the log at `localPath`; nothing, and `said` filled, when it cannot be made.
std::unique_ptr<core::TlmReportWriter> BeginLoadReport(const std::string& localPath,
                                                       ReportSaid& said);

// Ends `report` after its log was read: a report of a log that could not be read to its end
// (`readFailed`) would pass for the whole and is dropped; otherwise it is finished, or put in place
// and given back to grow with a `followed` log. `said` tells how it went.
std::unique_ptr<core::TlmReportWriter> EndLoadReport(std::unique_ptr<core::TlmReportWriter> report,
                                                     bool readFailed, bool followed,
                                                     ReportSaid& said);

}  // namespace app
