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
//
// With `follow`, the log is followed as another program keeps appending to it, like `tail -f`:
// after the rows of the frames it holds, a row for every frame line appended (a line is a frame
// once its line end has come), each batch passed on at once, until SIGINT or SIGTERM ends the run
// with status 0 and every row written whole. A regular OUT is put in place after the first rows
// and grows by whole rows. A log truncated or replaced is followed anew from its start, its rows
// numbered on; a log that is gone is waited for (cli::FollowUntilInterrupted).
int RunCsvCommand(const std::string& logPath, const std::optional<std::string>& outPath,
                  bool follow = false);

}  // namespace cli
