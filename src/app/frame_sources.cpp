#include "app/frame_sources.h"

#include <QApplication>

#include "app/frame_view.h"
#include "core/frame_table.h"
#include "core/log_file.h"
#include "core/tlm_report.h"
#include "core/tlm_report_writer.h"

namespace app {

namespace {

// The hourglass for as long as a load runs.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

QString ReadProblemText(const core::FileProblem& problem) {
  return QStringLiteral("%1 cannot be read: %2")
      .arg(QString::fromLocal8Bit(problem.Path), QString::fromLocal8Bit(problem.Reason));
}

// After a load that met more frame lines than the table holds, the status line says so.
QString FramesNotStoredText(const core::LoadTally& tally, const QString& source, int limit) {
  return QStringLiteral("%1 frame lines of %2 were not loaded: one load holds at most %3 frames.")
      .arg(tally.NotStored)
      .arg(source)
      .arg(limit);
}

}  // namespace

void FrameSources::OpenLogFile(const QString& path) {
  const std::string localPath = path.toLocal8Bit().toStdString();
  core::LogFileReader log;
  if (const auto readProblem = log.Open(localPath)) {
    emit problem(QStringLiteral("Open Text File"), ReadProblemText(*readProblem));
    return;
  }
  frames_.SetLogPath(localPath);
  emit logOpened(path);
  LoadLogFile(localPath, log);
}

void FrameSources::LoadLogFile(const std::string& path, core::LogFileReader& log) {
  // A report that cannot be written is said once: in the status line when the report would be
  // the log itself (a refusal, not a fault); otherwise the status line says the report was not
  // written and a problem names what failed (the report, or the folder it was to be made in).
  const auto reportProblem = [this](const core::FileProblem& failure,
                                    const std::string& reportPath) {
    const QString failedPath = QString::fromLocal8Bit(failure.Path);
    const QString reason = QString::fromLocal8Bit(failure.Reason);
    if (failure.Kind == core::ProblemKind::IsTheLog) {
      emit statusChanged(failedPath + QLatin1Char(' ') + reason);
      return;
    }
    emit statusChanged(
        QStringLiteral("The report %1 was not written").arg(QString::fromLocal8Bit(reportPath)));
    // A temporary file that cannot be made names its folder: both are said.
    const QString what =
        failure.Path == reportPath ? reason : failedPath + QStringLiteral(": ") + reason;
    emit problem(QStringLiteral("Write TLM File"),
                 QStringLiteral("The report %1 cannot be written: %2")
                     .arg(QString::fromLocal8Bit(reportPath), what));
  };
  std::optional<core::TlmReportWriter> report;
  if (writeReport_) {
    report.emplace();
    if (const auto failure = report->Begin(path, LocaleDecimalSeparator())) {
      reportProblem(*failure, report->Path());
      report.reset();
    }
  }
  std::optional<core::FileProblem> readProblem;
  core::LoadTally tally;
  {
    WaitCursor hourglass;
    emit loadingFile(QString::fromLocal8Bit(path));
    // The report gets every stored frame's line whole, streamed; the table keeps its start.
    core::FrameTableLoader loader(frames_, report ? &*report : nullptr);
    readProblem = log.ScanInto(loader);
    tally = loader.Tally();
    if (report) {
      if (const auto failure = report->Finish()) {
        reportProblem(*failure, report->Path());
      } else if (report->FramesWritten() > 0) {
        emit statusChanged(
            QString::fromLocal8Bit(core::FramesSavedText(report->FramesWritten(), report->Path())));
      }
    }
    emit loaded();
  }
  if (tally.NotStored > 0) {
    emit statusChanged(FramesNotStoredText(tally, QString::fromLocal8Bit(path), frames_.Limit()));
  }
  if (readProblem) emit problem(QStringLiteral("Open Text File"), ReadProblemText(*readProblem));
}

void FrameSources::LoadPastedText(const QString& text) {
  WaitCursor hourglass;
  // The box ends its lines in "\n", a line end like any other.
  const core::LoadTally tally = frames_.LoadPastedText(text.toLocal8Bit().toStdString());
  emit loaded();
  if (tally.NotStored > 0) {
    emit statusChanged(
        FramesNotStoredText(tally, QStringLiteral("the paste box"), frames_.Limit()));
  }
}

}  // namespace app
