#pragma once

#include <string>

namespace core {

// What kind of failure a FileProblem is, for callers that treat some differently.
enum class ProblemKind {
  System,     // a system call failed; Reason is the system's text for its error number
  IsTheLog,   // an output would replace the log it is made from; nothing was written
  IsAnInput,  // an output would replace another file its command reads; nothing was written
  NotOpen,    // an output was finished that was never opened
  NotAFile,   // the path is not a kind of file the reader takes (a device, a FIFO); nothing read
  Shrank,     // the file became shorter while it was read: what was read is not the whole of it
};

// A file operation that failed: the path it concerned, the reason in words, and its kind. The
// window shows it in a message box or the status line, the command line prints it. The reason of
// a System problem is the system's noun phrase ("No such file or directory"); that of every other
// kind says what the path is or did, so that "<path> <reason>" reads as a sentence.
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
