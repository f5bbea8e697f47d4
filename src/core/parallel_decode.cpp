#include "core/parallel_decode.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace core {

namespace {

// A block is cut at a line end after at most this many bytes and lines. The line limit bounds
// what a block of tiny frame lines can grow into: a report block is some 400 bytes per frame.
constexpr std::size_t BlockBytes = 128 * 1024;
constexpr std::size_t BlockLines = 4096;
// Blocks in hand per worker thread: one being scanned, one waiting or waiting to be delivered.
constexpr int SlotsPerThread = 2;
constexpr int MaxThreads = 8;

// Passes frames on to a BlockWork's sink, counting those that end. A frame's place is made a place
// in the log's text: the scanner counts from the first byte it was fed, `textOffset` into the
// text.
class FrameCounter final : public FrameTextSink {
 public:
  FrameCounter(FrameTextSink& inner, std::uint64_t textOffset)
      : inner_(inner), textOffset_(textOffset) {}

  void FrameStart(std::uint64_t offset) override { inner_.FrameStart(textOffset_ + offset); }
  void FramePiece(std::string_view piece) override { inner_.FramePiece(piece); }
  void FrameEnd() override {
    ++frames_;
    inner_.FrameEnd();
  }

  // The frames ended since the last call.
  std::int64_t Take() { return std::exchange(frames_, 0); }

 private:
  FrameTextSink& inner_;
  std::uint64_t textOffset_;
  std::int64_t frames_ = 0;
};

// The log's text as the reading thread takes it: `Pending` is text read and not yet placed in a
// block. A problem at the end of the file (it became shorter) waits in `EndProblem` until every
// block has been delivered; a read error stops at once.
struct TextSource {
  explicit TextSource(LogFileReader& log) : Log(log) {}

  LogFileReader& Log;
  std::string_view Pending;
  bool AtEnd = false;
  std::optional<FileProblem> EndProblem;

  // Reads the next text when Pending is used up.
  std::optional<FileProblem> Refill() {
    if (!Pending.empty() || AtEnd) return std::nullopt;
    auto problem = Log.NextText(Pending);
    if (!Pending.empty()) return std::nullopt;
    if (problem && !Log.AtEnd()) return problem;
    AtEnd = true;
    EndProblem = std::move(problem);
    return std::nullopt;
  }
};

// One block in hand: its whole lines, the object that takes its frames, and how far it is.
struct Slot {
  std::unique_ptr<BlockWork> work;
  std::string lines;
  std::uint64_t textOffset = 0;  // where the lines stand in the log's text
  std::int64_t frames = 0;       // frames the worker found, set when done
  bool done = false;
};

// The worker threads and the ring of slots they share with the reading thread. Block n lives in
// slot n mod size; the reading thread fills a slot only after delivering the block it held, so
// the ring bounds the blocks in hand.
class Pipeline {
 public:
  Pipeline(int threads, const std::function<std::unique_ptr<BlockWork>()>& makeWork,
           const DecodeProgress& onProgress, const LogFileReader& log)
      : slots_(static_cast<std::size_t>(threads * SlotsPerThread)),
        onProgress_(onProgress),
        log_(log) {
    for (Slot& slot : slots_) {
      slot.work = makeWork();
      slot.lines.reserve(BlockBytes);
    }
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { WorkerLoop(); });
  }

  ~Pipeline() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    workReady_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // The slot for the next block, emptied; the block it held before is delivered first (check
  // Stopped() after).
  Slot& Acquire() {
    if (submitted_ - delivered_ == slots_.size()) DeliverOldest();
    Slot& slot = slots_[submitted_ % slots_.size()];
    slot.lines.clear();
    return slot;
  }

  // Hands the slot from the last Acquire to the workers.
  void Submit() {
    {
      const std::lock_guard lock(mutex_);
      slots_[submitted_ % slots_.size()].done = false;
      ++submitted_;
    }
    workReady_.notify_one();
  }

  // Delivers every block submitted, in order, unless the progress callback asks to stop.
  void DeliverAll() {
    while (delivered_ < submitted_ && !stopped_) DeliverOldest();
  }

  // True once the progress callback has asked to stop.
  bool Stopped() const { return stopped_; }

  // Feeds the line that begins in the slot from the last Acquire, longer than a block, through a
  // LogScanner of its own on this thread, reading on until its line end, with a delivery after
  // each piece. What follows the line end goes into `rest`; Streamed() tells how long the line
  // was. Every block before it must have been delivered.
  std::optional<FileProblem> StreamLongLine(TextSource& source, std::string& rest);
  std::uint64_t Streamed() const { return streamed_; }

 private:
  void WorkerLoop();
  void DeliverOldest();
  // Delivers, then asks whether to go on.
  void Delivered(BlockWork& work, std::int64_t frames) {
    work.Deliver();
    frames_ += frames;
    stopped_ = onProgress_ && !onProgress_(log_.BytesRead(), frames_);
  }

  std::vector<Slot> slots_;
  const DecodeProgress& onProgress_;
  const LogFileReader& log_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable workReady_;  // a block was submitted, or the pipeline stops
  std::condition_variable blockDone_;  // a worker finished a block
  // Blocks counted from the start: submitted and delivered change on the reading thread only,
  // taken on the workers, all under the mutex when they change.
  std::size_t submitted_ = 0;
  std::size_t taken_ = 0;
  std::size_t delivered_ = 0;
  bool stopping_ = false;
  std::int64_t frames_ = 0;
  bool stopped_ = false;
  std::uint64_t streamed_ = 0;  // the bytes of the last long line, its line end included
};

void Pipeline::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workReady_.wait(lock, [this] { return stopping_ || taken_ < submitted_; });
    if (taken_ == submitted_) return;  // stopping, and nothing left to scan
    Slot& slot = slots_[taken_ % slots_.size()];
    ++taken_;
    lock.unlock();
    FrameCounter counter(slot.work->Frames(), slot.textOffset);
    LogScanner scanner(counter);
    scanner.Feed(slot.lines);
    scanner.Finish();
    lock.lock();
    slot.frames = counter.Take();
    slot.done = true;
    blockDone_.notify_all();
  }
}

void Pipeline::DeliverOldest() {
  Slot& slot = slots_[delivered_ % slots_.size()];
  {
    std::unique_lock lock(mutex_);
    blockDone_.wait(lock, [&slot] { return slot.done; });
  }
  ++delivered_;
  Delivered(*slot.work, slot.frames);
}

std::optional<FileProblem> Pipeline::StreamLongLine(TextSource& source, std::string& rest) {
  streamed_ = 0;
  Slot& slot = slots_[submitted_ % slots_.size()];
  FrameCounter counter(slot.work->Frames(), slot.textOffset);
  LogScanner scanner(counter);
  std::string_view piece = slot.lines;
  for (;;) {
    std::size_t end = WholeLinesLength(piece, 1);
    if (end != 0 || source.AtEnd) {
      if (end == 0) end = piece.size();  // the last line of the log needs no line end
      scanner.Feed(piece.substr(0, end));
      scanner.Finish();
      streamed_ += end;
      rest.assign(piece.substr(end));
      if (piece.data() == source.Pending.data()) source.Pending = {};
      Delivered(*slot.work, counter.Take());
      return std::nullopt;
    }
    scanner.Feed(piece);
    streamed_ += piece.size();
    if (piece.data() == source.Pending.data()) source.Pending = {};
    Delivered(*slot.work, counter.Take());
    if (stopped_) return std::nullopt;
    if (auto problem = source.Refill()) return problem;
    piece = source.Pending;
  }
}

std::optional<FileProblem> DecodeOnThisThread(
    LogFileReader& log, const std::function<std::unique_ptr<BlockWork>()>& makeWork,
    const DecodeProgress& onProgress) {
  const std::unique_ptr<BlockWork> work = makeWork();
  FrameCounter counter(work->Frames(), 0);
  LogScanner scanner(counter);
  std::int64_t frames = 0;
  const auto deliver = [&] {
    work->Deliver();
    frames += counter.Take();
    return !onProgress || onProgress(log.BytesRead(), frames);
  };
  for (;;) {
    std::string_view text;
    auto problem = log.NextText(text);
    if (!text.empty()) {
      scanner.Feed(text);
      if (!deliver()) return std::nullopt;
      continue;
    }
    // A read error stops the reading where it is; the end ends the last line first.
    if (problem && !log.AtEnd()) return problem;
    scanner.Finish();
    deliver();
    return problem;
  }
}

}  // namespace

int DefaultDecodeThreads() {
  const auto processors = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(processors, 1, MaxThreads);
}

std::optional<FileProblem> DecodeLog(LogFileReader& log,
                                     const std::function<std::unique_ptr<BlockWork>()>& makeWork,
                                     int threads, const DecodeProgress& onProgress) {
  if (threads <= 1) return DecodeOnThisThread(log, makeWork, onProgress);
  Pipeline pipeline(std::min(threads, MaxThreads), makeWork, onProgress, log);
  TextSource source(log);
  std::string carry;             // the start of a line whose end is not read yet
  std::uint64_t textOffset = 0;  // where the next block starts in the log's text
  for (;;) {
    Slot& slot = pipeline.Acquire();
    if (pipeline.Stopped()) return std::nullopt;
    slot.textOffset = textOffset;
    slot.lines.append(carry);
    carry.clear();
    while (slot.lines.size() < BlockBytes) {
      if (auto problem = source.Refill()) {
        pipeline.DeliverAll();
        return problem;
      }
      if (source.AtEnd) break;
      const std::size_t take = std::min(source.Pending.size(), BlockBytes - slot.lines.size());
      slot.lines.append(source.Pending.substr(0, take));
      source.Pending.remove_prefix(take);
    }
    if (source.AtEnd) {
      // The last line needs no line end: the worker's scanner ends it.
      if (!slot.lines.empty()) pipeline.Submit();
      pipeline.DeliverAll();
      return pipeline.Stopped() ? std::nullopt : source.EndProblem;
    }
    const std::size_t cut = WholeLinesLength(slot.lines, BlockLines);
    if (cut == 0) {
      pipeline.DeliverAll();
      if (pipeline.Stopped()) return std::nullopt;
      if (auto problem = pipeline.StreamLongLine(source, carry)) return problem;
      if (pipeline.Stopped()) return std::nullopt;
      textOffset += pipeline.Streamed();
      continue;
    }
    carry.assign(slot.lines, cut);
    slot.lines.resize(cut);
    textOffset += cut;
    pipeline.Submit();
  }
}

}  // namespace core
