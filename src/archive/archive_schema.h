#pragma once

// The archive's schema: its tables and views, the version it carries, and how an archive file is
// told from any other by its first bytes. docs/archive.md describes it for users of other tools.

#include <cstdint>
#include <string>
#include <string_view>

namespace archive {

// PRAGMA user_version of an archive this program writes. A reader refuses a higher one: a newer
// program may have changed what the columns mean.
inline constexpr std::int64_t SchemaVersion = 1;

// PRAGMA application_id of every archive ("VTXA"): it stands in the file's header, so an archive
// is told from any other SQLite file before SQLite is asked.
inline constexpr std::uint32_t ApplicationId = 0x56545841;

// What the first bytes of a file say it is.
enum class FileKind : std::uint8_t {
  Empty,        // no byte at all: a new archive may be made in it
  NotSQLite,    // anything else: a log, for a reader of logs
  OtherSQLite,  // a SQLite database of another program
  Archive,      // a SQLite database with our application id
};

// The kind of a file whose first bytes are `header` (at most the first 100 bytes are read; a
// SQLite file is at least that long).
FileKind KindOfHeader(std::string_view header);

// The bytes KindOfHeader needs.
inline constexpr std::size_t HeaderSize = 100;

// The statements that make the schema of a new archive: the tables log and frame and the view
// frame_value. Run inside the transaction that sets the version.
std::string SchemaStatements();

// The SELECT that the view frame_value stands for: one row per frame, the columns of the CSV
// heading (frame being the frame's id), each value computed from the frame's bytes as the
// decoder computes it, NULL where the frame carries none.
std::string FrameValueSelect();

}  // namespace archive
