#include "cli/csv_command.h"

#include <memory>

#include "cli/frame_command.h"
#include "cli/progress.h"
#include "core/csv_table.h"
#include "core/parallel_decode.h"

namespace cli {

namespace {

// The CSV rows of the blocks it is given, numbered and written out as each block is delivered.
// The objects of one run share the count of rows written.
class CsvBlockWork final : public core::BlockWork {
 public:
  CsvBlockWork(std::int64_t& rowsWritten, core::OutputFile& out)
      : rowsWritten_(rowsWritten), out_(out) {}

  core::FrameTextSink& Frames() override { return rows_; }

  void Deliver() override {
    if (rows_.RowCount() == 0) return;
    text_.clear();
    rows_.AppendNumberedRows(text_, rowsWritten_ + 1);
    rowsWritten_ += rows_.RowCount();
    rows_.Clear();
    out_.Write(text_);
  }

 private:
  std::int64_t& rowsWritten_;
  core::OutputFile& out_;
  core::CsvRowFormatter rows_;
  std::string text_;  // the numbered rows, reused from block to block
};

}  // namespace

int RunCsvCommand(const std::string& logPath, const std::optional<std::string>& outPath) {
  // The row of a frame depends on nothing before it but its number: every processor makes rows.
  const auto makeText = [](core::LogFileReader& log, core::OutputFile& out) {
    std::string header;
    core::AppendCsvHeader(header);
    out.Write(header);
    std::int64_t rowsWritten = 0;
    return DecodeWithProgress(
        log, [&] { return std::make_unique<CsvBlockWork>(rowsWritten, out); },
        core::DefaultDecodeThreads(), [&out] { return !out.Failed(); });
  };
  return RunTextCommand(logPath, outPath, makeText);
}

}  // namespace cli
