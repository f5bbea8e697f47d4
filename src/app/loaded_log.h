#pragma once

// The loaded log: the window's one model of what is loaded. It owns the frame table, the limits
// and the state of the load, runs the loads (a log file on a worker thread, the paste box at
// once) and the following of a log, and says through signals what changed. The views subscribe
// to the signals they draw from; none is told by hand.
//
//   connect(&log, &LoadedLog::framesChanged, view, [&] { view->Draw(log.Frames()); });

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "core/channel_limits.h"
#include "core/frame_table.h"

namespace app {

class ArchiveFollowing;
class LogFollowing;
class LogReaderThread;
struct LogLoad;

// How the frame table on show changed, for views that draw it whole (LoadedLog::framesChanged).
struct FramesChange {
  enum class Kind : std::uint8_t {
    Loaded,       // a load put new frames in place
    LoadedAgain,  // a load read the log on show again: views keep where the user was
    Grown,        // a followed log grew: frames `before` + 1 to the count are new
    Cleared,      // a load found no frame: the table is empty
  };
  Kind kind = Kind::Loaded;
  int before = 0;  // the frames there were before, for Grown
};

class LoadedLog : public QObject {
  Q_OBJECT

 public:
  LoadedLog();
  ~LoadedLog() override;

  // The frames of the last load that ended; changed only on this object's thread, by a load that
  // ended whole (swapped in at once) or by the following of the log (appended).
  const core::FrameTable& Frames() const { return frames_; }
  // The limits the readings are judged by; none until SetLimits.
  const core::LimitTable& Limits() const { return limits_; }
  // Why the last limits file was refused, whole; empty while none was.
  const QString& LimitsRefusal() const { return limitsRefusal_; }
  // A log file is being read.
  bool Loading() const { return loading_; }
  // The log file is followed (SetFollow).
  bool Following() const { return follow_; }

  // The frames one load holds at most (core::FrameTable::SetLimit); the settings file that sets
  // it (MAX_FRAMES), named when a load meets more frame lines than that.
  void SetFrameLimit(int limit, const QString& settingsFile);
  // New limits: limitsChanged. A refusal: no limits any more, and limitsRefused with `reason`.
  void SetLimits(const core::LimitTable& limits);
  void RefuseLimits(const QString& reason);

  // While on (as at start), a log load writes its TLM report beside the log.
  void SetWriteReport(bool on) { writeReport_ = on; }

  // Opens the log file at `localPath` (bytes, as the system names it) and starts loading every
  // frame line of it on a worker thread; a load under way is dropped first. A file that cannot be
  // opened, or is not a regular file (a FIFO, a device: the open never waits on them), is reported
  // (problem, naming the path and the reason) and nothing changes. Otherwise loadStarted, then
  // loadProgress now and then, while the window stays responsive and may CancelLoad. A cancelled
  // load changes nothing at all (the frame table, its log path, no report), says "LOG was not
  // loaded: cancelled" and ends with cancelled. A finished one replaces the frame table whole,
  // whose log path it becomes, sends logOpened, then loaded (cleared when it found no frame), then
  // one statusChanged that says, joined by "; ", how the report went (see load_report.h), how many
  // frame lines the table could not hold and where its limit is set, or "No frame line in LOG"
  // (empty when there is nothing to say). A log that could not be read to its end (a read error, a
  // file that became shorter) is a problem after that, what was read staying on show, and its
  // report is not written. Every load ends with loadEnded, however it ended.
  void OpenLogFile(const std::string& localPath);
  // Loads the log file on show again (OpenLogFile); loaded then says `again`, so that the views
  // keep where the user was.
  void ReloadLog();
  // Stops the log load under way after the block in hand; see OpenLogFile.
  void CancelLoad();

  // Turns following the log on or off (off at start): see LogFollowing. While on, a log is loaded
  // as a followed log (a last line without its line end is not a frame yet, and the report, once
  // put in place, stays open) and then followed; turning it on loads the log again, turning it off
  // stops the following, the frames staying.
  void SetFollow(bool on);

  // Decodes `text`, the whole paste box, into the frame table at once: its lines are the box's
  // lines; the log path stays and no report is written; a followed log is followed no more, and a
  // log load under way is dropped. Ends with loaded (cleared without a frame).
  void LoadPastedText(const QString& text);

 signals:
  // A log of `size` bytes (0 for one of unknown size) is being read; `path` as messages show it.
  void loadStarted(const QString& path, qint64 size);
  // `bytesRead` bytes of the log are read.
  void loadProgress(qint64 bytesRead);
  // A new log, `path` as Qt names files (QFile::decodeName), replaces the last one.
  void logOpened(const QString& path);
  // A load ended with frames in the table; `again` when it read the same log again (Reload).
  void loaded(bool again);
  // A load ended without a frame: the table is empty.
  void cleared();
  // The log load was cancelled: nothing changed.
  void cancelled();
  // A log load ended, whichever way (after loaded, cleared or cancelled, and the status), or was
  // dropped for a new load.
  void loadEnded();
  // A followed log grew: frames `before` + 1 to the table's count are new.
  void grown(int before);
  // The frame table on show changed, whichever way: sent right after each loaded, cleared and
  // grown, so that a view drawing the whole table needs only this one.
  void framesChanged(app::FramesChange change);
  // The limits changed (Limits()), or a limits file was refused: there are none, for `reason`.
  void limitsChanged();
  void limitsRefused(const QString& reason);
  // The followed log changed on disk in a way that is said: it is gone, or could not be read.
  void logChanged(const QString& text);
  // A new text for the status line.
  void statusChanged(const QString& text);
  // A failure to show in a message box, titled after the command it spoiled.
  void problem(const QString& title, const QString& text);

 private:
  void Load(const std::string& localPath, bool again);
  void FinishLoad(LogLoad& load);
  void DropLoad();
  void EndLoading();
  void SayLoaded(bool again);

  core::FrameTable frames_;
  core::LimitTable limits_{};
  QString limitsRefusal_;
  QString settingsFile_;
  bool writeReport_ = true;
  bool follow_ = false;
  bool loading_ = false;
  bool cancelAsked_ = false;  // CancelLoad was called for the load under way
  bool again_ = false;        // the load under way reads the log on show again
  QString shownLoadPath_;     // the log the load under way reads, as messages show it
  QString reportStatus_;      // what the report's start had to say, for the status line
  QString reloadReason_;      // why the log is loaded again, for the status line
  std::unique_ptr<LogReaderThread> reader_;
  std::unique_ptr<LogFollowing> following_;
  std::unique_ptr<ArchiveFollowing> archiveFollowing_;
};

}  // namespace app
