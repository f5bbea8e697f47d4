/*
 * Reads an archive read-only through OpenArchive: the highest frame id, the count of frames after
 * an id, and the frame lines handed to a FrameTextSink in id order. Open must come first; path_ is
 * kept so that every later problem names the file.
 */
#include "archive/archive_reader.h"

#include <algorithm>

#include "archive/archive_file.h"
#include "archive/frame_bytes.h"

namespace archive {

std::optional<core::FileProblem> ArchiveReader::Open(const std::string& path) {
  path_ = path;
  return OpenArchive(path, false, database_);
}

std::optional<core::FileProblem> ArchiveReader::HighestFrameId(std::int64_t& id) {
  const auto highest = database_.QueryInt("SELECT coalesce(max(id), 0) FROM frame");
  if (!highest) return DatabaseProblem(path_, database_.LastError());
  id = *highest;
  return std::nullopt;
}

std::optional<core::FileProblem> ArchiveReader::CountFramesAfter(std::int64_t afterId,
                                                                 std::int64_t& count,
                                                                 std::int64_t& highestId) {
  std::int64_t highest = 0;
  if (auto problem = HighestFrameId(highest)) return problem;
  // max keeps afterId when the archive holds no higher id, so the count is never negative: highest
  // 7 after 10 gives highestId 10, count 0.
  highestId = std::max(highest, afterId);
  count = highestId - afterId;
  return std::nullopt;
}

std::optional<core::FileProblem> ArchiveReader::ReadFrameLines(
    std::int64_t afterId, core::FrameTextSink& sink,
    const std::function<bool(std::int64_t id)>& onFrame) {
  Statement lines;
  // The line is made here from the bytes rather than read from the generated column `line`: the
  // same text, without SQLite's hex() and concatenation making two strings a row.
  if (const auto reason = database_.Prepare(
          "SELECT id, bytes, line_as_read FROM frame WHERE id > ?1 ORDER BY id", lines)) {
    return DatabaseProblem(path_, *reason);
  }
  lines.BindInt(1, afterId);
  std::uint64_t textOffset = 0;
  std::string made;  // a line made from its bytes
  for (;;) {
    const Statement::Step step = lines.Next();
    if (step == Statement::Step::Done) return std::nullopt;
    if (step == Statement::Step::Failed) return DatabaseProblem(path_, database_.LastError());
    // line_as_read is NULL where the bytes give the text back; the line is then rebuilt into made,
    // which outlives the view taken of it below.
    if (lines.IsNull(2)) made = FrameTextOfBytes(lines.Bytes(1));
    const std::string_view line = lines.IsNull(2) ? std::string_view(made) : lines.Bytes(2);
    sink.FrameStart(textOffset);
    sink.FramePiece(line);
    sink.FrameEnd();
    // The 1 is the LF ending each line: a 40-byte line moves the next offset by 41.
    textOffset += line.size() + 1;
    if (onFrame && !onFrame(lines.Int(0))) return std::nullopt;
  }
}

}  // namespace archive
