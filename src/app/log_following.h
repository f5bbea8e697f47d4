#pragma once

// Following a loaded log as it grows: the frames of the lines appended are added to the frame
// table and their blocks to the report, and a log written anew, replaced or gone is noticed.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

namespace core {
class FrameTable;
class LogFollower;
class TlmReportWriter;
}  // namespace core

namespace app {

class LogFollowing : public QObject {
  Q_OBJECT

 public:
  // Adds to `frames`, which outlives this; `settingsFile` is named when the table is full.
  LogFollowing(core::FrameTable& frames, const QString& settingsFile);
  ~LogFollowing() override;

  // Follows the log at the table's log path, just loaded through `follower` (which goes on from
  // where the load stopped) into the table; `report`, when there is one, is in place and grows.
  // `notStored` frame lines of the load found no room. The log is watched (QFileSystemWatcher, and
  // a look every second, which finds what a watch misses on network file systems): the frames of
  // the lines appended are decoded and added to the table, in order, without reading again what
  // was read, and framesAdded is sent; their blocks are appended to the report in one write, so it
  // holds whole blocks at every moment; the status line counts the frames saved. The follower
  // (core::LogFollower) decodes every line complete at any moment once, in order: a log
  // truncated, written anew in place, replaced (rotated: the old file read to its end first) or
  // back after it was gone asks for a load again (reloadNeeded), in the follower's words
  // (core::FollowEventText); a log that is gone leaves the frames as they are and is said once.
  // A read error, or a log that became its own report, ends the following, said in the status
  // line, never in a message box.
  void Start(std::unique_ptr<core::LogFollower> follower,
             std::unique_ptr<core::TlmReportWriter> report, std::int64_t notStored);
  // Stops watching; the report in place is closed. The frames stay.
  void Stop();

 signals:
  // Frames `before` + 1 to the table's count are new.
  void framesAdded(int before);
  // The log on disk is not the one loaded any more: it should be loaded again, `reason` said.
  void reloadNeeded(const QString& reason);
  // The log changed on disk in a way the status line tells: it is gone, or could not be read.
  void logChanged(const QString& text);
  // A new text for the status line.
  void statusChanged(const QString& text);

 private:
  void PollLog();

  core::FrameTable& frames_;
  const QString& settingsFile_;
  std::unique_ptr<core::LogFollower> follower_;            // while a log is followed
  std::unique_ptr<core::TlmReportWriter> followedReport_;  // its report, in place, growing
  QFileSystemWatcher watcher_;
  QTimer pollTimer_;                          // a look at the followed log every second
  QTimer soonTimer_;                          // a look soon after the watch reported a change
  std::int64_t notStoredWhileFollowing_ = 0;  // frame lines the table had no room for
};

}  // namespace app
