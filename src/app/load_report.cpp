#include "app/load_report.h"

#include <optional>

#include "app/frame_view.h"
#include "app/local_names.h"
#include "core/file_problem.h"
#include "core/tlm_report.h"
#include "core/tlm_report_writer.h"

namespace app {

namespace {

// A report that cannot be written is said once: the refusal of a report that would be the log
// itself in the status line alone (a refusal, not a fault); any other failure there too, and as a
// problem naming what failed (the report, or the folder it was to be made in).
void SayFailure(const core::FileProblem& failure, const std::string& reportPath, ReportSaid& said) {
  const QString reason = QString::fromLocal8Bit(failure.Reason);
  if (failure.Kind == core::ProblemKind::IsTheLog) {
    said.status = ShownName(failure.Path) + QLatin1Char(' ') + reason;
    return;
  }
  said.status = QStringLiteral("The report %1 was not written").arg(ShownName(reportPath));
  said.problem = QStringLiteral("The report %1 cannot be written: %2")
                     .arg(ShownName(reportPath), ShownReason(failure, reportPath));
}

}  // namespace

std::unique_ptr<core::TlmReportWriter> BeginLoadReport(const std::string& localPath,
                                                       ReportSaid& said) {
  auto report = std::make_unique<core::TlmReportWriter>();
  if (const auto failure = report->Begin(localPath, LocaleDecimalSeparator())) {
    SayFailure(*failure, report->Path(), said);
    return nullptr;
  }
  return report;
}

std::unique_ptr<core::TlmReportWriter> EndLoadReport(std::unique_ptr<core::TlmReportWriter> report,
                                                     bool readFailed, bool followed,
                                                     ReportSaid& said) {
  if (!report) return nullptr;
  if (readFailed) {
    said.status = QStringLiteral("The report %1 was not written").arg(ShownName(report->Path()));
    return nullptr;  // the partial report goes with it, leaving no file
  }
  // A followed log's report is put in place and grows with the log.
  if (const auto failure = followed ? report->PutInPlace() : report->Finish()) {
    SayFailure(*failure, report->Path(), said);
    return nullptr;
  }
  if (report->FramesWritten() > 0) {
    said.status =
        QString::fromLocal8Bit(core::FramesSavedText(report->FramesWritten(), report->Path()));
  }
  if (!followed) return nullptr;
  return report;
}

}  // namespace app
