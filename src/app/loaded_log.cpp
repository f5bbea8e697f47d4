#include "app/loaded_log.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <utility>

#include "app/archive_following.h"
#include "app/load_report.h"
#include "app/load_texts.h"
#include "app/local_names.h"
#include "app/log_following.h"
#include "app/log_reader_thread.h"
#include "archive/archive_file.h"
#include "core/log_file.h"
#include "core/log_follow.h"
#include "core/log_text_decoder.h"
#include "core/tlm_report_writer.h"

namespace app {

LoadedLog::LoadedLog()
    : reader_(std::make_unique<LogReaderThread>()),
      following_(std::make_unique<LogFollowing>(frames_, settingsFile_)),
      archiveFollowing_(std::make_unique<ArchiveFollowing>(frames_, settingsFile_)) {
  connect(reader_.get(), &LogReaderThread::progress, this, &LoadedLog::loadProgress);
  connect(reader_.get(), &LogReaderThread::finished, this,
          [this](const std::shared_ptr<LogLoad>& load) { FinishLoad(*load); });
  const auto grew = [this](int before) {
    emit grown(before);
    emit framesChanged({.kind = FramesChange::Kind::Grown, .before = before});
  };
  connect(following_.get(), &LogFollowing::framesAdded, this, grew);
  connect(following_.get(), &LogFollowing::statusChanged, this, &LoadedLog::statusChanged);
  connect(following_.get(), &LogFollowing::logChanged, this, &LoadedLog::logChanged);
  connect(archiveFollowing_.get(), &ArchiveFollowing::framesAdded, this, grew);
  connect(archiveFollowing_.get(), &ArchiveFollowing::statusChanged, this,
          &LoadedLog::statusChanged);
  connect(archiveFollowing_.get(), &ArchiveFollowing::logChanged, this, &LoadedLog::logChanged);
  connect(following_.get(), &LogFollowing::reloadNeeded, this, [this](const QString& reason) {
    reloadReason_ = reason;
    Load(frames_.LogPath(), true);
  });
}

LoadedLog::~LoadedLog() {
  reader_->Abandon();
  if (loading_) QApplication::restoreOverrideCursor();
}

void LoadedLog::SetFrameLimit(int limit, const QString& settingsFile) {
  frames_.SetLimit(limit);
  settingsFile_ = settingsFile;
}

void LoadedLog::SetLimits(const core::LimitTable& limits) {
  limits_ = limits;
  limitsRefusal_.clear();
  emit limitsChanged();
}

void LoadedLog::RefuseLimits(const QString& reason) {
  limits_ = {};
  limitsRefusal_ = reason;
  emit limitsRefused(reason);
}

void LoadedLog::OpenLogFile(const std::string& localPath) { Load(localPath, false); }

void LoadedLog::ReloadLog() {
  if (frames_.LogPath().empty()) return;
  Load(frames_.LogPath(), true);
}

void LoadedLog::CancelLoad() {
  if (!loading_) return;
  // The worker may have read the whole log already, its result on its way to this thread: the
  // cancel still wins, so that a cancelled load never changes what is on show.
  cancelAsked_ = true;
  reader_->Cancel();
}

void LoadedLog::SetFollow(bool on) {
  if (on == follow_) return;
  follow_ = on;
  if (!on) {
    following_->Stop();
    archiveFollowing_->Stop();
  } else if (!frames_.LogPath().empty()) {
    Load(frames_.LogPath(), true);  // read anew, the way a followed log is read
  }
}

void LoadedLog::Load(const std::string& localPath, bool again) {
  const std::string path = localPath;  // it may be the table's own, which the load replaces
  // A log followed, or the one read again, is read anew from its start.
  following_->Stop();
  archiveFollowing_->Stop();
  DropLoad();
  auto load = std::make_unique<LogLoad>();
  std::optional<core::FileProblem> openProblem;
  // A mission archive, told by its header, is read frame by frame in archive order; a SQLite file
  // that is no archive of ours is refused by the archive reader, naming it.
  const bool isArchive = archive::LooksLikeSQLite(path);
  std::int64_t size = 0;  // bytes of a log, the highest frame id of an archive
  if (isArchive) {
    load->archive = std::make_unique<archive::ArchiveReader>();
    openProblem = load->archive->Open(path);
    if (!openProblem) openProblem = load->archive->HighestFrameId(size);
  } else if (follow_) {
    load->follower = std::make_unique<core::LogFollower>();
    openProblem = load->follower->Open(path);
  } else {
    load->reader = std::make_unique<core::LogFileReader>();
    openProblem = load->reader->Open(path);
  }
  if (openProblem) {
    reloadReason_.clear();
    emit problem(QStringLiteral("Open Text File"), ReadProblemText(*openProblem));
    return;
  }
  if (!isArchive) size = static_cast<std::int64_t>(load->SizeAtOpen());
  ReportSaid said;
  if (writeReport_ && isArchive) {
    said.status = QStringLiteral("%1 is an archive: no report is written").arg(ShownName(path));
  } else if (writeReport_) {
    load->report = BeginLoadReport(path, said);
  }
  reportStatus_ = said.status;
  if (!said.problem.isEmpty()) emit problem(QStringLiteral("Write TLM File"), said.problem);

  // Read into a table of its own, so that a cancel leaves the one on show as it was.
  load->frames = core::FrameTable(frames_.Limit());
  load->frames.SetLogPath(path);
  loading_ = true;
  cancelAsked_ = false;
  again_ = again;
  shownLoadPath_ = ShownName(path);
  // The busy pointer (the arrow with a clock: the window still answers) while the load runs.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  emit loadStarted(shownLoadPath_, static_cast<qint64>(size));
  reader_->Start(std::move(load));
}

// A load under way gives way to a new one: it is stopped and forgotten, the table untouched.
void LoadedLog::DropLoad() {
  if (!loading_) return;
  reader_->Abandon();
  EndLoading();
  emit loadEnded();
}

void LoadedLog::EndLoading() {
  loading_ = false;
  QApplication::restoreOverrideCursor();
}

void LoadedLog::FinishLoad(LogLoad& load) {
  EndLoading();
  if (load.cancelled || cancelAsked_) {
    // The unfinished report goes with the load, leaving no file.
    reloadReason_.clear();
    emit statusChanged(QStringLiteral("%1 was not loaded: cancelled").arg(shownLoadPath_));
    emit cancelled();
    emit loadEnded();
    return;
  }
  frames_ = std::move(load.frames);
  emit logOpened(QFile::decodeName(QByteArray::fromStdString(frames_.LogPath())));
  ReportSaid said{.status = reportStatus_, .problem = {}};
  std::unique_ptr<core::TlmReportWriter> report =
      EndLoadReport(std::move(load.report), load.readProblem.has_value(), follow_, said);
  if (!said.problem.isEmpty()) emit problem(QStringLiteral("Write TLM File"), said.problem);
  SayLoaded(again_);
  QStringList status;
  if (!reloadReason_.isEmpty()) status << std::exchange(reloadReason_, QString());
  if (!said.status.isEmpty()) status << said.status;
  if (load.tally.NotStored > 0) {
    status << FramesNotStoredText(load.tally.NotStored, shownLoadPath_, frames_.Limit(),
                                  settingsFile_);
  } else if (frames_.Count() == 0) {
    QString noFrameLine = QStringLiteral("No frame line in %1").arg(shownLoadPath_);
    if (!load.archive && load.LooksLikeUtf16WithoutMark()) {
      noFrameLine += QStringLiteral(": ") +
                     QString::fromLatin1(core::Utf16WithoutMarkHint.data(),
                                         static_cast<qsizetype>(core::Utf16WithoutMarkHint.size()));
    }
    status << noFrameLine;
  }
  emit statusChanged(status.join(QStringLiteral("; ")));
  if (load.readProblem) {
    emit problem(QStringLiteral("Open Text File"), ReadProblemText(*load.readProblem));
  } else if (follow_ && load.archive) {
    archiveFollowing_->Start(std::move(load.archive), load.lastArchiveId, load.tally.NotStored);
  } else if (follow_) {
    following_->Start(std::move(load.follower), std::move(report), load.tally.NotStored);
  }
  emit loadEnded();
}

// A load put its table in place: loaded, or cleared without a frame, then framesChanged.
void LoadedLog::SayLoaded(bool again) {
  using Kind = FramesChange::Kind;
  if (frames_.Count() > 0) {
    emit loaded(again);
    emit framesChanged({.kind = again ? Kind::LoadedAgain : Kind::Loaded, .before = 0});
  } else {
    emit cleared();
    emit framesChanged({.kind = Kind::Cleared, .before = 0});
  }
}

void LoadedLog::LoadPastedText(const QString& text) {
  following_->Stop();  // the table holds the pasted frames now, not the log's
  archiveFollowing_->Stop();
  DropLoad();
  // The box ends its lines in "\n", a line end like any other.
  const core::LoadTally tally = frames_.LoadPastedText(text.toLocal8Bit().toStdString());
  SayLoaded(false);
  if (tally.NotStored > 0) {
    emit statusChanged(FramesNotStoredText(tally.NotStored, QStringLiteral("the paste box"),
                                           frames_.Limit(), settingsFile_));
  }
}

}  // namespace app
