#pragma once

// Opening an archive file: telling it from other files, refusing what is not one, and the
// connection's settings.

#include <optional>
#include <string>

#include "archive/archive_schema.h"
#include "archive/sqlite_database.h"
#include "core/file_problem.h"

namespace archive {

// How long a connection waits for a lock another process holds (an import under way) before it
// gives up with SQLite's "database is locked".
inline constexpr int BusyMilliseconds = 5000;

// The kind of the file at `path` by its first bytes (KindOfHeader). A path that names no file is
// Empty: an archive may be made there. A file that is not a regular file is NotSQLite.
// Problems: the system's reason when the file cannot be read.
std::optional<core::FileProblem> ReadFileKind(const std::string& path, FileKind& kind);

// True when the file at `path` is a SQLite file by its first bytes: an archive, or a database of
// another program, which ArchiveReader refuses by name. False for anything else and for a file
// that cannot be read, which a reader of logs then names.
bool LooksLikeSQLite(const std::string& path);

// Opens the archive at `path` into `database`, read-only or for writing; for writing, a missing
// or empty file becomes a new archive with its schema. Refused, each a problem naming `path`:
// a file that is not a SQLite file or is one of another program, an archive of a newer schema
// version, a database that stays locked for BusyMilliseconds, and what SQLite cannot open.
std::optional<core::FileProblem> OpenArchive(const std::string& path, bool forWriting,
                                             Database& database);

// A problem naming `path` with SQLite's reason.
core::FileProblem DatabaseProblem(const std::string& path, const std::string& reason);

}  // namespace archive
