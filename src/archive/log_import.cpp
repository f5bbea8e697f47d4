/*
 * Reads a log block after block and feeds each block to a LogScanner, while a LineCounter is given
 * the same block so that the sink can number each frame's line. The whole log goes in one writer
 * transaction, committed with the bytes read or rolled back on a read problem.
 */
#include "archive/log_import.h"

#include "archive/line_counter.h"
#include "core/file_paths.h"
#include "core/frame_lines.h"
#include "core/log_file.h"

namespace archive {

namespace {

// Hands each frame the scanner finds to the writer, with the line it stands on.
class FrameImportSink final : public core::FrameTextSink {
 public:
  FrameImportSink(ArchiveWriter& writer, LineCounter& lines) : writer_(writer), lines_(lines) {}

  // The line is taken at the frame's start, since the frame's pieces may span blocks.
  void FrameStart(std::uint64_t textOffset) override {
    line_ = lines_.LineAt(textOffset);
    text_.clear();
  }
  void FramePiece(std::string_view piece) override { text_.append(piece); }
  void FrameEnd() override { writer_.AddFrame(text_, line_); }

 private:
  ArchiveWriter& writer_;
  LineCounter& lines_;
  std::string text_;
  std::int64_t line_ = 0;
};

}  // namespace

std::optional<core::FileProblem> ImportLog(ArchiveWriter& writer, const std::string& archivePath,
                                           const std::string& logPath, ImportCounts& counts) {
  // Checked before the log is opened or a transaction begun, so nothing is left to roll back.
  if (core::IsSameFile(logPath, archivePath)) {
    return core::FileProblem{logPath, "is the archive itself; it cannot be imported into itself",
                             core::ProblemKind::IsTheLog};
  }
  core::LogFileReader log;
  if (auto problem = log.Open(logPath, core::LogFileReader::Accepting::Pipes)) return problem;
  if (auto problem = writer.BeginLog(logPath)) return problem;
  LineCounter lines;
  FrameImportSink sink(writer, lines);
  core::LogScanner scanner(sink);
  for (;;) {
    std::string_view text;
    auto problem = log.NextText(text);
    if (!text.empty()) {
      lines.StartBlock(text);
      scanner.Feed(text);
      lines.EndBlock();
      continue;
    }
    // An empty block ends the reading: the scanner finishes its last frame only when the log was
    // read through; otherwise the transaction is dropped.
    if (!problem) scanner.Finish();
    if (problem) {
      writer.RollBack();
      return problem;
    }
    break;
  }
  // The bytes read become the log's size, and Commit rolls back by itself on a failure.
  if (auto problem = writer.Commit(log.BytesRead())) return problem;
  counts = writer.Committed();
  return std::nullopt;
}

}  // namespace archive
