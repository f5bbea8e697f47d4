/*
 * LineCounter counts line ends lazily, only as far as a place asked for, and carries its count and
 * CR state from block to block. FileLineNumbers feeds it blocks from its own reader until the
 * block that holds the asked offset has arrived.
 */
#include "archive/line_counter.h"

namespace archive {

void LineCounter::StartBlock(std::string_view block) {
  block_ = block;
  blockStart_ = nextBlockStart_;
  nextBlockStart_ += block.size();
  counted_ = 0;
}

std::int64_t LineCounter::LineAt(std::uint64_t offset) {
  // An offset at or before the block's start needs nothing counted, because earlier blocks are
  // already counted whole.
  if (offset > blockStart_) {
    const std::uint64_t inBlock = offset - blockStart_;
    CountTo(inBlock < block_.size() ? static_cast<std::size_t>(inBlock) : block_.size());
  }
  return lineEnds_ + 1;
}

void LineCounter::EndBlock() { CountTo(block_.size()); }

void LineCounter::CountTo(std::size_t end) {
  for (; counted_ < end; ++counted_) {
    const char c = block_[counted_];
    if (c == '\r') {
      ++lineEnds_;
      afterCr_ = true;
    } else {
      // A LF right after a CR closes the same line, even when that CR ended the previous block.
      if (c == '\n' && !afterCr_) ++lineEnds_;
      afterCr_ = false;
    }
  }
}

}  // namespace archive

namespace archive {

std::optional<core::FileProblem> FileLineNumbers::Open(const std::string& path) {
  return reader_.Open(path, core::LogFileReader::Accepting::RegularFilesOnly);
}

std::int64_t FileLineNumbers::LineAt(std::uint64_t offset) {
  while (offset >= textRead_) {
    counter_.EndBlock();
    std::string_view text;
    // At the file's end or on a read failure, the last block stays current and the line reached is
    // given.
    if (reader_.NextTextSoFar(text) || text.empty()) break;
    counter_.StartBlock(text);
    textRead_ += text.size();
  }
  return counter_.LineAt(offset);
}

}  // namespace archive
