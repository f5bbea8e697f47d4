/*
 * Wraps SQLite's C API. Database owns one connection and Statement owns one prepared statement,
 * each released by its destructor. Prepare hands a new statement over by move, so a reused
 * Statement finalizes its former one. Failures come back as SQLite's message text taken from the
 * connection, which is why Next resets a statement on failure before the caller reads LastError.
 */
#include "archive/sqlite_database.h"

#include <sqlite3.h>

#include <utility>

namespace archive {

namespace {

// SQLite's calls take sizes as int.
int SizeOf(std::string_view bytes) { return static_cast<int>(bytes.size()); }

}  // namespace

Statement::~Statement() { sqlite3_finalize(statement_); }

// The moved-from statement is left null, so its destructor's finalize does nothing.
Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The statement held so far is finalized before the other's is taken.
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

void Statement::BindInt(int index, std::int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
}

void Statement::BindBlob(int index, std::string_view bytes) {
  // A blob of no bytes is still a blob, not NULL: SQLite takes a null pointer for NULL.
  static constexpr char NoByte = 0;
  // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns.
  sqlite3_bind_blob(statement_, index, bytes.empty() ? &NoByte : bytes.data(), SizeOf(bytes),
                    SQLITE_TRANSIENT);
}

void Statement::BindText(int index, std::string_view text) {
  // As in BindBlob, an empty text is bound as the empty string, not NULL.
  static constexpr char NoByte = 0;
  sqlite3_bind_text(statement_, index, text.empty() ? &NoByte : text.data(), SizeOf(text),
                    SQLITE_TRANSIENT);
}

void Statement::BindNull(int index) { sqlite3_bind_null(statement_, index); }

Statement::Step Statement::Next() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return Step::Row;
  // The reset keeps the statement's error as the connection's last one.
  sqlite3_reset(statement_);
  return result == SQLITE_DONE ? Step::Done : Step::Failed;
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

double Statement::Real(int column) const { return sqlite3_column_double(statement_, column); }

std::string_view Statement::Bytes(int column) const {
  // Asked for as a blob, a text comes as its bytes exactly, without conversion.
  const void* bytes = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  // A NULL column or a value of no bytes gives an empty view.
  if (bytes == nullptr || size <= 0) return {};
  return {static_cast<const char*>(bytes), static_cast<std::size_t>(size)};
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

Database::~Database() { sqlite3_close_v2(connection_); }

std::optional<std::string> Database::Open(const std::string& path, Access access,
                                          int busyMilliseconds) {
  // Opening again closes any connection held first; closing a null one does nothing.
  sqlite3_close_v2(connection_);
  connection_ = nullptr;
  // NOMUTEX leaves out SQLite's per-connection mutex, and EXRESCODE makes results extended codes.
  int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  switch (access) {
    case Access::ReadOnly:
      flags |= SQLITE_OPEN_READONLY;
      break;
    case Access::ReadWrite:
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case Access::ReadWriteOrCreate:
      flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
      break;
  }
  const int result = sqlite3_open_v2(path.c_str(), &connection_, flags, nullptr);
  if (result != SQLITE_OK) {
    // SQLite may hand back a connection even when opening fails; its message is taken before that
    // connection is closed.
    std::string reason =
        connection_ != nullptr ? sqlite3_errmsg(connection_) : sqlite3_errstr(result);
    sqlite3_close_v2(connection_);
    connection_ = nullptr;
    return reason;
  }
  // A statement that meets another connection's lock retries for up to busyMilliseconds before
  // failing.
  sqlite3_busy_timeout(connection_, busyMilliseconds);
  return std::nullopt;
}

std::optional<std::string> Database::Execute(std::string_view sql) {
  const std::string text(sql);
  if (sqlite3_exec(connection_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return LastError();
  }
  return std::nullopt;
}

std::optional<std::string> Database::Prepare(std::string_view sql, Statement& statement) {
  sqlite3_stmt* prepared = nullptr;
  // Only the first statement in sql is prepared, since no tail pointer is asked for; PERSISTENT
  // tells SQLite the statement is kept and run many times.
  if (sqlite3_prepare_v3(connection_, sql.data(), SizeOf(sql), SQLITE_PREPARE_PERSISTENT, &prepared,
                         nullptr) != SQLITE_OK) {
    return LastError();
  }
  // Built in a fresh Statement and moved in, so the move assignment finalizes the target's old
  // statement.
  Statement fresh;
  fresh.statement_ = prepared;
  statement = std::move(fresh);
  return std::nullopt;
}

std::optional<std::int64_t> Database::QueryInt(std::string_view sql) {
  Statement query;
  // A failed prepare, a failed step and a query giving no row all give nothing.
  if (Prepare(sql, query)) return std::nullopt;
  if (query.Next() != Statement::Step::Row) return std::nullopt;
  return query.Int(0);
}

std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(connection_); }

std::string Database::LastError() const {
  return connection_ != nullptr ? sqlite3_errmsg(connection_) : "not open";
}

}  // namespace archive
