#include "archive/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace archive {

namespace {

// Small pages keep a small archive small (the schema and each table take whole pages), and cost
// no measurable speed for rows of about 40 bytes.
constexpr std::string_view NewArchiveSettings = "PRAGMA page_size = 1024";

// A reader and a writer at once: WAL lets the window read while an import writes. NORMAL
// synchronisation never corrupts a WAL database; a power cut may lose the last transactions only.
constexpr std::string_view WriterSettings =
    "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -32768; "
    "PRAGMA temp_store = MEMORY";

std::optional<core::FileProblem> CreateSchema(const std::string& path, Database& database) {
  const std::string statements =
      "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(ApplicationId) +
      "; PRAGMA user_version = " + std::to_string(SchemaVersion) + ";\n" + SchemaStatements() +
      "COMMIT";
  if (const auto reason = database.Execute(statements)) {
    database.Execute("ROLLBACK");
    return DatabaseProblem(path, *reason);
  }
  return std::nullopt;
}

}  // namespace

core::FileProblem DatabaseProblem(const std::string& path, const std::string& reason) {
  return core::FileProblem{path, "cannot be used as an archive: " + reason,
                           core::ProblemKind::System};
}

std::optional<core::FileProblem> ReadFileKind(const std::string& path, FileKind& kind) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return core::ProblemFromErrno(path, errno);
    kind = FileKind::Empty;
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    kind = FileKind::NotSQLite;
    return std::nullopt;
  }
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return core::ProblemFromErrno(path, errno);
  std::string header(HeaderSize, '\0');
  std::size_t got = 0;
  while (got < header.size()) {
    const ssize_t read = ::read(descriptor, header.data() + got, header.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      const int error = errno;
      ::close(descriptor);
      return core::ProblemFromErrno(path, error);
    }
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  ::close(descriptor);
  header.resize(got);
  kind = KindOfHeader(header);
  return std::nullopt;
}

bool LooksLikeSQLite(const std::string& path) {
  FileKind kind = FileKind::NotSQLite;
  if (ReadFileKind(path, kind)) return false;
  return kind == FileKind::Archive || kind == FileKind::OtherSQLite;
}

std::optional<core::FileProblem> OpenArchive(const std::string& path, bool forWriting,
                                             Database& database) {
  FileKind kind = FileKind::Empty;
  if (auto problem = ReadFileKind(path, kind)) return problem;
  switch (kind) {
    case FileKind::NotSQLite:
      return core::FileProblem{path, "is not an archive (not a SQLite database)",
                               core::ProblemKind::NotAFile};
    case FileKind::OtherSQLite:
      return core::FileProblem{path, "is a SQLite database but not an archive of this program",
                               core::ProblemKind::NotAFile};
    case FileKind::Empty:
      if (!forWriting) {
        return core::FileProblem{path, "is not an archive (it is empty)",
                                 core::ProblemKind::NotAFile};
      }
      break;
    case FileKind::Archive:
      break;
  }
  // A reader opens a file it may write for writing too, and writes nothing: in WAL mode the last
  // connection to close removes the -wal and -shm files beside the archive, which a read-only
  // one would leave behind.
  const auto access = forWriting                          ? Database::Access::ReadWriteOrCreate
                      : ::access(path.c_str(), W_OK) == 0 ? Database::Access::ReadWrite
                                                          : Database::Access::ReadOnly;
  if (const auto reason = database.Open(path, access, BusyMilliseconds)) {
    return DatabaseProblem(path, *reason);
  }
  if (kind == FileKind::Empty) {
    if (const auto reason = database.Execute(NewArchiveSettings)) {
      return DatabaseProblem(path, *reason);
    }
    if (auto problem = CreateSchema(path, database)) return problem;
  }
  const auto version = database.QueryInt("PRAGMA user_version");
  if (!version) return DatabaseProblem(path, database.LastError());
  if (*version > SchemaVersion) {
    return core::FileProblem{path,
                             "is an archive of version " + std::to_string(*version) +
                                 ", newer than this program reads (version " +
                                 std::to_string(SchemaVersion) + ")",
                             core::ProblemKind::NotAFile};
  }
  if (forWriting) {
    if (const auto reason = database.Execute(WriterSettings)) {
      return DatabaseProblem(path, *reason);
    }
  }
  return std::nullopt;
}

}  // namespace archive
