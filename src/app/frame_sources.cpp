#include "app/frame_sources.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "app/frame_view.h"
#include "app/local_names.h"
#include "core/frame_table.h"
#include "core/log_file.h"
#include "core/log_follow.h"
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

// How often a followed log is looked at, whatever the system reports.
constexpr std::chrono::milliseconds PollInterval{1000};
// How long after a change the system reports the log is read.
constexpr std::chrono::milliseconds ChangeDelay{100};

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
  // A log followed, or the one read again, is read anew from its start.
  StopFollowing();
  core::LogFileReader log;
  auto follower = std::make_unique<core::LogFollower>();
  const auto openProblem = follow_ ? follower->Open(localPath) : log.Open(localPath);
  if (openProblem) {
    emit problem(QStringLiteral("Open Text File"), ReadProblemText(*openProblem));
    return;
  }
  const core::LogFileReader& reader = follow_ ? follower->Reader() : log;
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
  std::unique_ptr<core::TlmReportWriter> report;
  if (writeReport_) {
    report = std::make_unique<core::TlmReportWriter>();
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
    emit loadingFile(shownPath, static_cast<qint64>(reader.SizeAtOpen()));
    // The report gets every stored frame's line whole, streamed; the table keeps its place.
    core::FrameTableLoader loader(fresh, report.get(), &reader);
    const auto onBlock = [this](std::uint64_t bytesRead) {
      emit loadProgress(static_cast<qint64>(bytesRead));
      return !cancelled_;
    };
    readProblem = follow_ ? follower->ReadNew(loader, onBlock) : log.ScanInto(loader, onBlock);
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
      // A followed log's report is put in place and grows with the log.
      if (const auto failure = follow_ ? report->PutInPlace() : report->Finish()) {
        reportProblem(*failure, report->Path());
        report.reset();
      } else if (report->FramesWritten() > 0) {
        reportStatus =
            QString::fromLocal8Bit(core::FramesSavedText(report->FramesWritten(), report->Path()));
      }
    }
    emit loaded();
  }
  QStringList status;
  if (!reloadReason_.isEmpty()) status << std::exchange(reloadReason_, QString());
  if (!reportStatus.isEmpty()) status << reportStatus;
  if (tally.NotStored > 0) {
    status << FramesNotStoredText(tally.NotStored, shownPath);
  } else if (frames_.Count() == 0) {
    QString noFrameLine = QStringLiteral("No frame line in %1").arg(shownPath);
    if (reader.LooksLikeUtf16WithoutMark()) {
      noFrameLine += QStringLiteral(": ") +
                     QString::fromLatin1(core::Utf16WithoutMarkHint.data(),
                                         static_cast<qsizetype>(core::Utf16WithoutMarkHint.size()));
    }
    status << noFrameLine;
  }
  emit statusChanged(status.join(QStringLiteral("; ")));
  if (readProblem) {
    emit problem(QStringLiteral("Open Text File"), ReadProblemText(*readProblem));
  } else if (follow_) {
    StartFollowing(std::move(follower), std::move(report), tally.NotStored);
  }
}

void FrameSources::SetFollow(bool on) {
  if (on == follow_) return;
  follow_ = on;
  if (!on) {
    StopFollowing();
  } else if (!frames_.LogPath().empty()) {
    OpenLogFile(frames_.LogPath());  // read anew, the way a followed log is read
  }
}

FrameSources::FrameSources(core::FrameTable& frames) : frames_(frames) {
  // A change the system reports is read a moment later, so that a burst of writes is read at
  // once; the poll also finds what the watch misses (network and some removable file systems).
  pollTimer_.setInterval(PollInterval);
  soonTimer_.setSingleShot(true);
  soonTimer_.setInterval(ChangeDelay);
  connect(&pollTimer_, &QTimer::timeout, this, &FrameSources::PollLog);
  connect(&soonTimer_, &QTimer::timeout, this, &FrameSources::PollLog);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    if (!soonTimer_.isActive()) soonTimer_.start();
  });
}

FrameSources::~FrameSources() = default;

void FrameSources::StartFollowing(std::unique_ptr<core::LogFollower> follower,
                                  std::unique_ptr<core::TlmReportWriter> report,
                                  std::int64_t notStored) {
  follower_ = std::move(follower);
  followedReport_ = std::move(report);
  logGone_ = false;
  notStoredWhileFollowing_ = notStored;
  const QString path = QFile::decodeName(QByteArray::fromStdString(frames_.LogPath()));
  watcher_.addPath(path);
  pollTimer_.start();
}

void FrameSources::StopFollowing() {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  pollTimer_.stop();
  soonTimer_.stop();
  follower_.reset();
  if (followedReport_) followedReport_->Finish();  // it is in place already: this closes it
  followedReport_.reset();
}

void FrameSources::PollLog() {
  if (!follower_) return;
  const std::string& path = frames_.LogPath();
  const QString shownPath = ShownName(path);
  switch (follower_->CheckFile()) {
    case core::LogFileReader::Change::Gone:
      // The frames stay on show; the log is looked for again at every poll.
      if (!logGone_)
        emit statusChanged(QStringLiteral("%1 is gone; its frames stay").arg(shownPath));
      logGone_ = true;
      return;
    case core::LogFileReader::Change::Truncated:
      reloadReason_ = QStringLiteral("%1 was written anew: loaded again").arg(shownPath);
      OpenLogFile(std::string(path));
      return;
    case core::LogFileReader::Change::Replaced:
      reloadReason_ = logGone_ ? QStringLiteral("%1 is back: loaded again").arg(shownPath)
                               : QStringLiteral("%1 was replaced: loaded again").arg(shownPath);
      OpenLogFile(std::string(path));
      return;
    case core::LogFileReader::Change::None:
      break;
  }
  // A file written anew keeps no watch on some systems: the watch is put back.
  if (watcher_.files().isEmpty())
    watcher_.addPath(QFile::decodeName(QByteArray::fromStdString(path)));
  const int before = frames_.Count();
  core::LoadTally tally;
  std::optional<core::FileProblem> readProblem;
  {
    // The report gets the blocks of the frames stored, in one write after the reading.
    core::TlmFrameFormatter blocks(LocaleDecimalSeparator());
    core::FrameTableLoader appender(frames_, followedReport_ ? &blocks : nullptr,
                                    &follower_->Reader(), core::LoadStart::Appending);
    readProblem = follower_->ReadNew(appender);
    tally = appender.Tally();
    if (followedReport_) {
      followedReport_->AddFormatted(blocks);
      followedReport_->Flush();
    }
  }
  if (tally.Stored == 0 && tally.NotStored == 0 && !readProblem) return;
  if (tally.Stored > 0) emit framesAdded(before);
  QStringList status;
  if (followedReport_ && followedReport_->Failed()) {
    status << QStringLiteral("The report %1 stopped growing: %2")
                  .arg(ShownName(followedReport_->Path()),
                       QString::fromLocal8Bit(followedReport_->Finish()->Reason));
    followedReport_.reset();
  } else if (followedReport_) {
    status << QString::fromLocal8Bit(
        core::FramesSavedText(followedReport_->FramesWritten(), followedReport_->Path()));
  }
  notStoredWhileFollowing_ += tally.NotStored;
  if (notStoredWhileFollowing_ > 0) {
    status << FramesNotStoredText(notStoredWhileFollowing_, shownPath);
  }
  if (readProblem) {
    // Said in the status line, once: the following ends here, its frames staying.
    status << ReadProblemText(*readProblem) + QStringLiteral("; no longer followed");
    StopFollowing();
  }
  emit statusChanged(status.join(QStringLiteral("; ")));
}

void FrameSources::LoadPastedText(const QString& text) {
  WaitCursor hourglass;
  StopFollowing();  // the table holds the pasted frames now, not the log's
  // The box ends its lines in "\n", a line end like any other.
  const core::LoadTally tally = frames_.LoadPastedText(text.toLocal8Bit().toStdString());
  emit loaded();
  if (tally.NotStored > 0) {
    emit statusChanged(FramesNotStoredText(tally.NotStored, QStringLiteral("the paste box")));
  }
}

}  // namespace app
