#include "cli/csv_command.h"

#include <memory>
#include <string>

#include "cli/error_output.h"
#include "cli/follow.h"
#include "cli/frame_command.h"
#include "cli/log_input.h"
#include "cli/progress.h"
#include "core/csv_table.h"
#include "core/log_follow.h"
#include "core/output_file.h"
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
    text_.Clear();
    rows_.AppendNumberedRows(text_, rowsWritten_ + 1);
    rowsWritten_ += rows_.RowCount();
    rows_.Clear();
    out_.Write(text_.View());
  }

 private:
  std::int64_t& rowsWritten_;
  core::OutputFile& out_;
  core::CsvRowFormatter rows_;
  core::TextBuffer text_;  // the numbered rows, reused from block to block
};

// The CSV of a log followed as it grows: the rows of the lines there are, then a row for every
// line appended, each batch written whole and passed on at once, until SIGINT or SIGTERM. A new
// text of the log is read from its start, its rows numbered on.
int FollowCsv(const std::string& logPath, const std::optional<std::string>& outPath) {
  if (const auto refused = RefusedFollow(logPath)) return ReportProblem(*refused);
  core::LogFollower follower;
  if (const auto problem = follower.Open(logPath, core::LogFileReader::Accepting::Pipes)) {
    return ReportProblem(*problem);
  }
  const std::string out = outPath.value_or(std::string(core::OutputFile::StandardOutputPath));
  if (const auto refused = RefusedOutput(logPath, out)) return ReportProblem(*refused);
  core::OutputFile output;
  if (const auto problem = output.Open(out)) return ReportProblem(*problem);
  std::string text;
  core::AppendCsvHeader(text);
  output.Write(text);
  core::CsvRowFormatter rows;
  std::int64_t rowsWritten = 0;
  const auto passOn = [&] {
    text.clear();
    rows.AppendNumberedRows(text, rowsWritten + 1);
    rowsWritten += rows.RowCount();
    rows.Clear();
    output.Write(text);
    output.Flush();
    return !output.Failed();
  };
  bool placed = true;
  const auto putInPlace = [&] {
    if (const auto problem = output.PutInPlace()) {
      ReportProblem(*problem);
      return placed = false;
    }
    RefuseOutputAsLog(follower, out);
    return true;
  };
  const bool followed = FollowLog(follower, rows, passOn, putInPlace);
  if (!placed) return 1;
  // What was written stays, whatever ended the run.
  if (const auto problem = output.Commit()) return ReportProblem(*problem);
  return followed ? 0 : 1;
}

}  // namespace

int RunCsvCommand(const std::string& logPath, const std::optional<std::string>& outPath,
                  bool follow) {
  if (follow) return FollowCsv(logPath, outPath);
  // The row of a frame depends on nothing before it but its number: every processor makes rows.
  const auto makeText = [](LogInput& log, core::OutputFile& out) {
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
