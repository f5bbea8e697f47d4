#pragma once

#include <string>

namespace core {

// A file operation that failed: the path it concerned and the system's reason, for the window to
// show in a message box and the command line to print.
struct FileProblem {
  std::string Path;
  std::string Reason;
};

// "<path>: <reason>", the one line that names a failure.
std::string Describe(const FileProblem& problem);

// The problem of the last failed system call on `path`, its reason taken from errno.
FileProblem ProblemFromErrno(const std::string& path, int errorNumber);

}  // namespace core
