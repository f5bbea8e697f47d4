#pragma once

// The two sources of frame lines in the window, the log file and the paste box. They fill the
// window's frame table and say through signals what the window should show; they touch no widget.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

namespace core {
class FrameTable;
class LogFollower;
class TlmReportWriter;
}  // namespace core

namespace app {

class FrameSources : public QObject {
  Q_OBJECT

 public:
  // Loads into `frames`, which outlives this.
  explicit FrameSources(core::FrameTable& frames);
  ~FrameSources() override;

  // While on (as at start), a log load writes its TLM report beside the log.
  void SetWriteReport(bool on) { writeReport_ = on; }

  // The settings file whose MAX_FRAMES sets the frame table's limit, named when a load meets
  // more frame lines than the table holds.
  void SetLimitSettingsFile(const QString& path) { limitSettingsFile_ = path; }

  // Opens the log file at `localPath` (bytes, as the system names it) and loads every frame line
  // of it. A file that cannot be opened, or is not a regular file (a FIFO, a device: the open
  // never waits on them), is reported (problem, naming the path and the reason) and nothing
  // changes. Otherwise the log is read in blocks into a fresh table of the same limit, under the
  // hourglass: loadingFile, then loadProgress after every block, when the window may process
  // its events and call CancelLoad. A cancelled load changes nothing at all (the frame table, its
  // log path, no report), says "LOG was not loaded: cancelled" and ends with loadCancelled. A
  // finished one replaces the frame table, whose log path it becomes, sends logOpened and ends
  // with loaded, then one statusChanged that says, joined by
  // "; ", how the report went ("N frames saved to REPORT", "The report REPORT was not written",
  // or the refusal of a report that would be the log itself), how many frame lines the table
  // could not hold and where its limit is set, or "No frame line in LOG" (empty when there is
  // nothing to say). The table keeps each frame's place in the log rather than its line. While the
  // report is on, it gets every stored frame's line whole as it is read; a report that cannot be
  // written costs neither the log nor the load, and its failure is also a problem. A log that
  // could not be read to its end (a read error, a file that became shorter) is a problem after
  // loaded, what was read staying on show, and its report is not written.
  void OpenLogFile(const std::string& localPath);

  // Stops the log load under way after the block in hand; see OpenLogFile.
  void CancelLoad() { cancelled_ = true; }

  // Turns following the log on or off (off at start). While on, a log is loaded as a followed
  // log: a last line without its line end is not a frame yet, and the report, once put in place,
  // stays open. Then the log is watched (QFileSystemWatcher, and a look every second, which finds
  // what a watch misses on network file systems): the frames of the lines appended are decoded
  // and added to the frame table, in order, without reading again what was read, and framesAdded
  // is sent; their blocks are appended to the report in one write, so it holds whole blocks at
  // every moment; the status line counts the frames saved. A log written anew from its start or
  // replaced (rotated) is loaded again from its start, the status line saying so; a log that is
  // gone leaves the frames as they are and is said once in the status line, and looked for
  // again. A read error ends the following, said in the status line, never in a message box.
  // Turning it on loads the log again; turning it off stops the watching, the frames staying.
  void SetFollow(bool on);

  // Decodes `text`, the whole paste box, again into the frame table: its lines are the box's
  // lines; the log path stays and no report is written; a followed log is followed no more.
  // Ends with loaded.
  void LoadPastedText(const QString& text);

 signals:
  // A new log, `path` as Qt names files (QFile::decodeName), replaces the last one.
  void logOpened(const QString& path);
  // A log of `size` bytes (0 for one of unknown size) is being read; `path` as messages show it.
  void loadingFile(const QString& path, qint64 size);
  // `bytesRead` bytes of the log are read.
  void loadProgress(qint64 bytesRead);
  // The log load was cancelled: nothing changed.
  void loadCancelled();
  // A load has ended: the frame table holds what it found.
  void loaded();
  // A followed log grew: frames `before` + 1 to the table's count are new.
  void framesAdded(int before);
  // A new text for the status line.
  void statusChanged(const QString& text);
  // A failure to show in a message box, titled after the command it spoiled.
  void problem(const QString& title, const QString& text);

 private:
  QString FramesNotStoredText(std::int64_t notStored, const QString& source) const;
  void StartFollowing(std::unique_ptr<core::LogFollower> follower,
                      std::unique_ptr<core::TlmReportWriter> report, std::int64_t notStored);
  void StopFollowing();
  void PollLog();

  core::FrameTable& frames_;
  bool writeReport_ = true;
  bool cancelled_ = false;
  QString limitSettingsFile_;
  bool follow_ = false;
  std::unique_ptr<core::LogFollower> follower_;            // while a log is followed
  std::unique_ptr<core::TlmReportWriter> followedReport_;  // its report, in place, growing
  QFileSystemWatcher watcher_;
  QTimer pollTimer_;                          // a look at the followed log every second
  QTimer soonTimer_;                          // a look soon after the watch reported a change
  bool logGone_ = false;                      // the followed log's name names no file
  std::int64_t notStoredWhileFollowing_ = 0;  // frame lines the table had no room for
  QString reloadReason_;                      // why the log is loaded again, for the status line
};

}  // namespace app
