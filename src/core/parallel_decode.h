#pragma once

// Decoding a log on several threads: the log is cut into blocks of whole lines, the blocks are
// scanned and formatted side by side, and their results are handed on in file order.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/file_problem.h"
#include "core/frame_lines.h"
#include "core/log_file.h"

namespace core {

// What a parallel decoding does with the frames of one block. A decoding makes a few of these and
// gives each block to one of them: a worker thread feeds the block's frames to its Frames() sink
// (from a LogScanner of its own, so it sees whole frames only), then Deliver is called, block
// after block in file order, by the worker that finished the oldest block (or by the reading
// thread): one call at a time, each after everything the calls before it did. Between Deliver
// calls only one thread touches an object, so the frames need no lock; whatever the objects share
// is touched in Deliver alone. A line longer than a block reaches one object in pieces on the
// reading thread, with Deliver after each piece: Deliver may find a frame begun and not yet ended.
class BlockWork {
 public:
  virtual ~BlockWork() = default;

  // Where the frames of a block go.
  virtual FrameTextSink& Frames() = 0;

  // Hands on what the frames fed since the last Deliver gave (writes it out, stores it) and
  // forgets them.
  virtual void Deliver() = 0;
};

// How far a decoding has got: the log's bytes read (up to the end of the block just delivered, or
// further), and the frames delivered. Called after each Deliver, on the thread that delivered.
// Returns whether to go on.
using DecodeProgress = std::function<bool(std::uint64_t bytesRead, std::int64_t frames)>;

// The worker threads a decoding on this machine uses: one per processor, at least 1 and at
// most 8. With 1, DecodeLog runs on the calling thread alone.
int DefaultDecodeThreads();

// Reads the opened `log` to its end and hands every frame line of it to BlockWork objects made by
// `makeWork`, on `threads` worker threads. The frames delivered, block after block, are exactly
// those one LogScanner finds in the log's text (LogFileReader::NextText), in file order. The text
// is taken in blocks of at most 128 KiB and 4096 lines; at most two blocks per thread are in hand
// at once, so memory stays flat whatever the size of the log, and a line longer than a block is
// fed on in pieces on the calling thread. With `threads` of 1 or less no thread is started and
// one object takes the whole log. `onProgress`, when given, is called after each delivery; once
// it returns false the decoding stops there, the blocks not yet delivered dropped, without a
// problem. On a read error every block read before it has been delivered and the problem is
// returned; the same at the end for a file that became shorter while it was read.
std::optional<FileProblem> DecodeLog(LogFileReader& log,
                                     const std::function<std::unique_ptr<BlockWork>()>& makeWork,
                                     int threads, const DecodeProgress& onProgress = {});

}  // namespace core
