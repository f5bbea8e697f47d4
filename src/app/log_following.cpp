#include "app/log_following.h"

#include <QFile>
#include <QStringList>
#include <chrono>
#include <optional>
#include <utility>

#include "app/frame_view.h"
#include "app/load_texts.h"
#include "app/local_names.h"
#include "core/frame_table.h"
#include "core/log_follow.h"
#include "core/tlm_report.h"
#include "core/tlm_report_writer.h"

namespace app {

namespace {

// How often a followed log is looked at, whatever the system reports.
constexpr std::chrono::milliseconds LogPollInterval{1000};
// How long after a change the system reports the log is read.
constexpr std::chrono::milliseconds LogChangeDelay{100};

}  // namespace

LogFollowing::LogFollowing(core::FrameTable& frames, const QString& settingsFile)
    : frames_(frames), settingsFile_(settingsFile) {
  // A change the system reports is read a moment later, so that a burst of writes is read at
  // once; the poll also finds what the watch misses (network and some removable file systems).
  pollTimer_.setInterval(LogPollInterval);
  soonTimer_.setSingleShot(true);
  soonTimer_.setInterval(LogChangeDelay);
  connect(&pollTimer_, &QTimer::timeout, this, &LogFollowing::PollLog);
  connect(&soonTimer_, &QTimer::timeout, this, &LogFollowing::PollLog);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    if (!soonTimer_.isActive()) soonTimer_.start();
  });
}

LogFollowing::~LogFollowing() { Stop(); }

void LogFollowing::Start(std::unique_ptr<core::LogFollower> follower,
                         std::unique_ptr<core::TlmReportWriter> report, std::int64_t notStored) {
  Stop();
  follower_ = std::move(follower);
  followedReport_ = std::move(report);
  if (followedReport_) {
    // A log replaced by a link to its own report would feed the report into itself.
    if (const auto identity = core::IdentityOfPath(followedReport_->Path())) {
      follower_->Refuse(*identity, "the report " + followedReport_->Path());
    }
  }
  notStoredWhileFollowing_ = notStored;
  const QString path = QFile::decodeName(QByteArray::fromStdString(frames_.LogPath()));
  watcher_.addPath(path);
  pollTimer_.start();
}

void LogFollowing::Stop() {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  pollTimer_.stop();
  soonTimer_.stop();
  follower_.reset();
  if (followedReport_) followedReport_->Finish();  // it is in place already: this closes it
  followedReport_.reset();
}

void LogFollowing::PollLog() {
  if (!follower_) return;
  const std::string path = frames_.LogPath();
  const QString shownPath = ShownName(path);
  // A file written anew keeps no watch on some systems: the watch is put back.
  if (watcher_.files().isEmpty())
    watcher_.addPath(QFile::decodeName(QByteArray::fromStdString(path)));
  const int before = frames_.Count();
  core::LoadTally tally;
  core::LogFollower::Step step;
  {
    // The report gets the blocks of the frames stored, whole blocks in one write after each
    // block read; a line longer than a block streams as it is read.
    core::TlmFrameFormatter blocks(LocaleDecimalSeparator());
    core::FrameTableLoader appender(frames_, followedReport_ ? &blocks : nullptr, follower_.get(),
                                    core::LoadStart::Appending);
    const auto passOn = [this, &blocks](std::uint64_t) {
      if (followedReport_) followedReport_->AddFormatted(blocks);
      return true;
    };
    step = follower_->Look(appender, passOn);
    passOn(0);
    if (followedReport_) followedReport_->Flush();
    tally = appender.Tally();
  }
  if (tally.Stored > 0) emit framesAdded(before);
  const auto eventText = [&shownPath](core::FollowEvent event) {
    return shownPath + QLatin1Char(' ') + QString::fromLatin1(core::FollowEventText(event));
  };
  if (step.Result == core::LogFollower::Outcome::Event) {
    // The frames stay on show while the log is gone; any new text is loaded again whole.
    if (step.Event == core::FollowEvent::Gone) {
      emit logChanged(eventText(step.Event));
    } else {
      emit reloadNeeded(eventText(step.Event));
    }
    return;
  }
  const std::optional<core::FileProblem>& readProblem = step.Problem;
  if (tally.Stored == 0 && tally.NotStored == 0 && !readProblem) return;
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
    status << FramesNotStoredText(notStoredWhileFollowing_, shownPath, frames_.Limit(),
                                  settingsFile_);
  }
  if (readProblem) {
    // Said in the status line, once: the following ends here, its frames staying (a read
    // error, or a log that became its own report).
    status << ReadProblemText(*readProblem) + QStringLiteral("; no longer followed");
    Stop();
    emit logChanged(status.join(QStringLiteral("; ")));
    return;
  }
  emit statusChanged(status.join(QStringLiteral("; ")));
}

}  // namespace app
