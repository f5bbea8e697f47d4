#include "core/frame_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "core/frame_decoder.h"

namespace core {

namespace {
// A marker split across two blocks starts within the last (marker length - 1) bytes of the first.
constexpr std::size_t CarryLength = FrameMarker.size() - 1;
}  // namespace

std::size_t FindFrameMarker(std::string_view line) { return line.find(FrameMarker); }

std::string_view FrameTextOf(std::string_view line) {
  const std::size_t pos = FindFrameMarker(line);
  return pos == std::string_view::npos ? std::string_view{} : line.substr(pos);
}

std::size_t WholeLinesLength(std::string_view bytes, std::size_t maxLines) {
  // Every line end is a CR or a LF, so there are no more lines than CRs and LFs together: when
  // those are few enough, the answer is the place after the last of them, found from the end.
  std::uint32_t ends = 0;  // a narrow counter lets the compiler compare many bytes at once
  if (bytes.size() <= std::numeric_limits<std::uint32_t>::max()) {
    for (const char c : bytes) ends += static_cast<std::uint32_t>((c == '\r') | (c == '\n'));
  }
  if (bytes.size() <= std::numeric_limits<std::uint32_t>::max() && ends <= maxLines) {
    const std::size_t lastCr = bytes.rfind('\r');
    const std::size_t lastLf = bytes.rfind('\n');
    if (lastCr == std::string_view::npos) return lastLf == std::string_view::npos ? 0 : lastLf + 1;
    if (lastLf == std::string_view::npos) return lastCr + 1;
    return std::max(lastCr, lastLf) + 1;
  }
  LineEndFinder finder(bytes);
  std::size_t length = 0;
  for (std::size_t lines = 0; lines < maxLines; ++lines) {
    const std::size_t end = finder.Next(length);
    if (end == std::string_view::npos) break;
    length = finder.After(end);
  }
  return length;
}

void FrameHeadSink::FramePiece(std::string_view piece) {
  head_.append(piece.substr(0, DecodedFrameTextLength - head_.size()));
}

void FrameHeadSink::FrameEnd() {
  FrameHead(head_);
  head_.clear();
}

void LogScanner::Feed(std::string_view block) {
  LineEndFinder ends(block);
  std::size_t start = 0;
  while (start < block.size()) {
    const std::size_t end = ends.Next(start);
    std::string_view segment = block.substr(start, end - start);  // to the block's end at npos
    ScanLineStart(segment, fed_ + start);
    if (inFrame_ && !segment.empty()) sink_.FramePiece(segment);
    if (end == std::string_view::npos) break;  // the line goes on in the next block
    EndLine();
    start = ends.After(end);
  }
  fed_ += block.size();
}

void LogScanner::Finish() { EndLine(); }

// While the current line has no marker yet, looks for one in `segment` (the line's next bytes in
// this block, `segmentOffset` bytes into what was fed), including a marker that began in the
// previous block. On a find, reports the frame's start and its text up to the segment and leaves
// in `segment` what follows, still to be reported; otherwise keeps the line's last bytes and
// empties `segment`.
void LogScanner::ScanLineStart(std::string_view& segment, std::uint64_t segmentOffset) {
  if (inFrame_) return;
  if (!carry_.empty()) {
    // Any marker found here starts inside the carry, since the segment part is shorter than it.
    std::array<char, 2 * CarryLength> joint{};
    const std::size_t head = std::min(segment.size(), CarryLength);
    std::copy_n(carry_.data(), carry_.size(), joint.data());
    std::copy_n(segment.data(), head, joint.data() + carry_.size());
    const std::string_view joined(joint.data(), carry_.size() + head);
    const std::size_t pos = FindFrameMarker(joined);
    if (pos != std::string_view::npos) {
      inFrame_ = true;
      sink_.FrameStart(segmentOffset - carry_.size() + pos);
      sink_.FramePiece(joined.substr(pos, carry_.size() - pos));
      carry_.clear();
      return;
    }
  }
  const std::size_t pos = FindFrameMarker(segment);
  if (pos != std::string_view::npos) {
    inFrame_ = true;
    sink_.FrameStart(segmentOffset + pos);
    carry_.clear();
    segment.remove_prefix(pos);
    return;
  }
  if (segment.size() >= CarryLength) {
    carry_.assign(segment.substr(segment.size() - CarryLength));
  } else {
    carry_.append(segment);
    if (carry_.size() > CarryLength) carry_.erase(0, carry_.size() - CarryLength);
  }
  segment = {};
}

void LogScanner::EndLine() {
  if (inFrame_) sink_.FrameEnd();
  inFrame_ = false;
  carry_.clear();
}

}  // namespace core
