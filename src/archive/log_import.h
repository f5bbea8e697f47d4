#pragma once

// Importing a whole log file into an archive.

#include <optional>
#include <string>

#include "archive/archive_writer.h"
#include "core/file_problem.h"

namespace archive {

// Imports every frame line of the log at `logPath` (a file or a pipe) into the archive that
// `writer` has open, in one transaction: all of its frames or, on any failure, none. The counts
// of the log's frames go to `counts`. Refused before anything is written: a log that cannot be
// read, and the archive itself (or a path to the same file) named as its own log. A read error
// midway or a log that shrinks while it is read rolls the import back.
std::optional<core::FileProblem> ImportLog(ArchiveWriter& writer, const std::string& archivePath,
                                           const std::string& logPath, ImportCounts& counts);

}  // namespace archive
