#pragma once

// Filling the frame table from frame texts: the slot order and the limit of one load.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/frame_lines.h"

namespace core {

// How a load went: frames stored in slots 1..Stored, and frame lines found after the table was
// full, which were counted but not stored.
struct LoadTally {
  int Stored = 0;
  std::int64_t NotStored = 0;
};

// Starts a load: FrameCount becomes 0.
void BeginLoad();

// Stores `frameText` as the next frame of the load: raises FrameCount, makes the text the slot's
// Line, marks the slot's values absent (so the frame carries only its own channels, whatever an
// earlier load left there) and decodes it with DecodeFrameLine. Returns false and changes nothing
// when the load already holds MaxFramesPerLoad frames.
bool StoreFrame(std::string_view frameText);

// Loads the frames of pasted text: BeginLoad, then every line (cut at CR LF only) that holds the
// marker, in order, through StoreFrame.
LoadTally LoadPastedFrames(std::string_view text);

// A LogScanner sink that stores every frame it is given through StoreFrame and calls `onStored`
// after each stored frame (the report's hook). Frames beyond the limit are only counted; their
// text is not kept. Construct it after BeginLoad.
class FrameTableLoader final : public FrameTextSink {
 public:
  explicit FrameTableLoader(std::function<void()> onStored = {}) : onStored_(std::move(onStored)) {}

  void FramePiece(std::string_view piece) override;
  void FrameEnd() override;

  const LoadTally& Tally() const { return tally_; }

 private:
  std::function<void()> onStored_;
  std::string line_;
  LoadTally tally_;
};

}  // namespace core
