#pragma once

#include "decoding/file_problem.h"

namespace cli {

// Prints "vantix-tlm: <path>: <reason>" to stderr and returns exit status 1.
int ReportProblem(const decoding::FileProblem& problem);

}  // namespace cli
