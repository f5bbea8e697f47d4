#include "app/archive_following.h"

#include <QFile>
#include <QStringList>
#include <chrono>
#include <optional>
#include <utility>

#include "app/load_texts.h"
#include "app/local_names.h"
#include "archive/archive_reader.h"
#include "core/frame_table.h"

namespace app {

namespace {

// How often a followed archive is looked at, whatever the system reports.
constexpr std::chrono::milliseconds ArchivePollInterval{1000};
// How long after a change the system reports the archive is read: a commit touches the
// write-ahead log several times.
constexpr std::chrono::milliseconds ArchiveChangeDelay{100};

}  // namespace

ArchiveFollowing::ArchiveFollowing(core::FrameTable& frames, const QString& settingsFile)
    : frames_(frames), settingsFile_(settingsFile) {
  pollTimer_.setInterval(ArchivePollInterval);
  soonTimer_.setSingleShot(true);
  soonTimer_.setInterval(ArchiveChangeDelay);
  connect(&pollTimer_, &QTimer::timeout, this, &ArchiveFollowing::PollArchive);
  connect(&soonTimer_, &QTimer::timeout, this, &ArchiveFollowing::PollArchive);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    if (!soonTimer_.isActive()) soonTimer_.start();
  });
}

ArchiveFollowing::~ArchiveFollowing() { Stop(); }

void ArchiveFollowing::Start(std::unique_ptr<archive::ArchiveReader> reader, std::int64_t lastId,
                             std::int64_t notStored) {
  Stop();
  reader_ = std::move(reader);
  lastId_ = lastId;
  notStored_ = notStored;
  WatchFiles();
  pollTimer_.start();
}

void ArchiveFollowing::Stop() {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  pollTimer_.stop();
  soonTimer_.stop();
  reader_.reset();
}

// The archive and its write-ahead log, which an import in WAL mode writes first; the log comes
// and goes with the importing connections, so it is watched again whenever it is there.
void ArchiveFollowing::WatchFiles() {
  const QString path = QFile::decodeName(QByteArray::fromStdString(frames_.LogPath()));
  const QStringList watched = watcher_.files();
  for (const QString& file : {path, path + QStringLiteral("-wal")}) {
    if (!watched.contains(file) && QFile::exists(file)) watcher_.addPath(file);
  }
}

void ArchiveFollowing::PollArchive() {
  if (!reader_) return;
  WatchFiles();
  std::int64_t highest = 0;
  std::optional<core::FileProblem> problem = reader_->HighestFrameId(highest);
  if (!problem && highest <= lastId_) return;
  const int before = frames_.Count();
  core::LoadTally tally;
  if (!problem && !frames_.HasRoom()) {
    // A full table only counts the frames that came.
    problem = reader_->CountFramesAfter(lastId_, tally.NotStored, lastId_);
  } else if (!problem) {
    core::FrameTableLoader appender(frames_, nullptr, nullptr, core::LoadStart::Appending);
    problem = reader_->ReadFrameLines(lastId_, appender, [this](std::int64_t id) {
      lastId_ = id;
      return true;
    });
    tally = appender.Tally();
  }
  if (tally.Stored > 0) emit framesAdded(before);
  notStored_ += tally.NotStored;
  QStringList status;
  if (notStored_ > 0) {
    status << FramesNotStoredText(notStored_, ShownName(frames_.LogPath()), frames_.Limit(),
                                  settingsFile_);
  }
  if (problem) {
    // Said in the status line, once: the following ends here, its frames staying.
    status << ReadProblemText(*problem) + QStringLiteral("; no longer followed");
    Stop();
    emit logChanged(status.join(QStringLiteral("; ")));
    return;
  }
  if (!status.isEmpty()) emit statusChanged(status.join(QStringLiteral("; ")));
}

}  // namespace app
