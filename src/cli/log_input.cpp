#include "cli/log_input.h"

#include "archive/archive_file.h"

namespace cli {

namespace {

// True when the file at `path` says by its first bytes that it is a SQLite file; what cannot be
// read is left for the log reader to name.
bool LooksLikeSQLite(const std::string& path) {
  archive::FileKind kind = archive::FileKind::NotSQLite;
  if (archive::ReadFileKind(path, kind)) return false;
  return kind == archive::FileKind::Archive || kind == archive::FileKind::OtherSQLite;
}

}  // namespace

std::optional<core::FileProblem> LogInput::Open(const std::string& path) {
  isArchive_ = LooksLikeSQLite(path);
  if (isArchive_) return archive_.Open(path);
  return log_.Open(path, core::LogFileReader::Accepting::Pipes);
}

std::optional<core::FileProblem> RefusedFollow(const std::string& path) {
  if (!LooksLikeSQLite(path)) return std::nullopt;
  return core::FileProblem{path, "is an archive; --follow follows a growing log",
                           core::ProblemKind::NotAFile};
}

}  // namespace cli
