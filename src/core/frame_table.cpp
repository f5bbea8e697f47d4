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
  record.Line.assign(frameText);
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

FrameTableLoader::FrameTableLoader(FrameTable& table, OnStored onStored)
    : table_(table), onStored_(std::move(onStored)) {
  table_.BeginLoad();
}

void FrameTableLoader::FramePiece(std::string_view piece) {
  if (table_.Count() < table_.Limit()) line_.append(piece);
}

void FrameTableLoader::FrameEnd() {
  if (const std::optional<int> page = table_.Append(line_)) {
    ++tally_.Stored;
    if (onStored_) onStored_(table_.Frame(table_.Count()), *page);
  } else {
    ++tally_.NotStored;
  }
  line_.clear();
}

}  // namespace core
