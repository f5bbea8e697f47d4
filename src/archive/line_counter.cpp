#include "archive/line_counter.h"

namespace archive {

void LineCounter::StartBlock(std::string_view block) {
  block_ = block;
  blockStart_ = nextBlockStart_;
  nextBlockStart_ += block.size();
  counted_ = 0;
}

std::int64_t LineCounter::LineAt(std::uint64_t offset) {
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
      if (c == '\n' && !afterCr_) ++lineEnds_;
      afterCr_ = false;
    }
  }
}

}  // namespace archive
