/*
 * Prints the tool's one-line messages to stderr, prefixed "vantix-tlm: ": a file problem through
 * core::Describe, returning exit status 1, and the no-frame-line warning with an optional UTF-16
 * hint.
 */
#include "cli/error_output.h"

#include <cstdio>
#include <string>

#include "core/printable_name.h"

namespace cli {

int ReportProblem(const core::FileProblem& problem) {
  std::fprintf(stderr, "vantix-tlm: %s\n", core::Describe(problem).c_str());
  return 1;
}

void WarnNoFrameLine(const std::string& logPath, const core::LogFileReader& log) {
  std::string warning = "vantix-tlm: no frame line in " + core::PrintableName(logPath);
  if (log.LooksLikeUtf16WithoutMark()) warning.append(": ").append(core::Utf16WithoutMarkHint);
  std::fprintf(stderr, "%s\n", warning.c_str());
}

}  // namespace cli
