#pragma once

#include <optional>
#include <string>

namespace cli {

// Writes the CSV of every frame line of the log at `logPath` to `outPath`, or to standard output
// when there is none. The log is read in blocks and each frame decoded into a fresh record, so
// memory stays flat and there is no frame limit. A named output file is written beside its final
// path and renamed into place only when complete. Failures are printed to stderr as one line
// naming the path and the reason. Returns the process exit status: 0, or 1 on any failure.
int RunCsvCommand(const std::string& logPath, const std::optional<std::string>& outPath);

}  // namespace cli
