#include "core/frame_table.h"

#include "core/frame_decoder.h"

namespace core {

const FrameRecord& FrameTable::Frame(int number) const {
  return frames_[static_cast<std::size_t>(number - 1)];
}

std::optional<int> FrameTable::Append(std::string_view frameText) {
  if (count_ >= limit_) return std::nullopt;
  if (static_cast<std::size_t>(count_) == frames_.size()) frames_.emplace_back();
  FrameRecord& record = frames_[static_cast<std::size_t>(count_)];
  ++count_;
  record.Line.assign(frameText.substr(0, MaxKeptLineLength));
  record.LineCut = frameText.size() > MaxKeptLineLength;
  ClearFrameValues(record);
  return DecodeFrame(record.Line, record);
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

FrameTableLoader::FrameTableLoader(FrameTable& table, FrameTextSink* storedFramesTo)
    : table_(table), storedFramesTo_(storedFramesTo) {
  table_.BeginLoad();
}

void FrameTableLoader::FramePiece(std::string_view piece) {
  if (table_.Count() >= table_.Limit()) return;  // this frame will not be stored
  if (line_.size() <= MaxKeptLineLength) {
    line_.append(piece.substr(0, MaxKeptLineLength + 1 - line_.size()));
  }
  if (storedFramesTo_ != nullptr) storedFramesTo_->FramePiece(piece);
}

void FrameTableLoader::FrameEnd() {
  if (table_.Append(line_)) {
    ++tally_.Stored;
    if (storedFramesTo_ != nullptr) storedFramesTo_->FrameEnd();
  } else {
    ++tally_.NotStored;
  }
  line_.clear();
}

}  // namespace core
