#pragma once

#include <optional>
#include <string>

namespace cli {

// Writes the TLM report of every frame line of the log at `logPath` (a file or a pipe) to
// `outPath`, or beside the log (core::ReportPathFor) when there is none, through
// core::OutputFile: a regular file appears whole or not at all, a device or FIFO is written
// straight into, "-" is standard output. Calculated values take the decimal separator of the
// user's locale (LC_ALL, LC_NUMERIC, LANG), "." when it has none. The log is read in blocks and
// each frame line written as it is read, so memory stays flat and there is no frame limit. A
// report path that names the log itself is refused, so the log is only ever read. A log without
// frames gives a report with the header alone and a warning on stderr. On success prints
// "<N> frames saved to <path>" on stdout (not when the report itself goes there); the first
// failed write stops the run; failures are printed to stderr as one line naming the path and the
// reason. Returns the process exit status: 0, or 1 on any failure.
//
// With `follow`, the log is followed as another program keeps appending to it: after the blocks
// of the frames it holds, the report is put in place and grows by the block of every frame line
// appended (a line is a frame once its line end has come), each batch of whole blocks written in
// one go at its end, until SIGINT or SIGTERM ends the run with status 0 and the saved line.
int RunReportCommand(const std::string& logPath, const std::optional<std::string>& outPath,
                     bool follow = false);

}  // namespace cli
