#pragma once

#include "core/file_problem.h"

namespace cli {

// Prints "vantix-tlm: <path>: <reason>" to stderr and returns exit status 1.
int ReportProblem(const core::FileProblem& problem);

}  // namespace cli
