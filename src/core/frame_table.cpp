#include "core/frame_table.h"

#include <algorithm>
#include <fstream>

#include "core/frame_decoder.h"
#include "core/log_file.h"

namespace core {

namespace {

// The bytes [start, start + length) of the file at `path`, or nothing when it cannot be read
// there whole.
std::optional<std::string> ReadFilePart(const std::string& path, std::uint64_t start,
                                        std::uint32_t length) {
  std::ifstream file(path, std::ios::binary);
  if (!file.seekg(static_cast<std::streamoff>(start))) return std::nullopt;
  std::string bytes(length, '\0');
  if (!file.read(bytes.data(), static_cast<std::streamsize>(length))) return std::nullopt;
  return bytes;
}

bool SameRaw(const RawFrame& a, std::int32_t busTime, int page,
             const std::array<std::uint16_t, ChannelsPerPage>& fields) {
  return a.BusTime == busTime && a.Page == page && a.Fields == fields;
}

}  // namespace

FrameRecord FrameTable::Frame(int number) const {
  const StoredFrame& stored = At(number);
  FrameRecord record;
  ApplyRawFrame({stored.BusTime, stored.Page, stored.Fields}, record);
  record.LineCut = stored.LineCut;
  if (!stored.LineInLog) {
    record.Line = keptText_.substr(stored.LineStart, stored.LineLength);
    return record;
  }
  // Read back from the log: only a text that is still this frame's is its line.
  std::optional<std::string> line = ReadFilePart(logPath_, stored.LineStart, stored.LineLength);
  if (line && line->starts_with(FrameMarker) &&
      SameRaw(ReadRawFrame(*line), stored.BusTime, stored.Page, stored.Fields)) {
    record.Line = std::move(*line);
  }
  return record;
}

ChannelValue FrameTable::Value(int number, int channel) const {
  const StoredFrame& stored = At(number);
  return RawChannelValue({stored.BusTime, stored.Page, stored.Fields}, channel);
}

std::int32_t FrameTable::BusTime(int number) const { return At(number).BusTime; }

int FrameTable::Page(int number) const { return At(number).Page; }

void FrameTable::BeginLoad() {
  count_ = 0;
  keptText_.clear();
}

std::optional<int> FrameTable::Append(std::string_view frameText) {
  if (!HasRoom()) return std::nullopt;
  const std::string_view kept = frameText.substr(0, MaxKeptLineLength);
  const std::uint64_t start = keptText_.size();
  keptText_.append(kept);
  return Store(kept, start, frameText.size(), false);
}

std::optional<int> FrameTable::AppendFromLog(std::string_view head, std::uint64_t fileOffset,
                                             std::uint64_t length) {
  if (!HasRoom()) return std::nullopt;
  return Store(head, fileOffset, length, true);
}

std::optional<int> FrameTable::Store(std::string_view head, std::uint64_t lineStart,
                                     std::uint64_t lineLength, bool lineInLog) {
  const RawFrame raw = ReadRawFrame(head);
  const StoredFrame stored{
      lineStart,
      static_cast<std::uint32_t>(std::min<std::uint64_t>(lineLength, MaxKeptLineLength)),
      raw.BusTime,
      raw.Fields,
      static_cast<std::uint8_t>(raw.Page),
      lineLength > MaxKeptLineLength,
      lineInLog};
  if (static_cast<std::size_t>(count_) == frames_.size()) {
    frames_.push_back(stored);
  } else {
    frames_[static_cast<std::size_t>(count_)] = stored;
  }
  ++count_;
  return raw.Page;
}

LoadTally FrameTable::LoadPastedText(std::string_view text) {
  BeginLoad();
  LoadTally tally;
  ForEachLine(text, [this, &tally](std::string_view line) {
    const std::string_view frameText = FrameTextOf(line);
    if (frameText.empty()) return;
    if (Append(frameText)) {
      ++tally.Stored;
    } else {
      ++tally.NotStored;
    }
  });
  return tally;
}

FrameTableLoader::FrameTableLoader(FrameTable& table, FrameTextSink* storedFramesTo,
                                   const LogFileReader* log, LoadStart start)
    : table_(table), storedFramesTo_(storedFramesTo), log_(log) {
  if (start == LoadStart::Afresh) table_.BeginLoad();
}

void FrameTableLoader::FrameStart(std::uint64_t textOffset) {
  fileOffset_.reset();
  if (log_ == nullptr) return;
  if (const std::optional<std::uint64_t> textStart = log_->TextStartInFile()) {
    fileOffset_ = *textStart + textOffset;
  }
}

void FrameTableLoader::FramePiece(std::string_view piece) {
  if (!table_.HasRoom()) return;  // this frame will not be stored
  length_ += piece.size();
  // Decoding needs the head only; a line kept as text keeps up to one byte more than is given
  // back, which tells that it is longer.
  const std::size_t wanted = fileOffset_ ? DecodedFrameTextLength : MaxKeptLineLength + 1;
  if (line_.size() < wanted) line_.append(piece.substr(0, wanted - line_.size()));
  if (storedFramesTo_ != nullptr) storedFramesTo_->FramePiece(piece);
}

void FrameTableLoader::FrameEnd() {
  const std::optional<int> page =
      fileOffset_ ? table_.AppendFromLog(line_, *fileOffset_, length_) : table_.Append(line_);
  if (page) {
    ++tally_.Stored;
    if (storedFramesTo_ != nullptr) storedFramesTo_->FrameEnd();
  } else {
    ++tally_.NotStored;
  }
  line_.clear();
  length_ = 0;
  fileOffset_.reset();
}

}  // namespace core
