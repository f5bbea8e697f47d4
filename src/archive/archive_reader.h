#pragma once

// Reading an archive as a log: the frame lines of its frames, in archive order.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "archive/sqlite_database.h"
#include "core/file_problem.h"
#include "core/frame_lines.h"

namespace archive {

// Reads the frames of one archive, read-only, while other processes may go on importing into it
// (each reading sees the archive as one committed transaction left it).
class ArchiveReader {
 public:
  // Opens the archive at `path` (OpenArchive's refusals apply: not a SQLite file, another
  // program's database, a newer version).
  std::optional<core::FileProblem> Open(const std::string& path);

  // The highest frame id the archive holds, 0 when it holds none: a reader that has read up to
  // it reads on from there to see what was imported since.
  std::optional<core::FileProblem> HighestFrameId(std::int64_t& id);

  // How many frames have an id above `afterId`, and the highest id of them (`afterId` when there
  // is none), as one reading sees the archive: a reader that has no room for more frames counts
  // them without reading their lines. Ids run 1, 2, 3... without a gap (an import that is given
  // up takes its ids back), so the count is the highest id less `afterId`, found at once.
  std::optional<core::FileProblem> CountFramesAfter(std::int64_t afterId, std::int64_t& count,
                                                    std::int64_t& highestId);

  // Hands the frame text of every frame with an id above `afterId` to `sink`, in id order, each
  // as one FrameStart, one FramePiece and FrameEnd; FrameStart is given the place the frame
  // would have in a log of these frame lines, each ended by LF (counted from the first one
  // handed on). The text is its line from the marker on, byte for byte as first read. After each
  // frame `onFrame`, when given, is told its id; when it returns false the reading stops there.
  // Returns the problem that stopped the reading, the frames before it handed on.
  std::optional<core::FileProblem> ReadFrameLines(
      std::int64_t afterId, core::FrameTextSink& sink,
      const std::function<bool(std::int64_t id)>& onFrame = {});

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  Database database_;
};

}  // namespace archive
