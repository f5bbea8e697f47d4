#include "app/frame_sources.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <optional>

#include "app/frame_view.h"
#include "app/local_names.h"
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

// "<path> cannot be read: <the system's reason>", or "<path> <reason>" for a problem whose reason
// says what the path is or did ("is not a regular file").
QString ReadProblemText(const core::FileProblem& problem) {
  const QString path = ShownName(problem.Path);
  const QString reason = QString::fromLocal8Bit(problem.Reason);
  if (problem.Kind == core::ProblemKind::System) {
    return QStringLiteral("%1 cannot be read: %2").arg(path, reason);
  }
  return QStringLiteral("%1 %2").arg(path, reason);
}

}  // namespace

// After a load that met more frame lines than the table holds, the status line says so, and where
// the limit is set.
QString FrameSources::FramesNotStoredText(std::int64_t notStored, const QString& source) const {
  const bool one = notStored == 1;
  return QStringLiteral(
             "%1 %2 of %3 %4 not loaded: one load holds at most %5 frames. MAX_FRAMES=N in %6 "
             "sets the limit (0 for none).")
      .arg(QString::number(notStored),
           one ? QStringLiteral("frame line") : QStringLiteral("frame lines"), source,
           one ? QStringLiteral("was") : QStringLiteral("were"), QString::number(frames_.Limit()),
           limitSettingsFile_);
}

void FrameSources::OpenLogFile(const std::string& localPath) {
  core::LogFileReader log;
  if (const auto readProblem = log.Open(localPath)) {
    emit problem(QStringLiteral("Open Text File"), ReadProblemText(*readProblem));
    return;
  }
  const QString shownPath = ShownName(localPath);
  // A report that cannot be written is said once: the refusal of a report that would be the log
  // itself in the status line alone (a refusal, not a fault); any other failure there too, and as
  // a problem naming what failed (the report, or the folder it was to be made in).
  QString reportStatus;
  const auto reportProblem = [this, &reportStatus](const core::FileProblem& failure,
                                                   const std::string& reportPath) {
    const QString reason = QString::fromLocal8Bit(failure.Reason);
    if (failure.Kind == core::ProblemKind::IsTheLog) {
      reportStatus = ShownName(failure.Path) + QLatin1Char(' ') + reason;
      return;
    }
    reportStatus = QStringLiteral("The report %1 was not written").arg(ShownName(reportPath));
    emit problem(QStringLiteral("Write TLM File"),
                 QStringLiteral("The report %1 cannot be written: %2")
                     .arg(ShownName(reportPath), ShownReason(failure, reportPath)));
  };
  std::optional<core::TlmReportWriter> report;
  if (writeReport_) {
    report.emplace();
    if (const auto failure = report->Begin(localPath, LocaleDecimalSeparator())) {
      reportProblem(*failure, report->Path());
      report.reset();
    }
  }

  // Read into a table of its own, so that a cancel leaves the one on show as it was.
  core::FrameTable fresh(frames_.Limit());
  fresh.SetLogPath(localPath);
  std::optional<core::FileProblem> readProblem;
  core::LoadTally tally;
  {
    WaitCursor hourglass;
    cancelled_ = false;
    emit loadingFile(shownPath, static_cast<qint64>(log.SizeAtOpen()));
    // The report gets every stored frame's line whole, streamed; the table keeps its place.
    core::FrameTableLoader loader(fresh, report ? &*report : nullptr, &log);
    readProblem = log.ScanInto(loader, [this](std::uint64_t bytesRead) {
      emit loadProgress(static_cast<qint64>(bytesRead));
      return !cancelled_;
    });
    if (cancelled_) {
      // The unfinished report goes with `report`, leaving no file.
      emit statusChanged(QStringLiteral("%1 was not loaded: cancelled").arg(shownPath));
      emit loadCancelled();
      return;
    }
    tally = loader.Tally();
    frames_ = std::move(fresh);
    emit logOpened(QFile::decodeName(QByteArray::fromStdString(localPath)));
    if (report && readProblem) {
      // A report of part of the log would pass for the whole: it is not written.
      reportStatus = QStringLiteral("The report %1 was not written").arg(ShownName(report->Path()));
      report.reset();
    } else if (report) {
      if (const auto failure = report->Finish()) {
        reportProblem(*failure, report->Path());
      } else if (report->FramesWritten() > 0) {
        reportStatus =
            QString::fromLocal8Bit(core::FramesSavedText(report->FramesWritten(), report->Path()));
      }
    }
    emit loaded();
  }
  QStringList status;
  if (!reportStatus.isEmpty()) status << reportStatus;
  if (tally.NotStored > 0) {
    status << FramesNotStoredText(tally.NotStored, shownPath);
  } else if (frames_.Count() == 0) {
    status << QStringLiteral("No frame line in %1").arg(shownPath);
  }
  emit statusChanged(status.join(QStringLiteral("; ")));
  if (readProblem) emit problem(QStringLiteral("Open Text File"), ReadProblemText(*readProblem));
}

void FrameSources::LoadPastedText(const QString& text) {
  WaitCursor hourglass;
  // The box ends its lines in "\n", a line end like any other.
  const core::LoadTally tally = frames_.LoadPastedText(text.toLocal8Bit().toStdString());
  emit loaded();
  if (tally.NotStored > 0) {
    emit statusChanged(FramesNotStoredText(tally.NotStored, QStringLiteral("the paste box")));
  }
}

}  // namespace app
