// The whole load path on raw log bytes: text decoding and line cutting in blocks of any size, the
// marker search, decoding into the frame table and its limit. The streaming scanner must find
// exactly the frames that cutting the whole buffer into lines finds, and the text decoder must
// give the same text, wherever the blocks end. Cut into parts of whole lines as the blocks of a
// log decoded on several threads are (core::WholeLinesLength), each part read by a scanner of its
// own, the log must give the same frames again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/frame_lines.h"
#include "core/frame_table.h"
#include "core/log_text_decoder.h"

namespace {

struct Collector final : core::FrameTextSink {
  std::vector<std::string> frames;
  std::string current;
  void FramePiece(std::string_view piece) override { current.append(piece); }
  void FrameEnd() override {
    frames.push_back(current);
    current.clear();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the block size (its low six bits) and the table's limit (its top two;
  // 0 is no limit), the rest is the log.
  const std::size_t blockSize = 1 + data[0] % 64;
  const int limit = data[0] >> 6;
  const std::string_view log(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<std::string> expected;
  core::ForEachLine(log, [&expected](std::string_view line) {
    const std::string_view frame = core::FrameTextOf(line);
    if (!frame.empty()) expected.emplace_back(frame);
  });

  Collector collector;
  core::LogScanner scanner(collector);
  for (std::size_t at = 0; at < log.size(); at += blockSize)
    scanner.Feed(log.substr(at, blockSize));
  scanner.Finish();
  if (collector.frames != expected) std::abort();

  // Parts of at most blockSize bytes and a few lines; a line longer than that is a part of its
  // own, and the rest after the last line end the last part.
  Collector parts;
  const std::size_t maxLines = 1 + data[0] % 5;
  for (std::string_view rest = log; !rest.empty();) {
    std::size_t cut = core::WholeLinesLength(rest.substr(0, blockSize), maxLines);
    if (cut == 0) cut = core::WholeLinesLength(rest, 1);
    if (cut == 0) cut = rest.size();
    if (cut > rest.size()) std::abort();
    core::LogScanner partScanner(parts);
    partScanner.Feed(rest.substr(0, cut));
    partScanner.Finish();
    rest.remove_prefix(cut);
  }
  if (parts.frames != expected) std::abort();

  core::FrameTable table(limit);
  core::FrameTableLoader loader(table);
  core::LogScanner tableScanner(loader);
  tableScanner.Feed(log);
  tableScanner.Finish();
  const auto& tally = loader.Tally();
  if (tally.Stored != table.Count() || (limit > 0 && tally.Stored > limit)) std::abort();
  if (tally.Stored + tally.NotStored != static_cast<std::int64_t>(expected.size())) std::abort();
  for (int frame = 1; frame <= table.Count(); ++frame) {
    if (table.Frame(frame).Line != expected[static_cast<std::size_t>(frame - 1)]) std::abort();
  }

  // The text decoder in front of the scanner (byte-order marks, UTF-16) gives the same text in
  // blocks as in one piece.
  std::string whole;
  core::LogTextDecoder once;
  whole.append(once.Decode(log));
  whole.append(once.Finish());
  std::string pieces;
  core::LogTextDecoder inBlocks;
  for (std::size_t at = 0; at < log.size(); at += blockSize)
    pieces.append(inBlocks.Decode(log.substr(at, blockSize)));
  pieces.append(inBlocks.Finish());
  if (pieces != whole) std::abort();
  return 0;
}
