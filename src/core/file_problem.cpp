#include "core/file_problem.h"

#include <cstring>

namespace core {

std::string Describe(const FileProblem& problem) { return problem.Path + ": " + problem.Reason; }

FileProblem ProblemFromErrno(const std::string& path, int errorNumber) {
  return {path, errorNumber != 0 ? std::strerror(errorNumber) : "unknown error"};
}

}  // namespace core
