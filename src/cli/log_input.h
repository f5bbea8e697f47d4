#pragma once

// What the commands that read a log read: a log, or an archive read as the log of its frame lines.

#include <optional>
#include <string>

#include "archive/archive_reader.h"
#include "core/file_problem.h"
#include "core/log_file.h"

namespace cli {

// A log file (or pipe), or an archive. An archive reads as a log holding its frame lines in
// archive order would: every command gives the same output for both.
class LogInput {
 public:
  // Opens `path`: an archive, told by its first bytes, through archive::ArchiveReader (a SQLite
  // file of another program, or an archive of a newer version, is refused), anything else as a
  // log through core::LogFileReader (a file or a pipe).
  std::optional<core::FileProblem> Open(const std::string& path);

  bool IsArchive() const { return isArchive_; }
  core::LogFileReader& Log() { return log_; }
  archive::ArchiveReader& Archive() { return archive_; }

 private:
  bool isArchive_ = false;
  core::LogFileReader log_;
  archive::ArchiveReader archive_;
};

// The problem of following `path` as a growing log (--follow) when it is an archive, which grows
// by imports, not by lines; nothing for anything else.
std::optional<core::FileProblem> RefusedFollow(const std::string& path);

}  // namespace cli
