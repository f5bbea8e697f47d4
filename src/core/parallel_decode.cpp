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
  std::uint64_t bytesRead = 0;   // the log's bytes read when the block was handed on
  std::int64_t frames = 0;       // frames the worker found, set when done
  bool done = false;
};

// The worker threads and the ring of slots they share with the reading thread. Block n lives in
// slot n mod size; the reading thread fills a slot only once the block it held is delivered, so
// the ring bounds the blocks in hand. The worker that finishes the oldest block delivers it, and
// every finished block after it, so that the writing of the output is shared by the workers
// instead of waiting for the reading thread.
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

  // The slot for the next block, emptied, once the block it held has been delivered; null once
  // the progress callback has asked to stop.
  Slot* Acquire() {
    {
      std::unique_lock lock(mutex_);
      blockDelivered_.wait(lock,
                           [this] { return stopped_ || submitted_ - delivered_ < slots_.size(); });
      if (stopped_) return nullptr;
    }
    Slot& slot = slots_[submitted_ % slots_.size()];
    slot.lines.clear();
    return &slot;
  }

  // Hands the slot from the last Acquire to the workers.
  void Submit() {
    Slot& slot = slots_[submitted_ % slots_.size()];
    slot.bytesRead = log_.BytesRead();
    {
      const std::lock_guard lock(mutex_);
      slot.done = false;
      ++submitted_;
    }
    workReady_.notify_one();
  }

  // Waits until every block submitted has been delivered, or the progress callback has asked to
  // stop.
  void DeliverAll() {
    std::unique_lock lock(mutex_);
    blockDelivered_.wait(lock, [this] { return stopped_ || delivered_ == submitted_; });
  }

  // True once the progress callback has asked to stop.
  bool Stopped() {
    const std::lock_guard lock(mutex_);
    return stopped_;
  }

  // Feeds the line that begins in the slot from the last Acquire, longer than a block, through a
  // LogScanner of its own on this thread, reading on until its line end, with a delivery after
  // each piece. What follows the line end goes into `rest`; Streamed() tells how long the line
  // was. Every block before it must have been delivered (DeliverAll), so no worker delivers.
  std::optional<FileProblem> StreamLongLine(TextSource& source, std::string& rest);
  std::uint64_t Streamed() const { return streamed_; }

 private:
  void WorkerLoop();
  void DeliverDone(std::unique_lock<std::mutex>& lock);
  // A delivery on the reading thread, while no worker delivers; returns whether to go on.
  bool DeliverHere(BlockWork& work, std::int64_t frames) {
    const bool goOn = Delivered(work, frames, log_.BytesRead());
    const std::lock_guard lock(mutex_);
    stopped_ = !goOn;
    return goOn;
  }
  // Delivers, then asks whether to go on. Only one thread at a time delivers.
  bool Delivered(BlockWork& work, std::int64_t frames, std::uint64_t bytesRead) {
    work.Deliver();
    frames_ += frames;
    return !onProgress_ || onProgress_(bytesRead, frames_);
  }

  std::vector<Slot> slots_;
  const DecodeProgress& onProgress_;
  const LogFileReader& log_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable workReady_;       // a block was submitted, or the pipeline stops
  std::condition_variable blockDelivered_;  // a block was delivered, or the decoding stopped
  // Blocks counted from the start: submitted changes on the reading thread only, taken and
  // delivered on the workers, all under the mutex.
  std::size_t submitted_ = 0;
  std::size_t taken_ = 0;
  std::size_t delivered_ = 0;
  bool delivering_ = false;  // a thread is delivering blocks
  bool stopping_ = false;
  std::int64_t frames_ = 0;     // touched by the delivering thread only
  bool stopped_ = false;        // the progress callback asked to stop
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
    DeliverDone(lock);
  }
}

// Delivers the finished blocks at the head of the ring, in order, unless another thread is doing
// so (it then delivers these too, since it looks again after each block) or the decoding has
// stopped. Called with the mutex held, which is released during each delivery.
void Pipeline::DeliverDone(std::unique_lock<std::mutex>& lock) {
  if (delivering_) return;
  delivering_ = true;
  while (!stopped_ && delivered_ < submitted_ && slots_[delivered_ % slots_.size()].done) {
    Slot& slot = slots_[delivered_ % slots_.size()];
    lock.unlock();
    const bool goOn = Delivered(*slot.work, slot.frames, slot.bytesRead);
    lock.lock();
    ++delivered_;
    stopped_ = !goOn;
    blockDelivered_.notify_all();
  }
  delivering_ = false;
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
      DeliverHere(*slot.work, counter.Take());
      return std::nullopt;
    }
    scanner.Feed(piece);
    streamed_ += piece.size();
    if (piece.data() == source.Pending.data()) source.Pending = {};
    if (!DeliverHere(*slot.work, counter.Take())) return std::nullopt;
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
    Slot* const acquired = pipeline.Acquire();
    if (acquired == nullptr) return std::nullopt;  // asked to stop
    Slot& slot = *acquired;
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
