/*
 * Fills the global frame slots one frame at a time. BeginLoad resets FrameCount, then StoreFrame
 * puts each frame text in the next slot until MaxFramesPerLoad. The pasted-text loader and the
 * scanner sink both count the frames StoreFrame refused.
 */
#include "core/frame_loading.h"

#include "core/frame_decoder.h"
#include "core/frame_store.h"

namespace core {

void BeginLoad() { FrameCount = 0; }

bool StoreFrame(std::string_view frameText) {
  if (FrameCount >= MaxFramesPerLoad) return false;
  ++FrameCount;
  // FrameCount is raised first, so the first frame of a load lands in slot 1.
  FrameRecord& slot = Frames[static_cast<std::size_t>(FrameCount)];
  slot.Line.assign(frameText);
  ClearFrameValues(slot);
  DecodeFrameLine(slot.Line);
  return true;
}

LoadTally LoadPastedFrames(std::string_view text) {
  BeginLoad();
  LoadTally tally;
  ForEachPastedLine(text, [&tally](std::string_view line) {
    const std::string_view frameText = FrameTextOf(line);
    if (frameText.empty()) return;
    if (StoreFrame(frameText)) {
      ++tally.Stored;
    } else {
      ++tally.NotStored;
    }
  });
  return tally;
}

void FrameTableLoader::FramePiece(std::string_view piece) {
  if (FrameCount < MaxFramesPerLoad) line_.append(piece);
}

void FrameTableLoader::FrameEnd() {
  if (StoreFrame(line_)) {
    ++tally_.Stored;
    if (onStored_) onStored_();
  } else {
    ++tally_.NotStored;
  }
  line_.clear();
}

}  // namespace core
