#pragma once

// Line numbers of places in a text that arrives in blocks.

#include <cstdint>
#include <string_view>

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
