#include "app/log_reader_thread.h"

#include <chrono>
#include <utility>

#include "app/archive_frame_reading.h"
#include "core/log_load.h"
#include "core/parallel_decode.h"

namespace app {

namespace {

// Progress is sent at most this often: the window redraws its dialog no faster than that anyway.
constexpr std::chrono::milliseconds ProgressInterval{30};
// An archive's reading looks at the clock and the cancel flag once per this many frames.
constexpr std::int64_t ArchiveFramesPerLook = 4096;

}  // namespace

LogReaderThread::~LogReaderThread() { Abandon(); }

void LogReaderThread::Abandon() {
  if (!thread_.joinable()) return;
  cancelled_ = true;
  thread_.join();
  cancelled_ = false;
  ++generation_;  // its end, already on its way, is dropped
}

void LogReaderThread::Start(std::unique_ptr<LogLoad> load) {
  Abandon();
  const std::uint64_t generation = ++generation_;
  // The thread owns the load until it hands it back with finished; a shared_ptr because a queued
  // call carries copies of what it is given.
  std::shared_ptr<LogLoad> reading(std::move(load));
  thread_ = std::thread([this, reading, generation] {
    Read(*reading, generation);
    QMetaObject::invokeMethod(
        this,
        [this, reading, generation] {
          if (generation != generation_) return;  // dropped by Abandon
          thread_.join();                         // it has nothing left to do
          cancelled_ = false;
          emit finished(reading);
        },
        Qt::QueuedConnection);
  });
}

// On the worker thread: touches nothing but `load`, the flag and this object's queued calls.
void LogReaderThread::Read(LogLoad& load, std::uint64_t generation) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastSent;
  const auto onBlock = [&](std::uint64_t bytesRead) {
    if (const Clock::time_point now = Clock::now(); now - lastSent >= ProgressInterval) {
      lastSent = now;
      QMetaObject::invokeMethod(
          this,
          [this, bytesRead, generation] {
            if (generation == generation_) emit progress(static_cast<qint64>(bytesRead));
          },
          Qt::QueuedConnection);
    }
    return !cancelled_;
  };
  if (load.archive) {
    ReadArchive(load, onBlock);
    return;
  }
  if (load.follower) {
    // The report gets every stored frame's line whole, streamed; the table keeps its place.
    core::FrameTableLoader loader(load.frames, load.report.get(), load.follower.get());
    load.readProblem = load.follower->Look(loader, onBlock).Problem;
    load.tally = loader.Tally();
  } else {
    // A log read once is decoded on every processor, its report made in the same pass.
    const core::LogLoadResult result = core::LoadLog(
        *load.reader, load.frames, load.report.get(), core::DefaultDecodeThreads(),
        [&onBlock](std::uint64_t bytesRead, std::int64_t) { return onBlock(bytesRead); });
    load.readProblem = result.Problem;
    load.tally = result.Tally;
  }
  load.cancelled = cancelled_;
}

// An archive's frames in archive order, their lines kept by the table (there is no log to read
// them back from), decoded on a second thread while SQLite reads on; the progress is the frame id
// reached. Once the table is full the frames left are counted, not read.
void LogReaderThread::ReadArchive(LogLoad& load,
                                  const std::function<bool(std::uint64_t)>& onBlock) {
  // Every frame read is stored until the table is full: the reading stops there.
  const int limit = load.frames.Limit();
  std::int64_t framesRead = 0;
  bool full = false;
  bool goOn = true;
  core::FrameTableLoader loader(load.frames);
  load.readProblem = ReadArchiveFrames(*load.archive, 0, loader, [&](std::int64_t id) {
    load.lastArchiveId = id;
    if (id % ArchiveFramesPerLook == 0) goOn = onBlock(static_cast<std::uint64_t>(id));
    full = limit > core::NoFrameLimit && ++framesRead >= limit;
    return goOn && !full;
  });
  load.cancelled = cancelled_;
  load.tally = loader.Tally();
  if (full && !load.readProblem && !load.cancelled) {
    std::int64_t left = 0;
    load.readProblem = load.archive->CountFramesAfter(load.lastArchiveId, left, load.lastArchiveId);
    load.tally.NotStored += left;
  }
}

}  // namespace app
