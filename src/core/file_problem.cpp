/*
 * Builds the one-line text of a FileProblem, and a System problem from an error number, where 0
 * gives "unknown error".
 */
#include "core/file_problem.h"

#include <cstring>

#include "core/printable_name.h"

namespace core {

std::string Describe(const FileProblem& problem) {
  return PrintableName(problem.Path) + ": " + problem.Reason;
}

FileProblem ProblemFromErrno(const std::string& path, int errorNumber) {
  return {path, errorNumber != 0 ? std::strerror(errorNumber) : "unknown error"};
}

}  // namespace core
