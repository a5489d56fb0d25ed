/*
 * Wraps an SQLite connection and its prepared statements so callers get booleans, with the most
 * recent failing code kept in lastCode_. Statement is a friend of Database and writes its own
 * failures back through Note, so Problem can word whichever step failed last. A Statement keeps a
 * reference to its Database and prepares on its handle, so the Database must stay open while the
 * Statement is used. Typical use is to construct, check Ok, Bind, then call Row in a loop or Done
 * once; Failed tells a finished statement from one that stopped on an error.
 */
#include "platform/readings/SqliteDatabase.h"

#include <sqlite3.h>

namespace core::sqlite {

Database::~Database() { Close(); }

// sqlite3_close_v2 waits to release the file until outstanding statements are finalized; resetting
// db_ makes a second Close, such as the destructor's, do nothing.
void Database::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool Database::Open(const std::string& path, bool create) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (create) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  // open_v2 may hand back a handle even on failure, so it is closed here, and db_ is set only
  // after success, so IsOpen stays false after a failed Open.
  lastCode_ = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (lastCode_ != SQLITE_OK) {
    if (db) sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  // With extended codes off, lastCode_ holds primary codes, the only ones Problem's switch names.
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return true;
}

bool Database::Execute(const char* sql) {
  lastCode_ = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return lastCode_ == SQLITE_OK;
}

bool Database::QuickCheck() {
  Statement check(*this, "PRAGMA quick_check");
  if (!check.Ok()) return false;
  bool sound = false;
  while (check.Row()) {
    if (check.Text(0) != "ok") {
      lastCode_ = SQLITE_CORRUPT;
      return false;
    }
    sound = true;
  }
  // A query that returns no rows, or one whose step failed, also counts as unsound; in the failed
  // case lastCode_ keeps the step's own code.
  return sound && !check.Failed();
}

std::vector<std::string> Database::Columns(std::string_view table) {
  std::vector<std::string> columns;
  Statement info(*this, "SELECT name FROM pragma_table_info(?1)");
  if (!info.Ok() || !info.Bind(1, table)) return columns;
  while (info.Row()) columns.push_back(info.Text(0));
  if (info.Failed()) columns.clear();
  return columns;
}

bool Database::HasTable(std::string_view table) {
  // Binding an empty name makes the first test true, so any table matches; one row is enough for
  // true.
  Statement find(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND (?1 = '' OR name = ?1)");
  return find.Ok() && find.Bind(1, table) && find.Row();
}

void Database::Rollback() {
  // get_autocommit is zero only inside a transaction, so ROLLBACK is never sent without one; its
  // result is not recorded in lastCode_.
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string Database::Problem(const std::string& path) const {
  switch (lastCode_) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return path + " is locked by another program";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return path + " is damaged or not an SQLite database";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return path + " cannot be opened for writing";
    case SQLITE_FULL: return path + ": the disk is full";
    default: return path + ": " + sqlite3_errstr(lastCode_);
  }
}

Statement::Statement(Database& db, const char* sql) : db_(db) {
  const int code = sqlite3_prepare_v2(db.db_, sql, -1, &stmt_, nullptr);
  if (code != SQLITE_OK) {
    db_.Note(code);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    failed_ = true;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::Bind(int index, std::string_view text) {
  const int code =
      sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (code != SQLITE_OK) db_.Note(code);
  return code == SQLITE_OK;
}

bool Statement::Bind(int index, std::int64_t value) {
  const int code = sqlite3_bind_int64(stmt_, index, value);
  if (code != SQLITE_OK) db_.Note(code);
  return code == SQLITE_OK;
}

bool Statement::Row() {
  // After a failure the statement is not stepped again until Reset, so a Row loop stops at the
  // first error and Failed stays true.
  if (!stmt_ || failed_) return false;
  const int code = sqlite3_step(stmt_);
  if (code == SQLITE_ROW) return true;
  if (code != SQLITE_DONE) {
    db_.Note(code);
    failed_ = true;
  }
  return false;
}

bool Statement::Done() {
  Row();
  return !failed_;
}

std::string Statement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

void Statement::Reset() {
  if (!stmt_) return;
  // clear_bindings sets every parameter back to NULL, so each reuse must bind again.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  failed_ = false;
}

}  // namespace core::sqlite
