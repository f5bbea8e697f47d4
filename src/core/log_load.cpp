#include "core/log_load.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/tlm_report.h"

namespace core {

namespace {

// The report blocks of a block's frames, and where each ends in them, so that the frames a table
// with a limit has no room for can be cut off. Once `tableFull` is set no block is made: nothing
// made after that would be written.
class ReportBlocks final : public FrameTextSink {
 public:
  ReportBlocks(std::string_view decimalSeparator, const std::atomic<bool>& tableFull)
      : blocks_(decimalSeparator), tableFull_(tableFull) {}

  void FramePiece(std::string_view piece) override {
    if (!tableFull_.load(std::memory_order_relaxed)) blocks_.FramePiece(piece);
  }
  void FrameEnd() override {
    if (tableFull_.load(std::memory_order_relaxed)) return;
    blocks_.FrameEnd();
    ends_.push_back(blocks_.Out().size());
  }

  // Writes the blocks of the first `frames` frames to `report`, and with `openFrame` the pieces of
  // a frame not ended yet too, then forgets them all.
  void WriteTo(TlmReportWriter& report, std::size_t frames, bool openFrame) {
    if (openFrame && frames == ends_.size()) {
      report.AddFormatted(blocks_);
    } else {
      const std::size_t bytes = frames == 0 ? 0 : ends_[frames - 1];
      report.AddFormatted(blocks_, bytes, static_cast<std::int64_t>(frames));
    }
    ends_.clear();
  }

 private:
  TlmFrameFormatter blocks_;
  std::vector<std::size_t> ends_;  // ends_[i]: the end of frame i's block in blocks_.Out()
  const std::atomic<bool>& tableFull_;
};

// What the blocks of one load share; touched on the reading thread alone, except the flag.
struct LoadState {
  FrameTable& Table;
  TlmReportWriter* Report;
  LoadTally Tally;
  std::atomic<bool> TableFull{false};
};

// A block's frames, decoded by a worker into a table of its own and moved to the load's table in
// Deliver, with their report blocks.
class LoadBlockWork final : public BlockWork {
 public:
  LoadBlockWork(LoadState& state, const LogFileReader& log, std::string_view decimalSeparator)
      : state_(state),
        blocks_(decimalSeparator, state.TableFull),
        loader_(staging_, state.Report != nullptr ? &blocks_ : nullptr, &log,
                LoadStart::Appending) {}

  FrameTextSink& Frames() override { return loader_; }

  void Deliver() override {
    const int found = staging_.Count();
    const int stored = state_.Table.TakeFrames(staging_);
    state_.Tally.Stored += stored;
    state_.Tally.NotStored += found - stored;
    const bool room = state_.Table.HasRoom();
    // A frame whose line is longer than a block comes in pieces, each delivered as it is read: its
    // pieces so far go to the report while the table will store it, that is, while it has room.
    if (state_.Report != nullptr) {
      blocks_.WriteTo(*state_.Report, static_cast<std::size_t>(stored), room);
    }
    if (!room) state_.TableFull.store(true, std::memory_order_relaxed);
  }

 private:
  LoadState& state_;
  FrameTable staging_{NoFrameLimit};
  ReportBlocks blocks_;
  FrameTableLoader loader_;
};

}  // namespace

LogLoadResult LoadLog(LogFileReader& log, FrameTable& table, TlmReportWriter* report, int threads,
                      const DecodeProgress& onProgress) {
  // Without a report no block is made; the formatters need a separator all the same.
  const std::string decimalSeparator = report != nullptr ? report->DecimalSeparator() : ".";
  table.BeginLoad();
  table.SetLogFile(log.Descriptor());
  LoadState state{table, report, {}};
  LogLoadResult result;
  result.Problem = DecodeLog(
      log, [&] { return std::make_unique<LoadBlockWork>(state, log, decimalSeparator); }, threads,
      onProgress);
  result.Tally = state.Tally;
  return result;
}

}  // namespace core
