#include "cli/error_output.h"

#include <cstdio>

namespace cli {

int ReportProblem(const core::FileProblem& problem) {
  std::fprintf(stderr, "vantix-tlm: %s\n", core::Describe(problem).c_str());
  return 1;
}

}  // namespace cli
