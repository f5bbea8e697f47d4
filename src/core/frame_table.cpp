/*
 * Keeps the frames of a load in chunks of per-field arrays, each frame as its raw numbers plus
 * where its line is, and rebuilds a FrameRecord on demand through ApplyRawFrame. A pasted line is
 * kept in keptText_. A log line is copied into logText_ until keptTextLimit_ would be passed;
 * after that it is read back from a private duplicate of the log's descriptor and checked against
 * the stored numbers. FrameTableLoader feeds Append or AppendFromLog, and TakeFrames moves a
 * staging table's frames over.
 */
#include "core/frame_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/frame_decoder.h"

namespace core {

namespace {

// The bytes [start, start + length) of the open file `descriptor`, or nothing when it does not
// hold them all (it became shorter) or cannot be read.
std::optional<std::string> ReadFilePart(int descriptor, std::uint64_t start, std::uint32_t length) {
  std::string bytes(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    // pread leaves the descriptor's file offset alone, which a duplicate shares with the original;
    // a short read goes on from where it stopped.
    const ssize_t read =
        ::pread(descriptor, bytes.data() + got, length - got, static_cast<off_t>(start + got));
    // An interrupted call is retried; end of file (0) before `length` bytes, or any other error,
    // gives nothing.
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return std::nullopt;
    got += static_cast<std::size_t>(read);
  }
  return bytes;
}

// True when `a` holds exactly the numbers stored for a frame: the test that a line read back is
// still that frame's.
bool SameRaw(const RawFrame& a, std::int32_t busTime, int page,
             const std::array<std::uint16_t, ChannelsPerPage>& fields) {
  return a.BusTime == busTime && a.Page == page && a.Fields == fields;
}

}  // namespace

FrameRecord FrameTable::Frame(int number) const { return FrameWithLine(number).Record; }

FrameTable::FrameAndLine FrameTable::FrameWithLine(int number) const {
  const StoredFrame& stored = At(number);
  FrameAndLine frame;
  FrameRecord& record = frame.Record;
  // The stored numbers go onto a fresh record just as the frame text's would.
  ApplyRawFrame({stored.BusTime, stored.Page, stored.Fields}, record);
  record.LineCut = stored.LineCut;
  // A pasted frame's LineStart is an offset in keptText_; a log frame's is a byte offset in the
  // file.
  if (!stored.LineInLog) {
    record.Line = keptText_.substr(stored.LineStart, stored.LineLength);
    return frame;
  }
  if (logTextKept_) {
    // logLineStarts_ has an entry for each frame number up to the last log frame, padded by
    // KeepLogLine, so number - 1 finds it.
    record.Line =
        logText_.substr(logLineStarts_[static_cast<std::size_t>(number - 1)], stored.LineLength);
    return frame;
  }
  // Read back: only a text that is still this frame's is its line.
  std::optional<std::string> line =
      logFile_ ? ReadFilePart(*logFile_, stored.LineStart, stored.LineLength) : std::nullopt;
  // A line that cannot be read, or no longer starts with the marker and decodes to the stored
  // numbers, stays empty, and the frame is reported as LogChanged.
  if (line && line->starts_with(FrameMarker) &&
      SameRaw(ReadRawFrame(*line), stored.BusTime, stored.Page, stored.Fields)) {
    record.Line = std::move(*line);
  } else {
    record.LineCut = false;
    frame.LogChanged = true;
  }
  return frame;
}

void FrameTable::SetLogFile(int descriptor) {
  logFile_.reset();
  if (descriptor < 0) return;
  // A descriptor of its own, above the standard ones and not handed to programs started later.
  const int own = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  if (own < 0) return;  // the lines are then not read back: the log is taken as changed
  // The deleter closes the duplicate when its last owner lets it go, here on reset as well.
  logFile_ = std::shared_ptr<const int>(new int(own), [](const int* file) {
    ::close(*file);
    delete file;
  });
}

FrameTable::StoredFrame FrameTable::At(int number) const {
  const auto [chunk, at] = Place(number);
  StoredFrame stored{chunk->LineStart[at],
                     chunk->LineLength[at],
                     chunk->BusTime[at],
                     {},
                     chunk->Page[at],
                     (chunk->Flags[at] & LineCutFlag) != 0,
                     (chunk->Flags[at] & LineInLogFlag) != 0};
  for (std::size_t k = 0; k < stored.Fields.size(); ++k) stored.Fields[k] = chunk->Fields[k][at];
  return stored;
}

ChannelValue FrameTable::Value(int number, int channel) const {
  const auto [chunk, at] = Place(number);
  // A channel's value depends on the frame's page and its own field alone.
  RawFrame raw;
  raw.Page = chunk->Page[at];
  // Channel 13, say, uses field 13 / 4 = 3 and has a value only on page 1; RawChannelValue reads
  // no other field, so the rest stay 0.
  const auto field = static_cast<std::size_t>(channel / 4);
  raw.Fields[field] = chunk->Fields[field][at];
  return RawChannelValue(raw, channel);
}

void FrameTable::BeginLoad() {
  // Chunks are kept and written over; only the count and the texts are reset, and log lines are
  // kept again.
  count_ = 0;
  keptText_.clear();
  logText_.clear();
  logLineStarts_.clear();
  logTextKept_ = true;
}

std::optional<int> FrameTable::Append(std::string_view frameText) {
  if (!HasRoom()) return std::nullopt;
  // The kept text is cut to MaxKeptLineLength, but Store gets the full size, so LineCut still
  // tells whether the line was longer.
  const std::string_view kept = frameText.substr(0, MaxKeptLineLength);
  const std::uint64_t start = keptText_.size();
  keptText_.append(kept);
  return Store(kept, start, frameText.size(), false);
}

std::optional<int> FrameTable::AppendFromLog(std::string_view head, std::uint64_t fileOffset,
                                             std::uint64_t length) {
  if (!HasRoom()) return std::nullopt;
  KeepLogLine(head.substr(0, MaxKeptLineLength));
  return Store(head, fileOffset, length, true);
}

void FrameTable::KeepLogLine(std::string_view line) {
  if (logTextKept_ && logText_.size() + line.size() > keptTextLimit_) {
    // Too much for memory: every line of this load is read back from now on.
    logTextKept_ = false;
    std::string().swap(logText_);
    std::vector<std::uint64_t>().swap(logLineStarts_);
  }
  if (logTextKept_) {
    // count_ is the index of the frame about to be stored, so padding to it gives any pasted frame
    // before it a 0 entry and keeps the entries in step with frame numbers.
    logLineStarts_.resize(static_cast<std::size_t>(count_));
    logLineStarts_.push_back(logText_.size());
    logText_.append(line);
  }
}

std::optional<int> FrameTable::Store(std::string_view head, std::uint64_t lineStart,
                                     std::uint64_t lineLength, bool lineInLog) {
  const RawFrame raw = ReadRawFrame(head);
  // LineLength is capped at MaxKeptLineLength, and LineCut records that the line went past it.
  const StoredFrame stored{
      lineStart,
      static_cast<std::uint32_t>(std::min<std::uint64_t>(lineLength, MaxKeptLineLength)),
      raw.BusTime,
      raw.Fields,
      static_cast<std::uint8_t>(raw.Page),
      lineLength > MaxKeptLineLength,
      lineInLog};
  Put(stored);
  return raw.Page;
}

void FrameTable::Put(const StoredFrame& stored) {
  const auto index = static_cast<std::size_t>(count_);
  // When count_ reaches the end of the allocated chunks, one more is made.
  if (index / FramesPerChunk == chunks_.size()) {
    // Only the pages a frame is written to are ever touched, so a short load costs little.
    Chunk chunk;
    chunk.LineStart = std::make_unique_for_overwrite<std::uint64_t[]>(FramesPerChunk);
    chunk.LineLength = std::make_unique_for_overwrite<std::uint32_t[]>(FramesPerChunk);
    chunk.BusTime = std::make_unique_for_overwrite<std::int32_t[]>(FramesPerChunk);
    for (auto& fields : chunk.Fields) {
      fields = std::make_unique_for_overwrite<std::uint16_t[]>(FramesPerChunk);
    }
    chunk.Page = std::make_unique_for_overwrite<std::uint8_t[]>(FramesPerChunk);
    chunk.Flags = std::make_unique_for_overwrite<std::uint8_t[]>(FramesPerChunk);
    chunks_.push_back(std::move(chunk));
  }
  Chunk& chunk = chunks_[index / FramesPerChunk];
  const std::size_t at = index % FramesPerChunk;
  chunk.LineStart[at] = stored.LineStart;
  chunk.LineLength[at] = stored.LineLength;
  chunk.BusTime[at] = stored.BusTime;
  for (std::size_t k = 0; k < stored.Fields.size(); ++k) chunk.Fields[k][at] = stored.Fields[k];
  chunk.Page[at] = stored.Page;
  chunk.Flags[at] = static_cast<std::uint8_t>((stored.LineCut ? LineCutFlag : 0) |
                                              (stored.LineInLog ? LineInLogFlag : 0));
  ++count_;
}

int FrameTable::TakeFrames(FrameTable& staging) {
  int moved = 0;
  // Stops when this table is full; frames not moved are dropped when the staging table is reset
  // below.
  for (int number = 1; number <= staging.Count() && HasRoom(); ++number, ++moved) {
    StoredFrame stored = staging.At(number);
    if (!stored.LineInLog) {
      const std::uint64_t start = keptText_.size();
      keptText_.append(staging.keptText_, stored.LineStart, stored.LineLength);
      stored.LineStart = start;
    } else if (logTextKept_) {
      // A staging table of one block keeps its lines: they are its 128 KiB at most.
      const std::string_view stagingText = staging.logText_;
      // A log line keeps its file offset; only its copy in memory moves, and KeepLogLine may stop
      // keeping lines here as in any load.
      KeepLogLine(stagingText.substr(staging.logLineStarts_[static_cast<std::size_t>(number - 1)],
                                     stored.LineLength));
    }
    Put(stored);
  }
  staging.BeginLoad();
  return moved;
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
                                   const TextPlaceSource* log, LoadStart start)
    : table_(table), storedFramesTo_(storedFramesTo), log_(log) {
  if (start == LoadStart::Afresh) table_.BeginLoad();
  // A continued load keeps the descriptor the table already has, so its log frames are all read
  // back through the same one.
  if (log_ != nullptr && (start == LoadStart::Afresh || !table_.HasLogFile())) {
    table_.SetLogFile(log_->Descriptor());
  }
}

void FrameTableLoader::FrameStart(std::uint64_t textOffset) {
  fileOffset_.reset();
  if (log_ == nullptr) return;
  // Without a known text start (UTF-16 text, say), the frame is later stored by its text, as a
  // pasted one.
  if (const std::optional<std::uint64_t> textStart = log_->TextStartInFile()) {
    fileOffset_ = *textStart + textOffset;
  }
}

void FrameTableLoader::FramePiece(std::string_view piece) {
  if (!table_.HasRoom()) return;  // this frame will not be stored
  length_ += piece.size();
  // The table keeps a line's first MaxKeptLineLength bytes at most: one byte more tells whether
  // it is longer.
  const std::size_t wanted = MaxKeptLineLength + 1;
  // A line of MaxKeptLineLength + 5 bytes leaves line_ at MaxKeptLineLength + 1 and length_ at the
  // full length, so either append marks it cut.
  if (line_.size() < wanted) line_.append(piece.substr(0, wanted - line_.size()));
  if (storedFramesTo_ != nullptr) storedFramesTo_->FramePiece(piece);
}

void FrameTableLoader::FrameEnd() {
  // A frame with a file offset is stored by its place in the log, any other by its text.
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
