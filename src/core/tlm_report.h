#pragma once

// The readable TLM report: its path beside the log, its header and one block per frame.
// Every line of the report, empty lines included, ends with CR LF.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/channels.h"
#include "core/frame_lines.h"
#include "core/value_text.h"

namespace core {

// The report path of the log at `logPath`: the log's folder (everything up to and including the
// last "/"), then the log's file name up to its first ".", then ".tlm". Only the file name is cut,
// so a "." in a folder name is kept ("/logs.old/beacon.kss" -> "/logs.old/beacon.tlm"), and every
// extension goes ("/logs/beacon.2013.kss" -> "/logs/beacon.tlm"). A name without "." gets ".tlm"
// appended ("/logs/beacon" -> "/logs/beacon.tlm"). A name that starts with "." keeps nothing of
// itself ("/logs/.hidden" -> "/logs/.tlm"), and so does an empty name ("/logs/" -> "/logs/.tlm",
// "" -> ".tlm"). A log already named "*.tlm" gets its own path back: the caller must not write it.
std::string ReportPathFor(std::string_view logPath);

// Appends the report's three header lines: a line of exactly 60 characters with the program's
// title from column 1 and a credit notice ending in column 60, then 60 "=", then an empty line.
void AppendTlmHeader(std::string& out);

// Appends lines 2 to 12 of the block of `record` (everything after its Line):
// - "BusTime           : ", BusTime in decimal, " sec   [", the bus time as days, hours, minutes
//   and seconds, "]";
// - an empty line;
// - for index = page, page + 4, ..., page + 20, only those from 0 to 28, the channel line: the
//   channel's Name exactly as the table holds it (trailing blanks included), " : ", the value
//   text with `decimalSeparator`, one blank, the channel's Unit. An absent value has an empty
//   text; the line keeps " : " and the blank. So pages 0-8 list six channels, page 9 lists five
//   (9, 13, 17, 21, 25), pages 25-28 one, and a page above 28 none;
// - an empty line, 64 "-", an empty line.
// Line is not read, so a streaming writer can emit it piece by piece before calling this.
void AppendTlmFrameTail(std::string& out, const core::FrameRecord& record, int page,
                        std::string_view decimalSeparator);
// The same for the frame of raw numbers `frame` (its values as RawChannelValue gives them, as they
// stand in a freshly decoded record), appended to `out`, the values written by `values` with its
// separator: the way of writers of many blocks.
void AppendTlmFrameTail(core::TextBuffer& out, const core::RawFrame& frame,
                        core::ValueTextWriter& values);

// Appends the report block of every frame it is given as a FrameTextSink to Out(): each piece of
// the frame text as it comes, then at FrameEnd CR LF and the rest of the block, decoded from the
// frame's first DecodedFrameTextLength characters into a fresh record (a channel the page does not
// carry stays absent, whatever an earlier frame held). A frame with no piece is an empty Line
// decoded as an empty text. Memory stays flat however long a line is when the caller takes the
// text away between pieces.
class TlmFrameFormatter final : public core::FrameTextSink {
 public:
  // Calculated values will be written with `decimalSeparator`.
  explicit TlmFrameFormatter(std::string_view decimalSeparator) : values_(decimalSeparator) {}

  void FramePiece(std::string_view piece) override;
  void FrameEnd() override;

  // The text appended since the last Clear: whole blocks, and the pieces of a frame still open.
  std::string_view Out() const { return out_.View(); }
  // The frames ended since the last Clear.
  std::int64_t FramesEnded() const { return framesEnded_; }
  // Forgets Out() and FramesEnded(); a frame still open goes on.
  void Clear();

 private:
  core::ValueTextWriter values_;
  std::string head_;  // the open frame's first DecodedFrameTextLength characters
  core::TextBuffer out_;
  std::int64_t framesEnded_ = 0;
};

// "<count> frames saved to <reportPath>", the status text after a block, the path as
// PrintableName shows it; there is no singular form ("1 frames saved to ...").
std::string FramesSavedText(std::int64_t count, std::string_view reportPath);

}  // namespace core
