#pragma once

#include <optional>
#include <string>

namespace cli {

// Exit status of a check that found readings outside their limits.
inline constexpr int OutOfLimitsStatus = 3;

// Reads the limits file at `limitsPath`, then writes the CSV of every reading of the log at
// `logPath` that is outside its limits (core::LimitsCheck) to `outPath`, or to standard output
// when there is none, streaming as RunFrameCommand does; an OUT that is the limits file is
// refused too. A limits file with problems is refused whole before the log is opened: each
// problem is printed to stderr as "<path>:<line>: <reason>" (at most ten, then how many more).
// After the table, prints the tally to stderr ("2 values out of limits in 1 frames, 1 red": one
// fixed form). Returns the process exit status: 0 when every reading is within its limits,
// OutOfLimitsStatus when any is not, 1 on any failure.
int RunCheckCommand(const std::string& logPath, const std::string& limitsPath,
                    const std::optional<std::string>& outPath);

}  // namespace cli
