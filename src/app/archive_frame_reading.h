#pragma once

// Reading an archive's frames on two threads: SQLite steps through the rows on the calling thread
// while a second thread hands the lines to the sink (the frame table's loader, which decodes them),
// so that an archive opens about as fast as a log of its frames, whose decoding is spread over
// workers too.

#include <cstdint>
#include <functional>
#include <optional>

#include "core/file_problem.h"

namespace archive {
class ArchiveReader;
}  // namespace archive

namespace core {
class FrameTextSink;
}  // namespace core

namespace app {

// Hands every frame of `reader` with an id above `afterId` to `sink` in id order, exactly as
// archive::ArchiveReader::ReadFrameLines does, but from a second thread: `sink` is touched by that
// thread alone, and all of it is done when this returns. `onFrame` is told each frame's id on the
// calling thread as it is read; when it returns false the reading stops there. Returns the problem
// that stopped the reading, the frames before it handed on.
std::optional<core::FileProblem> ReadArchiveFrames(
    archive::ArchiveReader& reader, std::int64_t afterId, core::FrameTextSink& sink,
    const std::function<bool(std::int64_t id)>& onFrame);

}  // namespace app
