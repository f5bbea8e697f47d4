#pragma once

// The frame table: the frames of the last load, in load order, for the window to show and chart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels.h"
#include "core/frame_lines.h"

namespace core {

// The most frames one load stores unless the table is given another limit.
inline constexpr int DefaultFrameLimit = 999;

// The most of a frame text the table keeps of one frame. Decoding needs only the first 48
// characters and the raw-line box shows no more than this, so the window's memory does not follow
// the length of a line (a log that is one line of 1 GB); a longer text keeps its start and is
// marked LineCut. The report still gets every line whole, streamed (FrameTableLoader).
inline constexpr std::size_t MaxKeptLineLength = 64 * 1024;

// How a load went: frames stored, and frame lines found after the table was full, which were
// counted but not stored.
struct LoadTally {
  int Stored = 0;
  std::int64_t NotStored = 0;
};

// The frames of the last load, numbered from 1 in the order they were found, and the path of the
// log file loaded last. Loaders append through Append, LoadPastedText or a FrameTableLoader; views
// read Frame(1) to Frame(Count()). Every load starts from an empty table, and each stored frame
// carries only the channels of its own data page, whatever an earlier load left.
class FrameTable {
 public:
  // A table that holds at most `limit` frames per load (none for a limit of 0 or less).
  explicit FrameTable(int limit = DefaultFrameLimit) : limit_(limit) {}

  int Limit() const { return limit_; }
  // The frames the last load stored; 0 before any load.
  int Count() const { return count_; }
  // Frame `number`, which must lie in 1..Count().
  const FrameRecord& Frame(int number) const;

  // The log file loaded last, as the window opened it; empty until one is. The capture names its
  // images after it. A pasted load leaves it alone.
  const std::string& LogPath() const { return logPath_; }
  void SetLogPath(std::string path) { logPath_ = std::move(path); }

  // Starts a load: Count() becomes 0.
  void BeginLoad() { count_ = 0; }

  // Stores `frameText` as frame Count() + 1: the text becomes its Line (its first
  // MaxKeptLineLength bytes and LineCut when it is longer) and DecodeFrame fills its bus time and
  // the channels of its page, every other value absent. Returns the frame's data page, or nothing,
  // changing nothing, when the table already holds Limit() frames.
  std::optional<int> Append(std::string_view frameText);

  // Loads pasted text: BeginLoad, then Append for every line (cut by ForEachLine) that holds the
  // marker, in order. LogPath() stays as it is.
  LoadTally LoadPastedText(std::string_view text);

 private:
  int limit_;
  int count_ = 0;
  // frames_[n - 1] is frame n. Records past count_ stay allocated for the next load to reuse:
  // the paste box reloads after every typed character.
  std::vector<FrameRecord> frames_;
  std::string logPath_;
};

// A LogScanner sink that loads the frames it is given into `table`: it starts a load of the table
// when it is made and stores each frame through Append, keeping no more of a line than Append
// does, however long it is. Every frame that is stored also reaches `storedFramesTo` (the report),
// whole and piece by piece as it comes, when one is given. Frames beyond the table's limit are
// only counted; their text is neither kept nor passed on.
class FrameTableLoader final : public FrameTextSink {
 public:
  explicit FrameTableLoader(FrameTable& table, FrameTextSink* storedFramesTo = nullptr);

  void FramePiece(std::string_view piece) override;
  void FrameEnd() override;

  const LoadTally& Tally() const { return tally_; }

 private:
  FrameTable& table_;
  FrameTextSink* storedFramesTo_;
  std::string line_;  // the frame's start: one byte more than is kept tells that it is longer
  LoadTally tally_;
};

}  // namespace core
