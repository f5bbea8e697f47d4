#pragma once

#include <optional>
#include <string>

namespace cli {

// Writes the CSV of every frame line of the log at `logPath` (a file or a pipe) to `outPath`, or
// to standard output when there is none, through core::OutputFile: a regular file appears whole
// or not at all, a device or FIFO is written straight into, "-" is standard output. The log is
// read in blocks and each frame decoded into a fresh record, so memory stays flat and there is no
// frame limit. The first failed write stops the run. Failures are printed to stderr as one line
// naming the path and the reason; a log without any frame line is warned about there too.
// Returns the process exit status: 0, or 1 on any failure.
int RunCsvCommand(const std::string& logPath, const std::optional<std::string>& outPath);

}  // namespace cli
