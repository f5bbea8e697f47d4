#pragma once

// Following a loaded mission archive while another process imports into it (vantix-tlm archive,
// --follow among them): the frames committed since the last look are added to the frame table.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

namespace archive {
class ArchiveReader;
}  // namespace archive

namespace core {
class FrameTable;
}  // namespace core

namespace app {

class ArchiveFollowing : public QObject {
  Q_OBJECT

 public:
  // Adds to `frames`, which outlives this; `settingsFile` is named when the table is full.
  ArchiveFollowing(core::FrameTable& frames, const QString& settingsFile);
  ~ArchiveFollowing() override;

  // Follows the archive just loaded through `reader` into the table, up to frame id `lastId`;
  // `notStored` frames of the load found no room. The archive is looked at every second and soon
  // after the system reports a change of it or of its write-ahead log: the frames with a higher
  // id, as whole imports or batches committed them, are added to the table in archive order, and
  // framesAdded is sent. An archive that cannot be read any more ends the following, said in the
  // status line (logChanged), the frames staying.
  void Start(std::unique_ptr<archive::ArchiveReader> reader, std::int64_t lastId,
             std::int64_t notStored);
  // Stops watching and closes the archive. The frames stay.
  void Stop();

 signals:
  // Frames `before` + 1 to the table's count are new.
  void framesAdded(int before);
  // The archive could not be read: the following ended.
  void logChanged(const QString& text);
  // A new text for the status line.
  void statusChanged(const QString& text);

 private:
  void PollArchive();
  void WatchFiles();

  core::FrameTable& frames_;
  const QString& settingsFile_;
  std::unique_ptr<archive::ArchiveReader> reader_;  // while an archive is followed
  std::int64_t lastId_ = 0;                         // the last frame id read
  std::int64_t notStored_ = 0;                      // frames the table had no room for
  QFileSystemWatcher watcher_;
  QTimer pollTimer_;  // a look at the archive every second
  QTimer soonTimer_;  // a look soon after the watch reported a change
};

}  // namespace app
