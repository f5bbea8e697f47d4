#pragma once

// The frame table: the frames of the last load, in load order, for the window to show and chart.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/channels.h"
#include "core/frame_lines.h"

namespace core {

// The most frames one load stores unless the table is given another limit.
inline constexpr int DefaultFrameLimit = 999;
// The limit of a table that stores every frame it is given.
inline constexpr int NoFrameLimit = 0;

// The most of a frame text the table gives back of one frame. Decoding needs only the first 48
// characters and the raw-line box shows no more than this, so the window's memory does not follow
// the length of a line (a log that is one line of 1 GB); a longer text gives its start and is
// marked LineCut. The report still gets every line whole, streamed (FrameTableLoader).
inline constexpr std::size_t MaxKeptLineLength = 64 * 1024;

// The most text of log lines one load keeps in memory: a load whose frame lines come to no more
// keeps them all (every default load of 999 frames does), a larger one keeps none and reads each
// line back from the log when it is shown, so that its memory stays at the 34 bytes of a frame.
inline constexpr std::size_t MaxKeptLoadText = std::size_t{64} << 20;

// How a load went: frames stored, and frame lines found after the table was full, which were
// counted but not stored.
struct LoadTally {
  int Stored = 0;
  std::int64_t NotStored = 0;
};

// The frames of the last load, numbered from 1 in the order they were found, and the path of the
// log file loaded last. Loaders append through Append, LoadPastedText or a FrameTableLoader; views
// read frames 1 to Count(). Every load starts from an empty table, and each stored frame carries
// only the channels of its own data page, whatever an earlier load left.
//
// A frame is kept small, so that a table of millions of frames fits in memory: its bus time, its
// page and the raw fields of its page's channels (the values are worked out again when they are
// read, exactly as DecodeFrame works them out), its place in the log file, and its line as text
// while the load's lines are small (MaxKeptLoadText; pasted frames always). A line not kept is
// read back when Frame asks for it, through the descriptor the load read the log with (kept open
// by the table), so a log renamed, rotated or deleted since still gives it; a log changed in place
// is noticed (FrameWithLine).
class FrameTable {
 public:
  // A table that holds at most `limit` frames per load; NoFrameLimit (0 or less) for no limit. A
  // load keeps the lines of its log frames while they come to no more than `keptText` bytes.
  explicit FrameTable(int limit = DefaultFrameLimit, std::size_t keptText = MaxKeptLoadText)
      : limit_(limit), keptTextLimit_(keptText) {}

  int Limit() const { return limit_; }
  // Sets the limit for the loads to come; the frames held stay.
  void SetLimit(int limit) { limit_ = limit; }
  // The frames the last load stored; 0 before any load.
  int Count() const { return count_; }
  // True while the table may store another frame under its limit.
  bool HasRoom() const { return limit_ <= NoFrameLimit || count_ < limit_; }

  // Frame `number` (1..Count()) whole: bus time, the values of its page's channels (every other
  // value absent) and its Line, at most MaxKeptLineLength bytes (LineCut when the frame text is
  // longer). Bus time and values are always the ones stored. A line read back from the log file
  // that no longer holds the frame there (the file was changed in place: another bus time, page
  // or field, or no frame at all) is not given: Line is empty. For views of one frame: a loop
  // over many frames reads Value and BusTime.
  FrameRecord Frame(int number) const;

  // Frame(number), and whether its line was lost because the log changed since it was loaded.
  struct FrameAndLine {
    FrameRecord Record;
    bool LogChanged = false;
  };
  FrameAndLine FrameWithLine(int number) const;
  // The value of channel `channel` (0..28) in frame `number` (1..Count()), as Frame gives it.
  ChannelValue Value(int number, int channel) const;
  // The bus time of frame `number` (1..Count()).
  std::int32_t BusTime(int number) const {
    const auto [chunk, at] = Place(number);
    return chunk->BusTime[at];
  }
  // The data page of frame `number` (1..Count()).
  int Page(int number) const {
    const auto [chunk, at] = Place(number);
    return chunk->Page[at];
  }

  // The log file loaded last, as the window opened it; empty until one is. The capture names its
  // images after it. A pasted load leaves it alone.
  const std::string& LogPath() const { return logPath_; }
  void SetLogPath(std::string path) { logPath_ = std::move(path); }

  // Keeps a duplicate of `descriptor`, the log file's open descriptor, to read lines back
  // through; the one kept before is closed. -1 keeps none.
  void SetLogFile(int descriptor);
  bool HasLogFile() const { return logFile_ != nullptr; }

  // Starts a load: Count() becomes 0.
  void BeginLoad();

  // Stores `frameText` as frame Count() + 1, its text kept (its first MaxKeptLineLength bytes,
  // LineCut when it is longer), decoded as DecodeFrame decodes it. Returns the frame's data page,
  // or nothing, changing nothing, when the table is full (HasRoom).
  std::optional<int> Append(std::string_view frameText);

  // Stores as frame Count() + 1 a frame whose text stands in the log file (SetLogFile), `length`
  // bytes from byte `fileOffset` on, and begins with `head`: at least its first MaxKeptLineLength
  // bytes, or all of a shorter text. Its line is kept as text while the load's kept lines stay
  // within the table's kept size (MaxKeptLoadText); the first line beyond drops every kept line of
  // the load, and from then on lines are read back. Returns the data page, or nothing, changing
  // nothing, when the table is full.
  std::optional<int> AppendFromLog(std::string_view head, std::uint64_t fileOffset,
                                   std::uint64_t length);

  // Loads pasted text: BeginLoad, then Append for every line (cut by ForEachLine) that holds the
  // marker, in order. LogPath() stays as it is.
  LoadTally LoadPastedText(std::string_view text);

  // Moves the frames of `staging` to the end of this table, in order, as many as this table has
  // room for, each as it was stored there (its line's place in the log, or its kept text); then
  // starts a load of `staging` (it is emptied, keeping its room). Returns how many were moved.
  // The way of a load whose frames are decoded on other threads into tables of their own, one
  // block of the log at a time: `staging` keeps the lines of its log frames (holds less than
  // its kept size), and this table keeps them as AppendFromLog does.
  int TakeFrames(FrameTable& staging);

 private:
  // What the table keeps of one frame.
  struct StoredFrame {
    std::uint64_t LineStart;   // in the log file, or in keptText_
    std::uint32_t LineLength;  // the bytes given back: at most MaxKeptLineLength
    std::int32_t BusTime;
    std::array<std::uint16_t, 8> Fields;  // as RawFrame::Fields
    std::uint8_t Page;
    bool LineCut;
    bool LineInLog;  // the line stands in the log file, not in keptText_
  };

  // The frames stand in chunks of this many, so that a table of millions grows without copying
  // them: a vector that doubles needs their memory twice over for a moment.
  static constexpr std::size_t FramesPerChunk = std::size_t{1} << 16;

  // The frames of one chunk, each part of a frame in an array of its own: a loop over many frames
  // that wants one channel (a chart) reads their pages and that channel's field, a few bytes a
  // frame, not whole frames.
  struct Chunk {
    std::unique_ptr<std::uint64_t[]> LineStart;
    std::unique_ptr<std::uint32_t[]> LineLength;
    std::unique_ptr<std::int32_t[]> BusTime;
    std::array<std::unique_ptr<std::uint16_t[]>, 8> Fields;  // Fields[k][i]: field k of frame i
    std::unique_ptr<std::uint8_t[]> Page;
    std::unique_ptr<std::uint8_t[]> Flags;  // LineCutFlag and LineInLogFlag
  };
  static constexpr std::uint8_t LineCutFlag = 1;
  static constexpr std::uint8_t LineInLogFlag = 2;
  static constexpr std::size_t BytesPerFrame = sizeof(std::uint64_t) + sizeof(std::uint32_t) +
                                               sizeof(std::int32_t) + 8 * sizeof(std::uint16_t) +
                                               2 * sizeof(std::uint8_t);
  static_assert(BytesPerFrame == 34, "a frame's memory, as the table promises it");

  std::optional<int> Store(std::string_view head, std::uint64_t lineStart, std::uint64_t lineLength,
                           bool lineInLog);
  void Put(const StoredFrame& stored);
  // Keeps `line`, the kept text of the log frame about to be stored as frame Count() + 1, while
  // the load's kept lines stay within keptTextLimit_.
  void KeepLogLine(std::string_view line);
  StoredFrame At(int number) const;
  // The chunk of frame `number` and the frame's place in it.
  std::pair<const Chunk*, std::size_t> Place(int number) const {
    const auto index = static_cast<std::size_t>(number - 1);
    return {&chunks_[index / FramesPerChunk], index % FramesPerChunk};
  }

  int limit_;
  std::size_t keptTextLimit_;
  int count_ = 0;
  // Frame n is frame n - 1 counted through the chunks; the chunks stay from load to load, as the
  // paste box reloads after every typed character.
  std::vector<Chunk> chunks_;
  std::string keptText_;  // the kept text of the frames whose line is not in the log
  // The lines of the log's frames while the load keeps them: frame n's from logLineStarts_[n - 1].
  std::string logText_;
  std::vector<std::uint64_t> logLineStarts_;
  bool logTextKept_ = true;             // false once the load's lines passed MaxKeptLoadText
  std::shared_ptr<const int> logFile_;  // the log's descriptor, closed with the last table using it
  std::string logPath_;
};

// Whether a FrameTableLoader starts a load of its table or adds to the frames it holds.
enum class LoadStart : std::uint8_t { Afresh, Appending };

// A LogScanner sink that loads the frames it is given into `table`: it starts a load of the table
// when it is made (or, Appending, adds to its frames: a log that grew) and stores each frame,
// keeping no more of a line than Append does, however long it is. With `log`, the reader whose text
// is scanned, a frame whose place in the log file is known (the file's text is its bytes as they
// stand: not UTF-16) is stored with that place (AppendFromLog), and the table keeps the reader's
// descriptor to read lines back through (a fresh load takes it, one that adds keeps its own);
// others are stored with their text (Append). Every frame that is stored also reaches
// `storedFramesTo` (the report), whole and piece by piece as it comes, when one is given. Frames
// beyond the table's limit are only counted; their text is neither kept nor passed on.
class FrameTableLoader final : public FrameTextSink {
 public:
  explicit FrameTableLoader(FrameTable& table, FrameTextSink* storedFramesTo = nullptr,
                            const TextPlaceSource* log = nullptr,
                            LoadStart start = LoadStart::Afresh);

  void FrameStart(std::uint64_t textOffset) override;
  void FramePiece(std::string_view piece) override;
  void FrameEnd() override;

  const LoadTally& Tally() const { return tally_; }

 private:
  FrameTable& table_;
  FrameTextSink* storedFramesTo_;
  const TextPlaceSource* log_;
  std::optional<std::uint64_t> fileOffset_;  // the frame's place in the log file, when known
  std::uint64_t length_ = 0;                 // the frame text's bytes so far
  std::string line_;  // the frame's start: one byte more than is kept tells that it is longer
  LoadTally tally_;
};

}  // namespace core
