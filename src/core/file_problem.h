#pragma once

#include <string>

namespace core {

// What kind of failure a FileProblem is, for callers that treat some differently.
enum class ProblemKind {
  System,     // a system call failed; Reason is the system's text for its error number
  IsTheLog,   // an output would replace the log it is made from; nothing was written
  IsAnInput,  // an output would replace another file its command reads; nothing was written
  NotOpen,    // an output was finished that was never opened
};

// A file operation that failed: the path it concerned, the reason in words, and its kind. The
// window shows it in a message box or the status line, the command line prints it.
struct FileProblem {
  std::string Path;
  std::string Reason;
  ProblemKind Kind = ProblemKind::System;
};

// "<path>: <reason>", the one line that names a failure; the path as PrintableName shows it.
std::string Describe(const FileProblem& problem);

// The problem of the last failed system call on `path`, its reason taken from errno.
FileProblem ProblemFromErrno(const std::string& path, int errorNumber);

}  // namespace core
