#pragma once

// Writing an output file so that it is whole or absent: never half-written.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_problem.h"

namespace core {

// Writes into a new file beside `path` (same folder, so the final rename is atomic) and renames it
// onto `path` only in Commit. Until then `path` is untouched; when anything fails, or the object
// is destroyed without a Commit, the partial file is removed.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates the file beside `path`. Returns the problem (with `path` named) when it cannot.
  std::optional<core::FileProblem> Open(const std::string& path);

  // Appends bytes (gathered in a buffer of 1 MiB). A failure is remembered and reported by Commit.
  void Write(std::string_view bytes);

  // Flushes, closes and renames the file onto the path given to Open. Returns the first problem
  // met since Open, after removing the partial file.
  std::optional<core::FileProblem> Commit();

 private:
  void Discard();
  void Flush();
  void WriteToFile(std::string_view bytes);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string tempPath_;
  std::string buffer_;  // bytes not yet handed to the file
  int error_ = 0;       // errno of the first failed write
};

}  // namespace core
