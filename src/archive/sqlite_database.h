#pragma once

// A small wrapper of our own around SQLite's C API: a connection and its prepared statements,
// each closed by its destructor, failures as texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace archive {

// One prepared statement. Binding numbers and column numbers count from 1 and 0, as in SQLite.
// Bound texts and blobs are copied, so they need not outlive the call.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void BindInt(int index, std::int64_t value);
  void BindBlob(int index, std::string_view bytes);
  void BindText(int index, std::string_view text);
  void BindNull(int index);

  // How one step of the statement went.
  enum class Step : std::uint8_t { Row, Done, Failed };
  // Runs the statement on to its next row. After Done or Failed the statement is reset, ready to
  // run again with new bindings; the reason of a failure is the connection's LastError.
  Step Next();

  std::int64_t Int(int column) const;
  double Real(int column) const;
  // The bytes of a text or blob column, valid until the next step; empty for NULL.
  std::string_view Bytes(int column) const;
  bool IsNull(int column) const;

 private:
  friend class Database;
  sqlite3_stmt* statement_ = nullptr;
};

// One connection to a database file.
class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  enum class Access : std::uint8_t {
    ReadOnly,   // the file must exist; nothing is written
    ReadWrite,  // the file must exist
    ReadWriteOrCreate,
  };

  // Opens the database at `path`, waiting up to `busyMilliseconds` for a lock another connection
  // holds before a statement fails with "database is locked". Returns SQLite's reason on failure.
  std::optional<std::string> Open(const std::string& path, Access access, int busyMilliseconds);

  // Runs one or more statements that return no rows; SQLite's reason on failure.
  std::optional<std::string> Execute(std::string_view sql);

  // Prepares one statement; SQLite's reason on failure.
  std::optional<std::string> Prepare(std::string_view sql, Statement& statement);

  // The single integer that `sql` (a query of one value) gives, or nothing on a failure (see
  // LastError) or when it gives no row.
  std::optional<std::int64_t> QueryInt(std::string_view sql);

  // The id of the row the last INSERT on this connection added.
  std::int64_t LastInsertId() const;

  // The reason SQLite gives for the last failure on this connection.
  std::string LastError() const;

  bool IsOpen() const { return connection_ != nullptr; }

 private:
  sqlite3* connection_ = nullptr;
};

}  // namespace archive
