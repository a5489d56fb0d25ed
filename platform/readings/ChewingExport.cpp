// 注音 readings into libchewing's user phrases. libchewing is loaded at run
// time: it is an optional part of the desktop, and the suite must start
// where it is not installed.
#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/core/Utf8.h"
#include "platform/readings/ReadingExport.h"
#include "platform/readings/SqliteDatabase.h"
#include "platform/core/Posix.h"

namespace core {
namespace {

// The part of libchewing's C interface used here, as its header declares it.
struct ChewingContext;
using ChewingLogger = void (*)(void* data, int level, const char* fmt, ...);

struct ChewingApi {
  ChewingContext* (*newContext)(const char* syspath, const char* userpath, ChewingLogger logger,
                                void* loggerData);
  void (*deleteContext)(ChewingContext* ctx);
  int (*add)(ChewingContext* ctx, const char* phrase, const char* bopomofo);
  int (*lookup)(ChewingContext* ctx, const char* phrase, const char* bopomofo);
};

class Library {
 public:
  explicit Library(const std::string& name) : handle_(::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_) ::dlclose(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool Loaded() const { return handle_ != nullptr; }

  template <typename Function>
  bool Resolve(const char* symbol, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle_, symbol));
    return function != nullptr;
  }

 private:
  void* handle_;
};

class Context {
 public:
  Context(const ChewingApi& api, ChewingContext* ctx) : api_(api), ctx_(ctx) {}
  ~Context() {
    if (ctx_) api_.deleteContext(ctx_);
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ChewingContext* Get() const { return ctx_; }

 private:
  const ChewingApi& api_;
  ChewingContext* ctx_;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// libchewing writes its database without asking what is in it. An existing
// file must be a sound SQLite file that holds libchewing's tables (or none
// yet), and nobody may hold its write lock; otherwise it is not ours to
// touch. Empty when it may be used, else why not.
std::string CheckUserDatabase(const std::string& path) {
  if (!core::PathExists(path)) return {};
  sqlite::Database db;
  if (!db.Open(path, false) || !db.QuickCheck()) return db.Problem(path);
  static const std::vector<std::string> kPhraseColumns = {
      "time",    "user_freq", "max_freq", "orig_freq", "length",  "phone_0", "phone_1",  "phone_2", "phone_3",
      "phone_4", "phone_5",   "phone_6",  "phone_7",   "phone_8", "phone_9", "phone_10", "phrase"};
  const std::vector<std::string> columns = db.Columns("userphrase_v1");
  // A file with no tables yet is one libchewing will set up; any other
  // file must already hold its phrase table.
  if (columns.empty() ? db.HasTable("") : columns != kPhraseColumns)
    return path + " does not have the layout of libchewing's user phrases";
  if (!db.Execute("BEGIN IMMEDIATE")) return db.Problem(path);
  db.Rollback();
  return {};
}

}  // namespace

ExportReport ExportToChewing(std::span<const RegisteredReading> readings, const ChewingTarget& target) {
  ExportReport report;
  report.target = "libchewing (注音)";

  const std::vector<TargetReading> phrases =
      ReadingsInTargetForm(readings, "phonetic", ChewingBopomofo, report);

  if (target.userDatabase.empty()) {
    report.note = "no home folder for libchewing's user phrases";
    return report;
  }
  // libchewing makes ~/.chewing for whoever uses it; without the folder this
  // user does not type with it, and we create nothing of its own.
  const std::string folder = FolderOf(target.userDatabase);
  if (!core::PathExists(folder)) {
    report.note = "no libchewing user folder " + folder;
    return report;
  }
  Library library(target.library);
  ChewingApi api{};
  if (!library.Loaded()) {
    report.note = "libchewing is not installed (" + target.library + ")";
    return report;
  }
  if (!library.Resolve("chewing_new2", api.newContext) ||
      !library.Resolve("chewing_delete", api.deleteContext) ||
      !library.Resolve("chewing_userphrase_add", api.add) ||
      !library.Resolve("chewing_userphrase_lookup", api.lookup)) {
    report.note = target.library + " lacks the user phrase functions (libchewing 0.4 or later is needed)";
    return report;
  }
  if (!core::PathExists(target.systemData + "/dictionary.dat")) {
    report.note = "libchewing's dictionary is not in " + target.systemData;
    return report;
  }

  if (std::string problem = CheckUserDatabase(target.userDatabase); !problem.empty()) {
    report.status = ExportStatus::Failed;
    report.note = problem + "; left untouched";
    return report;
  }
  Context ctx(api, api.newContext(target.systemData.c_str(), target.userDatabase.c_str(), nullptr, nullptr));
  if (!ctx.Get()) {
    report.status = ExportStatus::Failed;
    report.note = "libchewing cannot open " + target.userDatabase;
    return report;
  }
  for (const TargetReading& p : phrases) {
    if (api.lookup(ctx.Get(), p.character.c_str(), p.keys.c_str()) == 1) {
      ++report.present;
      continue;
    }
    // The answer of chewing_userphrase_add does not tell a stored phrase
    // from one that was not; finding it afterwards does.
    api.add(ctx.Get(), p.character.c_str(), p.keys.c_str());
    if (api.lookup(ctx.Get(), p.character.c_str(), p.keys.c_str()) != 1) {
      report.status = ExportStatus::Failed;
      report.note = "libchewing did not store " + p.keys + " in " + target.userDatabase;
      return report;
    }
    ++report.added;
  }
  report.status = ExportStatus::Done;
  return report;
}

}  // namespace core
