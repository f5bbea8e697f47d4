// Speed of the decoding core on sample beacon logs: one frame, a whole log through the scanner,
// the CSV rows, one value text and a paste of a full frame table.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/csv_table.h"
#include "core/frame_decoder.h"
#include "core/frame_lines.h"
#include "core/frame_table.h"
#include "core/log_file.h"
#include "core/parallel_decode.h"
#include "core/value_text.h"
#include "tools/sample_log.h"

namespace {

constexpr std::uint64_t Seed = 1;
// About 8 MB of log: far more than the caches hold, as a real log of a long campaign is.
constexpr std::int64_t LargeLogFrames = 113'000;
// The block size vantix-tlm reads a log file in.
constexpr std::size_t ScanBlockSize = 256 * 1024;

// The frame texts (marker on) of the lines of `log`, in order.
std::vector<std::string> FrameTextsOf(std::string_view log) {
  std::vector<std::string> texts;
  core::ForEachLine(log, [&texts](std::string_view line) {
    const std::string_view text = core::FrameTextOf(line);
    if (!text.empty()) texts.emplace_back(text);
  });
  return texts;
}

const std::string& LargeLog() {
  static const std::string log = [] {
    std::string text;
    tools::AppendSampleLog(text, LargeLogFrames, Seed, true);
    return text;
  }();
  return log;
}

// A frame of each data page, so every decode path is measured.
void BM_DecodeFrame(benchmark::State& state) {
  std::string log;
  tools::AppendSampleLog(log, 4, Seed, false);
  const std::vector<std::string> frames = FrameTextsOf(log);
  core::FrameRecord record;
  std::size_t next = 0;
  for (auto _ : state) {
    int page = core::DecodeFrame(frames[next], record);
    benchmark::DoNotOptimize(page);
    benchmark::ClobberMemory();
    next = (next + 1) % frames.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeFrame);

// Keeps the decoded head of each frame text and nothing more, as the CSV command does, so the
// figure is the scanner's own cost of cutting lines and finding markers.
class HeadSink final : public core::FrameHeadSink {
 public:
  void FrameHead(std::string_view head) override {
    ++frames_;
    headBytes_ += head.size();
  }

  std::int64_t frames_ = 0;
  std::size_t headBytes_ = 0;
};

void BM_ScanLog(benchmark::State& state) {
  const std::string_view log = LargeLog();
  std::int64_t frames = 0;
  for (auto _ : state) {
    HeadSink sink;
    core::LogScanner scanner(sink);
    for (std::size_t pos = 0; pos < log.size(); pos += ScanBlockSize) {
      scanner.Feed(log.substr(pos, ScanBlockSize));
    }
    scanner.Finish();
    benchmark::DoNotOptimize(sink.headBytes_);
    frames += sink.frames_;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(log.size()));
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_ScanLog)->Unit(benchmark::kMillisecond);

// Rows of decoded frames, each record holding only its own page's channels, as in the CSV command.
// The text is dropped whenever it passes 1 MiB, where the command writes it out.
void BM_CsvRow(benchmark::State& state) {
  std::string log;
  tools::AppendSampleLog(log, 4096, Seed, false);
  std::vector<std::pair<core::FrameRecord, int>> rows;
  for (const std::string& text : FrameTextsOf(log)) {
    core::FrameRecord record;
    const int page = core::DecodeFrame(text, record);
    rows.emplace_back(std::move(record), page);
  }
  std::string out;
  std::size_t next = 0;
  std::int64_t frameNumber = 0;
  for (auto _ : state) {
    const auto& [record, page] = rows[next];
    core::AppendCsvRow(out, ++frameNumber, record, page);
    if (out.size() >= (1u << 20)) {
      benchmark::DoNotOptimize(out);
      out.clear();
    }
    next = (next + 1) % rows.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CsvRow);

// The CSV rows of the 8 MB log, made by DecodeLog on `threads` worker threads from a file, as
// `vantix-tlm csv` makes them; the numbered rows are dropped as each block is delivered. The time
// is the whole run's, on the wall clock: threads only help there.
class CsvRowsWork final : public core::BlockWork {
 public:
  explicit CsvRowsWork(std::int64_t& rows) : rows_(rows) {}
  core::FrameTextSink& Frames() override { return formatter_; }
  void Deliver() override {
    text_.clear();
    formatter_.AppendNumberedRows(text_, rows_ + 1);
    rows_ += formatter_.RowCount();
    formatter_.Clear();
    benchmark::DoNotOptimize(text_.data());
  }

 private:
  std::int64_t& rows_;
  core::CsvRowFormatter formatter_;
  std::string text_;
};

void BM_DecodeLogCsv(benchmark::State& state) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vantix-bench-" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << LargeLog();
  const auto threads = static_cast<int>(state.range(0));
  std::int64_t rows = 0;
  for (auto _ : state) {
    core::LogFileReader log;
    if (log.Open(path.string()) ||
        core::DecodeLog(
            log, [&rows] { return std::make_unique<CsvRowsWork>(rows); }, threads)) {
      state.SkipWithError("the log could not be read");
      break;
    }
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(LargeLog().size()));
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_DecodeLogCsv)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Typical calibrated readings: a current, a temperature with many digits, a voltage, a small one.
void BM_ValueTextDouble(benchmark::State& state) {
  const std::array<core::ChannelValue, 4> values{397.5764, -0.28750451, 7.8324, 0.06};
  std::string out;
  std::size_t next = 0;
  for (auto _ : state) {
    out.clear();
    core::AppendValueText(out, values[next], ".");
    benchmark::DoNotOptimize(out);
    next = (next + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValueTextDouble);

// A paste of 999 frame lines, as many as one load holds: what every change of the pasted text costs
// the core before anything is drawn.
void BM_LoadPastedFrames(benchmark::State& state) {
  std::string text;
  tools::AppendSampleLog(text, core::DefaultFrameLimit, Seed, false);
  text.resize(text.size() - 2);  // joined with CR LF: no line end after the last line
  core::FrameTable table;
  if (table.LoadPastedText(text).Stored != core::DefaultFrameLimit) {
    state.SkipWithError("the pasted text does not hold a full load of frames");
    return;
  }
  for (auto _ : state) {
    core::LoadTally tally = table.LoadPastedText(text);
    benchmark::DoNotOptimize(tally);
  }
  state.SetItemsProcessed(state.iterations() * core::DefaultFrameLimit);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadPastedFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
