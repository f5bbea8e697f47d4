#include "app/archive_frame_reading.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "archive/archive_reader.h"
#include "core/frame_lines.h"

namespace app {

namespace {

// Lines go over in batches, so that the threads meet once per batch, not once per frame; a few
// batches may wait, so that neither thread waits for the other's every step.
constexpr std::size_t FramesPerBatch = 8192;
constexpr std::size_t BatchesAhead = 4;

// Frame lines one after another, and where each ends.
struct Batch {
  std::string text;
  std::vector<std::size_t> ends;
};

// The batches read and not yet handed on, in order.
class BatchQueue {
 public:
  // Waits while BatchesAhead batches wait already.
  void Push(Batch batch) {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [this] { return batches_.size() < BatchesAhead; });
    batches_.push_back(std::move(batch));
    notEmpty_.notify_one();
  }
  // No batch comes any more.
  void Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    notEmpty_.notify_one();
  }
  // The next batch, waiting for it; nothing once the queue is closed and empty.
  std::optional<Batch> Pop() {
    std::unique_lock lock(mutex_);
    notEmpty_.wait(lock, [this] { return !batches_.empty() || closed_; });
    if (batches_.empty()) return std::nullopt;
    Batch batch = std::move(batches_.front());
    batches_.pop_front();
    notFull_.notify_one();
    return batch;
  }

 private:
  std::mutex mutex_;
  std::condition_variable notFull_;
  std::condition_variable notEmpty_;
  std::deque<Batch> batches_;
  bool closed_ = false;
};

// Gathers the lines the archive reader gives into batches for the queue.
class BatchingSink final : public core::FrameTextSink {
 public:
  explicit BatchingSink(BatchQueue& queue) : queue_(queue) {}

  void FrameStart(std::uint64_t /*textOffset*/) override {}
  void FramePiece(std::string_view piece) override { batch_.text.append(piece); }
  void FrameEnd() override {
    batch_.ends.push_back(batch_.text.size());
    if (batch_.ends.size() == FramesPerBatch) Flush();
  }
  // Hands on the lines gathered.
  void Flush() {
    if (batch_.ends.empty()) return;
    queue_.Push(std::exchange(batch_, Batch{}));
  }

 private:
  BatchQueue& queue_;
  Batch batch_;
};

}  // namespace

std::optional<core::FileProblem> ReadArchiveFrames(
    archive::ArchiveReader& reader, std::int64_t afterId, core::FrameTextSink& sink,
    const std::function<bool(std::int64_t id)>& onFrame) {
  BatchQueue queue;
  std::thread handing([&queue, &sink] {
    // The places ReadFrameLines gives: in a log of these lines, each ended by LF.
    std::uint64_t textOffset = 0;
    while (std::optional<Batch> batch = queue.Pop()) {
      const std::string_view text = batch->text;
      std::size_t start = 0;
      for (const std::size_t end : batch->ends) {
        sink.FrameStart(textOffset);
        sink.FramePiece(text.substr(start, end - start));
        sink.FrameEnd();
        textOffset += end - start + 1;
        start = end;
      }
    }
  });
  BatchingSink batching(queue);
  std::optional<core::FileProblem> problem = reader.ReadFrameLines(afterId, batching, onFrame);
  batching.Flush();
  queue.Close();
  handing.join();
  return problem;
}

}  // namespace app
