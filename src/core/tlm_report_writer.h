#pragma once

// Writing a whole TLM report file: the header, then one block per frame, whole or not at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/channels.h"
#include "core/file_problem.h"
#include "core/frame_lines.h"
#include "core/output_file.h"
#include "core/tlm_report.h"

namespace core {

// Writes a report through an OutputFile: the report path shows nothing new until Finish succeeds,
// and a report that fails, or is never finished, leaves no file behind (an earlier report at the
// path stays as it was). Frames come in one of two ways, which may follow each other but must not
// interleave within a frame:
// - as a FrameTextSink fed by a FrameTableLoader (the window): the pieces of each frame text go
//   straight to the file, and at FrameEnd the rest of the block follows (TlmFrameFormatter);
// - AddFormatted, for blocks a TlmFrameFormatter made elsewhere (the command line, whose
//   formatters run on other threads).
// Memory stays flat however long a line is. Every write is checked; the first failure is returned
// by Finish.
class TlmReportWriter final : public core::FrameTextSink {
 public:
  TlmReportWriter() = default;
  TlmReportWriter(const TlmReportWriter&) = delete;
  TlmReportWriter& operator=(const TlmReportWriter&) = delete;
  ~TlmReportWriter() = default;  // without Finish, the partial report is removed

  // Starts the report of the log at `logPath` at ReportPathFor(logPath): BeginAt with that path.
  std::optional<core::FileProblem> Begin(const std::string& logPath,
                                         std::string_view decimalSeparator);

  // Starts a report at `reportPath` for the log at `logPath`; calculated values will be written
  // with `decimalSeparator`. Refuses, creating nothing, when `reportPath` would write into the
  // log itself (OutputFile::WritesInto); the problem, of kind IsTheLog, names `reportPath` as
  // OutputFile::ShownPath shows it, with the reason "is the log itself; no report is written".
  // Otherwise creates the file beside `reportPath` and writes the header; returns the problem
  // when it cannot be created. Path() is `reportPath` from here on, even on failure. A report
  // begun earlier and not finished is discarded, and the frame count starts again from 0.
  std::optional<core::FileProblem> BeginAt(const std::string& reportPath,
                                           const std::string& logPath,
                                           std::string_view decimalSeparator);

  // A piece of the current frame's text, written as it comes. Ignored unless a report is open.
  void FramePiece(std::string_view piece) override;
  // Ends the current frame: decodes its kept head, writes CR LF and the block's other lines and
  // counts the frame. A frame with no piece is an empty Line decoded as an empty text. Ignored
  // unless a report is open.
  void FrameEnd() override;

  // Writes the text `formatter` appended since it was last cleared (whole blocks, and the pieces
  // of a frame still open), counts the frames it ended and clears it. The formatter must use the
  // decimal separator given to Begin. Does nothing unless a report is open; the formatter is
  // cleared all the same.
  void AddFormatted(core::TlmFrameFormatter& formatter);
  // The same for the first `frames` blocks of what `formatter` appended, which end `bytes` into
  // its Out(): they are written and counted, the rest is dropped, and the formatter is cleared.
  void AddFormatted(core::TlmFrameFormatter& formatter, std::size_t bytes, std::int64_t frames);

  // Ends a streamed frame still open, then writes the report out and renames it onto Path().
  // Returns the first problem met since Begin (the partial file then removed), or a problem of
  // kind NotOpen with the reason "no report is open" when there is none (never begun, Begin
  // failed, already finished). A report
  // with no frame holds the header alone. After Finish, Path() and FramesWritten() still tell what
  // was written.
  std::optional<core::FileProblem> Finish();

  // Puts the report in place as Finish does, but keeps it open for the frames a followed log adds:
  // what comes after goes to the end of the report in place, shown to its readers at each Flush,
  // one write of the whole blocks gathered (OutputFile::PutInPlace). Returns the problem as
  // Finish does, the report then closed.
  std::optional<core::FileProblem> PutInPlace();
  // Passes the blocks gathered on to the report now.
  void Flush();

  // True once a write to the open report has failed: the caller may stop feeding it, Finish
  // reports the failure.
  bool Failed() const { return file_ && file_->Failed(); }

  // The decimal separator given to the last Begin, for formatters made elsewhere.
  const std::string& DecimalSeparator() const { return decimalSeparator_; }

  // The report's path as given to (or derived by) the last Begin; empty before any.
  const std::string& Path() const { return path_; }
  // The frames written since the last Begin.
  std::int64_t FramesWritten() const { return framesWritten_; }

 private:
  std::optional<OutputFile> file_;  // engaged while a report is open
  std::string path_;
  std::string decimalSeparator_;
  std::optional<core::TlmFrameFormatter> blocks_;  // the streamed frames, with Begin's separator
  bool inFrame_ = false;  // a streamed frame has had pieces but no FrameEnd yet
  std::int64_t framesWritten_ = 0;
};

}  // namespace core
