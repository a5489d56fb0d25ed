// The little of SQLite the reading exporters need, done one careful way:
// connections and statements closed on every path, values always bound as
// parameters, and every refusal worded for the user (a locked file, a
// damaged one) instead of SQLite's codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace core::sqlite {

// How long a writer waits for another program's lock before giving up. An
// input method holds its lock only for the moment of a write.
inline constexpr int kBusyTimeoutMs = 1000;

class Statement;

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing file for reading and writing, or creates it when
  // create is true. Never creates a file that is not asked for.
  bool Open(const std::string& path, bool create);
  bool IsOpen() const { return db_ != nullptr; }
  void Close();
  sqlite3* Handle() const { return db_; }

  // Runs fixed SQL without parameters (pragmas, BEGIN, COMMIT, CREATE).
  bool Execute(const char* sql);
  // True when "PRAGMA quick_check" finds the file sound.
  bool QuickCheck();
  // The column names of a table in order; empty when there is no such table.
  std::vector<std::string> Columns(std::string_view table);
  // Whether the table exists; with an empty name, whether any table does.
  bool HasTable(std::string_view table);
  // Rolls back an open transaction; harmless when none is open.
  void Rollback();

  int LastCode() const { return lastCode_; }
  // The last failure in words for a report about path.
  std::string Problem(const std::string& path) const;

 private:
  friend class Statement;
  void Note(int code) { lastCode_ = code; }

  sqlite3* db_ = nullptr;
  int lastCode_ = 0;
};

class Statement {
 public:
  Statement(Database& db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt_ != nullptr; }
  // Binds text or an integer to the 1-based parameter index.
  bool Bind(int index, std::string_view text);
  bool Bind(int index, std::int64_t value);
  // One step: true with a row, false when done or failed (Failed() tells).
  bool Row();
  bool Done();  // steps a statement that returns no rows
  bool Failed() const { return failed_; }
  std::string Text(int column) const;
  void Reset();

 private:
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool failed_ = false;
};

}  // namespace core::sqlite
