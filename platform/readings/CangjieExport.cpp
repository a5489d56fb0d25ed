// 倉頡 readings into ibus-table's user database of the Cangjie 5 table.
//
// ibus-table renames a user database it does not recognise and starts an
// empty one, so a file we wrote in any other shape would cost the user every
// phrase they had. We write only into a file whose schema is exactly the one
// ibus-table 1.x keeps (desc version 1.00, phrases with its five columns), or
// into a new file made the way ibus-table makes one, and always inside one
// transaction.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Utf8.h"
#include "platform/readings/ReadingExport.h"
#include "platform/readings/SqliteDatabase.h"
#include "platform/core/Posix.h"

namespace core {
namespace {

constexpr char kDatabaseVersion[] = "1.00";

// A row the user defined: ibus-table marks those with freq -1, and a user
// frequency above 0 puts it before the table's own characters.
constexpr std::int64_t kUserDefinedFreq = -1;
constexpr std::int64_t kUserFreq = 1;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

bool CreateUserDatabase(sqlite::Database& db) {
  // As ibus-table sets up a new user database before its first write.
  return db.Execute("PRAGMA page_size = 4096") && db.Execute("PRAGMA journal_mode = WAL") &&
         db.Execute("BEGIN IMMEDIATE") &&
         db.Execute(
             "CREATE TABLE IF NOT EXISTS phrases (id INTEGER PRIMARY KEY, tabkeys TEXT, phrase TEXT, "
             "freq INTEGER, user_freq INTEGER)") &&
         db.Execute("CREATE TABLE IF NOT EXISTS desc (name PRIMARY KEY, value)") &&
         db.Execute("INSERT OR IGNORE INTO desc VALUES ('version', '1.00')") &&
         db.Execute("INSERT OR IGNORE INTO desc VALUES ('create-time', DATETIME('now', 'localtime'))") &&
         db.Execute("COMMIT");
}

// Empty when the open database is one ibus-table reads as it is.
std::string CheckSchema(sqlite::Database& db, const std::string& path) {
  static const std::vector<std::string> kPhraseColumns = {"id", "tabkeys", "phrase", "freq", "user_freq"};
  const std::string notOurs = path + " is not an ibus-table user database of version 1.00";
  if (db.Columns("phrases") != kPhraseColumns) return db.LastCode() ? db.Problem(path) : notOurs;
  sqlite::Statement version(db, "SELECT value FROM desc WHERE name = 'version'");
  if (!version.Ok()) return notOurs;
  if (!version.Row()) return version.Failed() ? db.Problem(path) : notOurs;
  if (version.Text(0) != kDatabaseVersion) return notOurs;
  return {};
}

void RemoveCreated(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

}  // namespace

ExportReport ExportToCangjie(std::span<const RegisteredReading> readings, const CangjieTarget& target) {
  ExportReport report;
  report.target = "ibus-table cangjie5 (倉頡)";

  const std::vector<TargetReading> rows = ReadingsInTargetForm(readings, "cangjie", CangjieTabKeys, report);

  if (!core::PathExists(target.systemTable)) {
    report.note = "ibus-table's Cangjie 5 table is not installed (" + target.systemTable + ")";
    return report;
  }
  if (target.userDatabase.empty()) {
    report.note = "no home folder for ibus-table's user tables";
    return report;
  }
  // ibus-table makes its tables folder the first time it runs for a user.
  const std::string folder = FolderOf(target.userDatabase);
  if (!core::PathExists(folder)) {
    report.note = "no ibus-table user folder " + folder;
    return report;
  }

  const bool existed = core::PathExists(target.userDatabase);
  sqlite::Database db;
  auto fail = [&](std::string problem) {
    db.Rollback();
    report.status = ExportStatus::Failed;
    report.note = std::move(problem) + (existed ? "; left untouched" : "");
    return report;
  };

  if (!db.Open(target.userDatabase, !existed)) return fail(db.Problem(target.userDatabase));
  if (existed) {
    // A damaged file is refused before anything is written into it.
    if (!db.QuickCheck()) return fail(db.Problem(target.userDatabase));
  } else if (!CreateUserDatabase(db)) {
    ExportReport failed = fail(db.Problem(target.userDatabase));
    db.Close();
    RemoveCreated(target.userDatabase);
    return failed;
  }

  // The write lock is taken first, so no other writer can change the schema
  // between checking it and inserting.
  if (!db.Execute("BEGIN IMMEDIATE")) return fail(db.Problem(target.userDatabase));
  if (std::string problem = CheckSchema(db, target.userDatabase); !problem.empty()) return fail(problem);

  sqlite::Statement find(db, "SELECT 1 FROM phrases WHERE tabkeys = ?1 AND phrase = ?2 LIMIT 1");
  sqlite::Statement insert(db,
                           "INSERT INTO phrases (tabkeys, phrase, freq, user_freq) VALUES (?1, ?2, ?3, ?4)");
  if (!find.Ok() || !insert.Ok()) return fail(db.Problem(target.userDatabase));
  std::size_t added = 0;
  for (const TargetReading& row : rows) {
    find.Reset();
    if (!find.Bind(1, row.keys) || !find.Bind(2, row.character)) return fail(db.Problem(target.userDatabase));
    if (find.Row()) {
      ++report.present;
      continue;
    }
    if (find.Failed()) return fail(db.Problem(target.userDatabase));
    insert.Reset();
    if (!insert.Bind(1, row.keys) || !insert.Bind(2, row.character) || !insert.Bind(3, kUserDefinedFreq) ||
        !insert.Bind(4, kUserFreq) || !insert.Done())
      return fail(db.Problem(target.userDatabase));
    ++added;
  }
  if (!db.Execute("COMMIT")) return fail(db.Problem(target.userDatabase));
  report.added = added;
  report.status = ExportStatus::Done;

  // ibus-table answers a key from its cache before asking the database; a
  // stale cache would hide the new rows until the key drops out of it.
  if (added > 0) {
    const std::string cache = folder + "/cangjie5.cache";
    if (::unlink(cache.c_str()) != 0 && errno != ENOENT)
      report.note =
          "could not remove " + cache + " (" + std::strerror(errno) + "); restart ibus to see the new rows";
  }
  return report;
}

}  // namespace core
