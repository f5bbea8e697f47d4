#pragma once

#include <string>

#include "core/file_problem.h"
#include "core/log_file.h"

namespace cli {

// Prints "vantix-tlm: <path>: <reason>" to stderr and returns exit status 1.
int ReportProblem(const core::FileProblem& problem);

// Prints "vantix-tlm: no frame line in <path>" to stderr: the run went well, but a log without
// a single frame line is more likely the wrong file (or one this program cannot read) than a
// quiet night, and the user should hear of it. `log`, the reader that read it, tells whether the
// log looks like UTF-16 without a byte-order mark; then that is said too (Utf16WithoutMarkHint).
void WarnNoFrameLine(const std::string& logPath, const core::LogFileReader& log);

}  // namespace cli
