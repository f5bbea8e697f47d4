#include "core/tlm_report_writer.h"

#include "core/file_paths.h"
#include "core/frame_decoder.h"
#include "core/tlm_report.h"

namespace core {

std::optional<core::FileProblem> TlmReportWriter::Begin(const std::string& logPath,
                                                        std::string_view decimalSeparator) {
  return BeginAt(ReportPathFor(logPath), logPath, decimalSeparator);
}

std::optional<core::FileProblem> TlmReportWriter::BeginAt(const std::string& reportPath,
                                                          const std::string& logPath,
                                                          std::string_view decimalSeparator) {
  file_.reset();  // an unfinished earlier report goes, its partial file with it
  path_ = reportPath;
  separator_ = decimalSeparator;
  inFrame_ = false;
  head_.clear();
  framesWritten_ = 0;
  // Writing the report would replace the log before it is read (a log named "*.tlm" derives its
  // own path).
  if (IsSameFile(reportPath, logPath)) {
    return FileProblem{reportPath, "is the log itself; no report is written",
                       ProblemKind::IsTheLog};
  }
  file_.emplace();
  if (auto problem = file_->Open(reportPath)) {
    file_.reset();
    return problem;
  }
  block_.clear();
  AppendTlmHeader(block_);
  file_->Write(block_);
  return std::nullopt;
}

void TlmReportWriter::FramePiece(std::string_view piece) {
  if (!file_) return;
  inFrame_ = true;
  if (head_.size() < core::DecodedFrameTextLength) {
    head_.append(piece.substr(0, core::DecodedFrameTextLength - head_.size()));
  }
  file_->Write(piece);
}

void TlmReportWriter::FrameEnd() {
  if (!file_) return;
  // A fresh record per frame: a channel the page does not carry stays absent instead of showing
  // the value of an earlier frame.
  core::ClearFrameValues(record_);
  const int page = core::DecodeFrame(head_, record_);
  block_.assign("\r\n");
  AppendTlmFrameTail(block_, record_, page, separator_);
  file_->Write(block_);
  ++framesWritten_;
  head_.clear();
  inFrame_ = false;
}

std::optional<core::FileProblem> TlmReportWriter::Finish() {
  if (!file_) return FileProblem{path_, "no report is open", ProblemKind::NotOpen};
  if (inFrame_) FrameEnd();
  auto problem = file_->Commit();
  file_.reset();
  return problem;
}

}  // namespace core
