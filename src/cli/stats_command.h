#pragma once

#include <optional>
#include <string>

namespace cli {

// Writes the statistics of every channel over all frame lines of the log at `logPath`
// (core::AppendStatisticsCsv: 29 rows in channel order) to `outPath`, or to standard output when
// there is none, streaming as RunFrameCommand does: memory stays flat whatever the size of the
// log. Failures are printed to stderr as one line naming the path and the reason. Returns the
// process exit status: 0, or 1 on any failure.
int RunStatsCommand(const std::string& logPath, const std::optional<std::string>& outPath);

}  // namespace cli
