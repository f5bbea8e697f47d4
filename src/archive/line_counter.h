#pragma once

// Line numbers of places in a text that arrives in blocks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_problem.h"
#include "core/log_file.h"

namespace archive {

// Counts the line ends of a text fed block after block, as the log scanner cuts lines (CR LF, a
// lone CR or a lone LF: a CR LF split between two blocks is one line end), so that the line of a
// frame can be named by its place in the text.
class LineCounter {
 public:
  // The next block of the text; the one before it has been counted whole.
  void StartBlock(std::string_view block);
  // The line, counted from 1, on which the text at `offset` (from the start of the text) stands.
  // Offsets asked for never fall; one before the current block lies on the line the block starts
  // on (the place of a frame marker cut by the block's start).
  std::int64_t LineAt(std::uint64_t offset);
  // Counts the rest of the current block.
  void EndBlock();

 private:
  void CountTo(std::size_t end);

  std::string_view block_;
  std::uint64_t blockStart_ = 0;  // where block_ starts in the text
  std::uint64_t nextBlockStart_ = 0;
  std::size_t counted_ = 0;  // bytes of block_ counted
  std::int64_t lineEnds_ = 0;
  bool afterCr_ = false;  // the last byte counted is a CR: a LF next ends no other line
};

}  // namespace archive

namespace archive {

// The line numbers of places in the text of the log at a path, read by a reader of its own: for
// frames that a follower (core::LogFollower) reports by their place alone. The text read here is
// the follower's, as long as both read the same file from its start, and is read only as far as
// a place asked for.
class FileLineNumbers {
 public:
  // Opens the regular file at `path`.
  std::optional<core::FileProblem> Open(const std::string& path);
  // The line, counted from 1, of the text at `offset`; places asked for never fall. A place the
  // file's text does not reach (it was cut short since) gets the line the text ends on.
  std::int64_t LineAt(std::uint64_t offset);

 private:
  core::LogFileReader reader_;
  LineCounter counter_;
  std::uint64_t textRead_ = 0;
};

}  // namespace archive
