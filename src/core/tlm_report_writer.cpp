/*
 * Writes a report through an optional OutputFile, and every call does nothing, or returns NotOpen,
 * unless that file is engaged. BeginAt resets the state of any earlier report, refuses a path that
 * writes into the log, opens the file and writes the header. Streamed pieces and frame ends go
 * through the blocks_ formatter, whose Out() is written to the file and cleared after each call,
 * so memory stays flat. Finish closes a streamed frame that is still open before it commits, while
 * PutInPlace keeps the file open for later Flush calls.
 */
#include "core/tlm_report_writer.h"

#include "core/tlm_report.h"

namespace core {

std::optional<core::FileProblem> TlmReportWriter::Begin(const std::string& logPath,
                                                        std::string_view decimalSeparator) {
  return BeginAt(ReportPathFor(logPath), logPath, decimalSeparator);
}

std::optional<core::FileProblem> TlmReportWriter::BeginAt(const std::string& reportPath,
                                                          const std::string& logPath,
                                                          std::string_view decimalSeparator) {
  // The reset comes first, so an earlier unfinished report is dropped even when this Begin then
  // refuses or fails.
  file_.reset();  // an unfinished earlier report goes, its partial file with it
  path_ = reportPath;
  decimalSeparator_ = decimalSeparator;
  // Building a new formatter also drops a frame head left half-read by an earlier report.
  blocks_.emplace(decimalSeparator);
  inFrame_ = false;
  framesWritten_ = 0;
  // Writing the report would replace the log before it is read (a log named "*.tlm" derives its
  // own path).
  if (OutputFile::WritesInto(reportPath, logPath)) {
    return FileProblem{OutputFile::ShownPath(reportPath), "is the log itself; no report is written",
                       ProblemKind::IsTheLog};
  }
  file_.emplace();
  if (auto problem = file_->Open(reportPath)) {
    // Without an engaged file, later pieces and frame ends are ignored and Finish returns NotOpen.
    file_.reset();
    return problem;
  }
  std::string header;
  AppendTlmHeader(header);
  file_->Write(header);
  return std::nullopt;
}

void TlmReportWriter::FramePiece(std::string_view piece) {
  if (!file_) return;
  inFrame_ = true;
  blocks_->FramePiece(piece);
  // FramesEnded is 0 after a piece, so this call only writes the piece and clears the formatter.
  AddFormatted(*blocks_);
}

void TlmReportWriter::FrameEnd() {
  if (!file_) return;
  blocks_->FrameEnd();
  AddFormatted(*blocks_);
  inFrame_ = false;
}

void TlmReportWriter::AddFormatted(core::TlmFrameFormatter& formatter) {
  if (file_) {
    file_->Write(formatter.Out());
    framesWritten_ += formatter.FramesEnded();
  }
  formatter.Clear();
}

void TlmReportWriter::AddFormatted(core::TlmFrameFormatter& formatter, std::size_t bytes,
                                   std::int64_t frames) {
  if (file_) {
    // Text past `bytes`, such as a partly formatted block, is dropped by the Clear below.
    file_->Write(formatter.Out().substr(0, bytes));
    framesWritten_ += frames;
  }
  formatter.Clear();
}

std::optional<core::FileProblem> TlmReportWriter::PutInPlace() {
  if (!file_) return FileProblem{path_, "no report is open", ProblemKind::NotOpen};
  auto problem = file_->PutInPlace();
  // On success the file stays open, so Flush and later frames still reach the report in place.
  if (problem) file_.reset();
  return problem;
}

void TlmReportWriter::Flush() {
  if (file_) file_->Flush();
}

std::optional<core::FileProblem> TlmReportWriter::Finish() {
  if (!file_) return FileProblem{path_, "no report is open", ProblemKind::NotOpen};
  // This gives an unfinished streamed frame its tail, so the file ends with a whole block.
  if (inFrame_) FrameEnd();
  auto problem = file_->Commit();
  file_.reset();
  return problem;
}

}  // namespace core
