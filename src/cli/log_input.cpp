/*
 * Tells an archive from a log by its first bytes: an archive opens through the archive reader,
 * anything else as a log file or pipe, and following an archive is refused.
 */
#include "cli/log_input.h"

#include "archive/archive_file.h"

namespace cli {

std::optional<core::FileProblem> LogInput::Open(const std::string& path) {
  isArchive_ = archive::LooksLikeSQLite(path);
  if (isArchive_) return archive_.Open(path);
  return log_.Open(path, core::LogFileReader::Accepting::Pipes);
}

std::optional<core::FileProblem> RefusedFollow(const std::string& path) {
  if (!archive::LooksLikeSQLite(path)) return std::nullopt;
  return core::FileProblem{path, "is an archive; --follow follows a growing log",
                           core::ProblemKind::NotAFile};
}

}  // namespace cli
