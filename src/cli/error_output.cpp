#include "cli/error_output.h"

#include <cstdio>

#include "core/printable_name.h"

namespace cli {

int ReportProblem(const core::FileProblem& problem) {
  std::fprintf(stderr, "vantix-tlm: %s\n", core::Describe(problem).c_str());
  return 1;
}

void WarnNoFrameLine(const std::string& logPath) {
  std::fprintf(stderr, "vantix-tlm: no frame line in %s\n", core::PrintableName(logPath).c_str());
}

}  // namespace cli
