// Registered readings reaching libchewing and ibus-table's Cangjie 5 table,
// checked with the input methods' own code: libchewing's lookup and typing
// through a fresh libchewing context, ibus-table's Python database module
// run by Debian's Python. Every test has its own CHEWING_USER_PATH, data
// homes, HOME and suite prefix.
#include "platform/readings/ReadingExport.h"

#include <chewing/chewing.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;
using core::ExportStatus;
using core::RegisteredReading;

// Fixed installed paths: the tests run against the system's own libchewing data, Cangjie 5 table
// and Python.
constexpr char kSystemData[] = "/usr/share/libchewing";
constexpr char kCangjieTable[] = "/usr/share/ibus-table/tables/cangjie5.db";
constexpr char kDebianPython[] = "/usr/bin/python3";

const core::InputMethod& Phonetic() { return *core::FindInputMethod("phonetic"); }
const core::InputMethod& Cangjie() { return *core::FindInputMethod("cangjie"); }

std::string Utf8(char32_t c) {
  std::string s;
  core::AppendUtf8(s, c);
  return s;
}

// Sets environment variables for the scope and puts the old values back.
class EnvironmentScope {
 public:
  // Set and Unset record the prior value before changing it, even for a name already saved. The
  // destructor restores in reverse order, so when HOME is set twice the value from before the
  // first Set is written last and wins.
  void Set(const char* name, const std::string& value) {
    Save(name);
    ::setenv(name, value.c_str(), 1);
  }
  void Unset(const char* name) {
    Save(name);
    ::unsetenv(name);
  }
  ~EnvironmentScope() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  void Save(const char* name) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Runs SQL on a database file with a connection of its own.
class Sql {
 public:
  // sqlite3_open creates a missing file, which the make functions rely on to build new databases.
  explicit Sql(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~Sql() { sqlite3_close_v2(db_); }
  bool Run(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // The first column of every row.
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> values;
    sqlite3_stmt* stmt = nullptr;
    // A prepare error gives the single value "<error>", which matches no expected list, so a
    // broken query fails the comparison instead of looking empty.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return {"<error>"};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      // NULL values become empty strings, and because no length is passed the text ends at its
      // first NUL byte.
      values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return values;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A user database as ibus-table 1.16 leaves it, with one phrase of the user's.
void MakeIbusUserDatabase(const std::string& path) {
  // The row with tabkeys 'a' and user_freq 7 stands for the user's own data, which the export test
  // checks is still there afterwards.
  Sql db(path);
  ASSERT_TRUE(
      db.Run("PRAGMA journal_mode = WAL;"
             "CREATE TABLE phrases (id INTEGER PRIMARY KEY, tabkeys TEXT, phrase TEXT, freq INTEGER,"
             " user_freq INTEGER);"
             "CREATE TABLE desc (name PRIMARY KEY, value);"
             "INSERT INTO desc VALUES ('version', '1.00');"
             "INSERT INTO desc VALUES ('create-time', '2024-01-01 10:00:00');"
             "INSERT INTO phrases (tabkeys, phrase, freq, user_freq) VALUES ('a', '日', 0, 7);"));
}

struct Typed {
  std::string keys;  // as ibus-table takes them, or libchewing's key presses
  std::string first;
};

class ReadingExportTest : public ::testing::Test {
 protected:
  // Every folder the exporter or either input method might look in is pointed into this test's
  // temporary folder, and CHEWING_PATH and IBUS_TABLE_LOCATION are unset so outside settings
  // cannot redirect them. Creating tablesFolder_ also creates the ibus data home above it.
  void SetUp() override {
    env_.Set("HOME", folder_.File("home"));
    env_.Set("CHEWING_USER_PATH", chewingFolder_);
    env_.Set("XDG_DATA_HOME", folder_.File("xdg"));
    env_.Set("IBUS_TABLE_DATA_HOME", folder_.File("ibus"));
    env_.Unset("CHEWING_PATH");
    env_.Unset("IBUS_TABLE_LOCATION");
    for (const std::string& f : {folder_.File("home"), chewingFolder_, folder_.File("xdg"), tablesFolder_})
      fs::create_directories(f);
  }

  // Registers through the suite's dictionaries, as the dialog does.
  void Register(const core::InputMethod& method, const char* reading, char32_t character) {
    ASSERT_TRUE(core::Succeeded(core::RegisterWord(method, reading, character))) << reading;
  }

  // Brace order is library name, system data folder, user database, the same order the cases of
  // AbsentTargetsAreSkippedWithANote use.
  core::ChewingTarget Chewing() const { return {"libchewing.so.3", kSystemData, ChewingDatabase()}; }
  core::CangjieTarget CangjieTarget() const { return {kCangjieTable, CangjieDatabase()}; }
  std::string ChewingDatabase() const { return chewingFolder_ + "/chewing.sqlite3"; }
  std::string CangjieDatabase() const { return tablesFolder_ + "/cangjie5-user.db"; }

  // The first candidate ibus-table's own database module offers for each
  // key sequence with dynamic adjustment on, in the table's own Chinese mode
  // (traditional only) and with no filter.
  std::map<std::string, std::pair<std::string, std::string>> IbusFirstCandidates(
      const std::vector<std::string>& keys) {
    // Each key sequence is looked up twice, once per mode, and the first answer becomes pair.first
    // and the second pair.second. The phrase cache is reset after each lookup so the next one
    // reads the database again. "-" marks a key sequence with no candidates.
    static const char kScript[] =
        "import sys\n"
        "sys.path.insert(0, '/usr/share/ibus-table/engine')\n"
        "import tabsqlitedb\n"
        "db = tabsqlitedb.TabSqliteDb(filename=sys.argv[1], user_db='cangjie5-user.db')\n"
        "for keys in sys.argv[2:]:\n"
        "    shown = []\n"
        "    for mode in (1, 4):\n"
        "        words = db.select_words(keys, chinese_mode=mode, dynamic_adjust=True)\n"
        "        db.reset_phrases_cache()\n"
        "        shown.append(words[0][1] if words else '-')\n"
        "    print(keys + '\\t' + shown[0] + '\\t' + shown[1])\n";
    // With -c, the table path becomes sys.argv[1] and the key sequences follow as argv[2:].
    std::vector<std::string> args{kDebianPython, "-c", kScript, kCangjieTable};
    args.insert(args.end(), keys.begin(), keys.end());
    const std::string out = folder_.File("python.out");
    const int status = RunProgram(args, out);
    EXPECT_EQ(status, 0) << fixture::ReadText(folder_.File("python.err"));
    std::map<std::string, std::pair<std::string, std::string>> first;
    std::istringstream lines(fixture::ReadText(out));
    for (std::string line; std::getline(lines, line);) {
      // A line with a single tab has tab1 == tab2 and is skipped; "ay\tX\tY" gives first["ay"] =
      // {"X", "Y"}.
      const auto tab1 = line.find('\t'), tab2 = line.rfind('\t');
      if (tab1 == std::string::npos || tab1 == tab2) continue;
      first[line.substr(0, tab1)] = {line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)};
    }
    return first;
  }

  int RunProgram(const std::vector<std::string>& args, const std::string& outPath) {
    // execv takes mutable char pointers, so the arguments are copied and pointed into; the copies
    // stay alive because the parent waits for the child.
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errPath = folder_.File("python.err");
    const pid_t pid = ::fork();
    // In the child, stdout goes to outPath and stderr to python.err; exit code 127 means
    // redirection or exec failed, and a child ended by a signal is reported as -1.
    if (pid == 0) {
      const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0) ::_exit(127);
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Members are built in order, so folder_ exists before the prefix, environment and folder paths
  // are derived from it; they are destroyed in reverse, so the environment is restored before the
  // folder is removed.
  fixture::TempFolder folder_{"readingexport"};
  fixture::PrefixScope prefix_{folder_.File("prefix")};
  EnvironmentScope env_;
  const std::string chewingFolder_ = folder_.File("chewing");
  const std::string tablesFolder_ = folder_.File("ibus") + "/ibus-table/tables";
};

// What typing a 注音 reading's keys in a fresh libchewing context converts to.
std::string ChewingConversion(const std::string& userDatabase, const std::string& reading) {
  // A new context for each call reads the user database as it is on disk now, with nothing carried
  // over from earlier typing.
  ChewingContext* ctx = chewing_new2(kSystemData, userDatabase.c_str(), nullptr, nullptr);
  if (!ctx) return "<no context>";
  bool toned = false;
  // Each UTF-8 symbol of the reading is matched against the phonetic layout's radicals and its key
  // is pressed; a symbol with no key is skipped.
  for (std::size_t pos = 0; pos < reading.size();) {
    const core::Utf8Char c = core::DecodeUtf8(reading, pos);
    const std::string symbol = reading.substr(pos, c.length);
    pos += c.length;
    for (const core::KeyRadical& k : Phonetic().keys) {
      if (k.radical != symbol) continue;
      chewing_handle_Default(ctx, k.key);
      // find searches the UTF-8 bytes of the tone marks, so a multi-byte mark is found as a
      // substring.
      toned = toned || std::string("ˊˇˋ˙").find(symbol) != std::string::npos;
    }
  }
  // ㄓㄨㄥ has no mark, so Space ends it; ㄘㄜˋ already ended with its tone key.
  if (!toned) chewing_handle_Space(ctx);  // tone 1
  // The buffer is an allocated copy released by chewing_free; a null buffer becomes an empty
  // string.
  char* buffer = chewing_buffer_String(ctx);
  std::string conversion = buffer ? buffer : "";
  chewing_free(buffer);
  chewing_delete(ctx);
  return conversion;
}

bool ChewingFinds(const std::string& userDatabase, char32_t character, const std::string& bopomofo) {
  ChewingContext* ctx = chewing_new2(kSystemData, userDatabase.c_str(), nullptr, nullptr);
  if (!ctx) return false;
  // Only a return of exactly 1, meaning this character with this reading is a user phrase, counts
  // as found.
  const bool found = chewing_userphrase_lookup(ctx, Utf8(character).c_str(), bopomofo.c_str()) == 1;
  chewing_delete(ctx);
  return found;
}

// --- The forms the targets take ---

TEST(ReadingForms, PhoneticReadingsBecomeChewingSyllables) {
  const struct {
    const char* reading;
    const char* bopomofo;  // empty: libchewing gets nothing
  } cases[] = {
      {"ㄘㄜˋ", "ㄘㄜˋ"}, {"ㄓㄨㄥ", "ㄓㄨㄥ"},
      {"ㄦ", "ㄦ"},       {"ㄇㄚ˙", "ㄇㄚ˙"},
      {"ㄧㄢˊ", "ㄧㄢˊ"}, {"ㄜㄘ", ""},  // out of slot order: no syllable anyone types
      {"ˋ", ""},                         // a tone alone
      {"ㄅㄆ", ""},                      // two initials
      {"日", ""},         {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(core::ChewingBopomofo(c.reading), c.bopomofo) << c.reading;
}

TEST(ReadingForms, CangjieReadingsBecomeTabKeys) {
  const struct {
    const char* reading;
    const char* keys;
  } cases[] = {
      {"日卜", "ay"},       {"竹大", "hk"}, {"一一一一一", "mmmmm"},
      {"重", "z"},          {"難田", "xw"}, {"中弓人心手", "lnopq"},
      {"日日日日日日", ""},  // six keys: longer than any Cangjie 5 code
      {"ㄓ", ""},           {"日x", ""},    {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(core::CangjieTabKeys(c.reading), c.keys) << c.reading;
}

TEST_F(ReadingExportTest, TargetsAreWhereTheInputMethodsLook) {
  const std::string home = folder_.File("home");
  const std::string xdg = folder_.File("xdg");
  const std::string ibus = folder_.File("ibus");
  const struct {
    const char* chewingUserPath;  // nullptr: unset
    const char* ibusDataHome;
    const char* xdgDataHome;
    std::string chewing;
    std::string cangjie;
  } cases[] = {
      {"/x/ch", "IBUS", "XDG", "/x/ch/chewing.sqlite3", ibus + "/ibus-table/tables/cangjie5-user.db"},
      {nullptr, nullptr, "XDG", home + "/.chewing/chewing.sqlite3",
       xdg + "/ibus-table/tables/cangjie5-user.db"},
      // ibus-table passes over a data home that does not exist.
      {nullptr, "/no/such/folder", "XDG", home + "/.chewing/chewing.sqlite3",
       xdg + "/ibus-table/tables/cangjie5-user.db"},
      {nullptr, nullptr, nullptr, home + "/.chewing/chewing.sqlite3",
       home + "/.local/share/ibus-table/tables/cangjie5-user.db"},
  };
  // value is reached only for non-null entries; it turns the IBUS and XDG placeholders into this
  // test's folders and passes any other path, such as /x/ch or a missing folder, through
  // unchanged.
  auto value = [&](const char* v) {
    return std::string(v) == "IBUS" ? ibus : std::string(v) == "XDG" ? xdg : v;
  };
  for (const auto& c : cases) {
    // A scope per case puts the variables back before the next case, and FromEnvironment is called
    // afresh so it reads what was just set.
    EnvironmentScope scope;
    if (c.chewingUserPath)
      scope.Set("CHEWING_USER_PATH", c.chewingUserPath);
    else
      scope.Unset("CHEWING_USER_PATH");
    if (c.ibusDataHome)
      scope.Set("IBUS_TABLE_DATA_HOME", value(c.ibusDataHome));
    else
      scope.Unset("IBUS_TABLE_DATA_HOME");
    if (c.xdgDataHome)
      scope.Set("XDG_DATA_HOME", value(c.xdgDataHome));
    else
      scope.Unset("XDG_DATA_HOME");
    EXPECT_EQ(core::ChewingTarget::FromEnvironment().userDatabase, c.chewing);
    EXPECT_EQ(core::ChewingTarget::FromEnvironment().systemData, kSystemData);
    EXPECT_EQ(core::CangjieTarget::FromEnvironment().userDatabase, c.cangjie);
    EXPECT_EQ(core::CangjieTarget::FromEnvironment().systemTable, kCangjieTable);
  }
}

// --- Export into the real input methods ---

TEST_F(ReadingExportTest, RegisteredReadingsCanBeTypedInBothInputMethods) {
  const struct {
    const char* reading;
    char32_t character;
  } phonetic[] = {{"ㄘㄜˋ", 0xE000}, {"ㄓㄨㄥ", 0xE001}, {"ㄅㄚˇ", 0xE002}, {"ㄌㄩˊ", 0xE003}};
  const struct {
    const char* reading;
    const char* keys;
    char32_t character;
  } cangjie[] = {
      {"日卜", "ay", 0xE010}, {"竹大", "hk", 0xE011}, {"一一一一一", "mmmmm", 0xE012}, {"女", "v", 0xE013}};
  // Four readings per method, so eight are registered in all and each of the two reports must add
  // four.
  for (const auto& p : phonetic) Register(Phonetic(), p.reading, p.character);
  for (const auto& c : cangjie) Register(Cangjie(), c.reading, c.character);
  MakeIbusUserDatabase(CangjieDatabase());
  // The cache file holds an entry for "ay", one of the exported keys; the export must delete it,
  // as checked after the reports.
  fixture::WriteText(tablesFolder_ + "/cangjie5.cache", "{\"ay\": [[\"ay\", \"\\u6641\", 1000, 0]]}");

  const std::vector<RegisteredReading> all = core::AllRegisteredReadings();
  ASSERT_EQ(all.size(), 8u);
  const std::vector<core::ExportReport> reports = core::ExportReadings(all);
  ASSERT_EQ(reports.size(), 2u);
  for (const core::ExportReport& r : reports) {
    EXPECT_EQ(r.status, ExportStatus::Done) << r.Line();
    EXPECT_EQ(r.added, 4u) << r.Line();
    EXPECT_EQ(r.present, 0u) << r.Line();
  }
  EXPECT_FALSE(fs::exists(tablesFolder_ + "/cangjie5.cache"));

  for (const auto& p : phonetic) {
    EXPECT_TRUE(ChewingFinds(ChewingDatabase(), p.character, p.reading)) << p.reading;
    EXPECT_EQ(ChewingConversion(ChewingDatabase(), p.reading), Utf8(p.character)) << p.reading;
  }
  std::vector<std::string> keys;
  for (const auto& c : cangjie) keys.push_back(c.keys);
  // All keys go to a single Python run. A key missing from its output reads as empty strings
  // through operator[], so it fails the comparison.
  auto first = IbusFirstCandidates(keys);
  for (const auto& c : cangjie) {
    EXPECT_EQ(first[c.keys].first, Utf8(c.character)) << c.keys << " traditional only";
    EXPECT_EQ(first[c.keys].second, Utf8(c.character)) << c.keys << " all characters";
  }
  // ibus-table took the file as its own: no renamed copy, the user's row kept.
  for (const auto& entry : fs::directory_iterator(tablesFolder_))
    EXPECT_EQ(entry.path().filename().string().find("cangjie5-user.db-20"), std::string::npos)
        << entry.path();
  // The user's own row, with user_freq 7, must survive the export unchanged.
  EXPECT_EQ(Sql(CangjieDatabase()).Column("SELECT phrase FROM phrases WHERE tabkeys = 'a' AND user_freq = 7"),
            std::vector<std::string>{"日"});

  // Again: nothing is added twice.
  const std::vector<core::ExportReport> again = core::ExportReadings(all);
  for (const core::ExportReport& r : again) {
    EXPECT_EQ(r.status, ExportStatus::Done) << r.Line();
    EXPECT_EQ(r.added, 0u) << r.Line();
    EXPECT_EQ(r.present, 4u) << r.Line();
  }
  // Exported Cangjie rows carry freq -1, as the new-database test shows, so this count leaves out
  // the user's row with freq 0.
  EXPECT_EQ(Sql(CangjieDatabase()).Column("SELECT COUNT(*) FROM phrases WHERE freq = -1"),
            std::vector<std::string>{"4"});
  EXPECT_EQ(Sql(ChewingDatabase()).Column("SELECT COUNT(*) FROM userphrase_v1"),
            std::vector<std::string>{"4"});
}

TEST_F(ReadingExportTest, ANewCangjieUserDatabaseIsOneIbusTableAccepts) {
  const RegisteredReading reading{&Cangjie(), "日卜", 0xE020};
  // The single reading is passed as a one-element range.
  const core::ExportReport report = core::ExportToCangjie({&reading, 1}, CangjieTarget());
  ASSERT_EQ(report.status, ExportStatus::Done) << report.Line();
  EXPECT_EQ(report.added, 1u);
  Sql db(CangjieDatabase());
  // A file the exporter creates must carry desc version 1.00 and store the phrase with freq -1 and
  // user_freq 1, and ibus-table's module must offer it first.
  EXPECT_EQ(db.Column("SELECT value FROM desc WHERE name = 'version'"), std::vector<std::string>{"1.00"});
  EXPECT_EQ(db.Column("SELECT tabkeys || ' ' || phrase || ' ' || freq || ' ' || user_freq FROM phrases"),
            std::vector<std::string>{"ay " + Utf8(0xE020) + " -1 1"});
  EXPECT_EQ(IbusFirstCandidates({"ay"})["ay"].first, Utf8(0xE020));
  for (const auto& entry : fs::directory_iterator(tablesFolder_))
    EXPECT_EQ(entry.path().filename().string().find("cangjie5-user.db-20"), std::string::npos)
        << entry.path();
}

TEST_F(ReadingExportTest, ReadingsATargetCannotTakeAreCountedNotWritten) {
  // Each target counts only readings of its own method: ㄜㄘ has no syllable and is unusable for
  // libchewing, ㄇㄚ is added, and the six-key code is unusable for Cangjie, so each report has one
  // unusable.
  const RegisteredReading readings[] = {
      {&Phonetic(), "ㄜㄘ", 0xE030},  // a hand-edited line out of slot order
      {&Phonetic(), "ㄇㄚ", 0xE031},
      {&Cangjie(), "日日日日日日", 0xE032},
  };
  const core::ExportReport chewing = core::ExportToChewing(readings, Chewing());
  EXPECT_EQ(chewing.status, ExportStatus::Done) << chewing.Line();
  EXPECT_EQ(chewing.added, 1u);
  EXPECT_EQ(chewing.unusable, 1u);
  const core::ExportReport cangjie = core::ExportToCangjie(readings, CangjieTarget());
  EXPECT_EQ(cangjie.added, 0u);
  EXPECT_EQ(cangjie.unusable, 1u);
  // The unusable count must appear in words in the report line.
  EXPECT_NE(cangjie.Line().find("1 not typable there"), std::string::npos) << cangjie.Line();
}

// --- Targets that are absent are skipped ---

TEST_F(ReadingExportTest, AbsentTargetsAreSkippedWithANote) {
  const RegisteredReading readings[] = {{&Phonetic(), "ㄘㄜˋ", 0xE040}, {&Cangjie(), "日卜", 0xE041}};
  const std::string missing = folder_.File("missing");
  // In the third case, a missing system data folder skips libchewing, and an empty Cangjie user
  // path must give the "no home folder" note.
  const struct {
    const char* what;
    core::ChewingTarget chewing;
    core::CangjieTarget cangjie;
    const char* noteChewing;
    const char* noteCangjie;
  } cases[] = {
      {"no library, no table",
       {"libchewing-not-installed.so.3", kSystemData, ChewingDatabase()},
       {missing + "/cangjie5.db", CangjieDatabase()},
       "not installed",
       "not installed"},
      {"no user folders",
       {"libchewing.so.3", kSystemData, missing + "/chewing.sqlite3"},
       {kCangjieTable, missing + "/tables/cangjie5-user.db"},
       "no libchewing user folder",
       "no ibus-table user folder"},
      {"no system data",
       {"libchewing.so.3", missing, ChewingDatabase()},
       {kCangjieTable, ""},
       "dictionary",
       "no home folder"},
  };
  for (const auto& c : cases) {
    const core::ExportReport chewing = core::ExportToChewing(readings, c.chewing);
    const core::ExportReport cangjie = core::ExportToCangjie(readings, c.cangjie);
    for (const auto* r : {&chewing, &cangjie}) {
      EXPECT_EQ(r->status, ExportStatus::Skipped) << c.what << ": " << r->Line();
      EXPECT_EQ(r->added, 0u) << c.what;
      EXPECT_EQ(r->Line().find('\n'), std::string::npos);
      EXPECT_NE(r->Line().find("skipped"), std::string::npos) << r->Line();
    }
    EXPECT_NE(chewing.note.find(c.noteChewing), std::string::npos) << c.what << ": " << chewing.note;
    EXPECT_NE(cangjie.note.find(c.noteCangjie), std::string::npos) << c.what << ": " << cangjie.note;
    // A skipped target must create nothing: no user database, and not the missing folder either.
    EXPECT_FALSE(fs::exists(ChewingDatabase())) << c.what;
    EXPECT_FALSE(fs::exists(CangjieDatabase())) << c.what;
    EXPECT_FALSE(fs::exists(missing)) << c.what;
  }
}

// --- Databases that are not what we expect are left as they are ---

struct Untouched {
  const char* what;
  void (*make)(const std::string& path);
  const char* lockSql;  // run on a second connection held during the export, or nullptr
  const char* reason;   // in the report's note
};

// A fixed 4096-byte pattern that is the same on every run.
void RandomBytes(const std::string& path) {
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + 13) & 0xFF);
  fixture::WriteText(path, bytes);
}

// 2000 rows on 1024-byte pages fill many pages, so cutting the file in half loses table pages; the
// inner block closes the connection so the file is complete before it is resized.
void TruncatedIbusDatabase(const std::string& path) {
  {
    Sql db(path);
    db.Run(
        "PRAGMA page_size = 1024; CREATE TABLE phrases (id INTEGER PRIMARY KEY, tabkeys TEXT, phrase TEXT,"
        " freq INTEGER, user_freq INTEGER); CREATE TABLE desc (name PRIMARY KEY, value);"
        " INSERT INTO desc VALUES ('version', '1.00');"
        " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
        " INSERT INTO phrases (tabkeys, phrase, freq, user_freq) SELECT 'abc', 'x' || i, 0, 1 FROM n;");
  }
  fs::resize_file(path, fs::file_size(path) / 2);
}

// A correct phrases table, but no desc table.
void IbusDatabaseWithoutDesc(const std::string& path) {
  Sql(path).Run(
      "CREATE TABLE phrases (id INTEGER PRIMARY KEY, tabkeys TEXT, phrase TEXT, freq INTEGER,"
      " user_freq INTEGER); INSERT INTO phrases VALUES (1, 'a', 'x', 0, 1);");
}

// A desc table whose version is not 1.00.
void IbusDatabaseOfAnotherVersion(const std::string& path) {
  Sql(path).Run(
      "CREATE TABLE phrases (id INTEGER PRIMARY KEY, tabkeys TEXT, phrase TEXT, freq INTEGER,"
      " user_freq INTEGER); CREATE TABLE desc (name PRIMARY KEY, value);"
      " INSERT INTO desc VALUES ('version', '0.5');");
}

// desc says 1.00, but phrases has a different set of columns with no tabkeys.
void IbusDatabaseWithOtherColumns(const std::string& path) {
  Sql(path).Run(
      "CREATE TABLE phrases (id INTEGER PRIMARY KEY, clen INTEGER, mlen INTEGER, m0 TEXT, phrase TEXT,"
      " freq INTEGER, user_freq INTEGER); CREATE TABLE desc (name PRIMARY KEY, value);"
      " INSERT INTO desc VALUES ('version', '1.00');");
}

void ProperIbusDatabase(const std::string& path) { MakeIbusUserDatabase(path); }

// The same layout as ProperIbusDatabase without WAL, so the file uses SQLite's default rollback
// journal.
void ProperIbusDatabaseInRollbackMode(const std::string& path) {
  Sql(path).Run(
      "CREATE TABLE phrases (id INTEGER PRIMARY KEY, tabkeys TEXT, phrase TEXT, freq INTEGER,"
      " user_freq INTEGER); CREATE TABLE desc (name PRIMARY KEY, value);"
      " INSERT INTO desc VALUES ('version', '1.00');");
}

// userphrase_v1 exists, but it has only two columns.
void ChewingDatabaseOfAnotherLayout(const std::string& path) {
  Sql(path).Run(
      "CREATE TABLE userphrase_v1 (phrase TEXT, phone TEXT); INSERT INTO userphrase_v1 VALUES ('a', 'b');");
}

void SomeoneElsesDatabase(const std::string& path) {
  Sql(path).Run("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine');");
}

void ProperChewingDatabase(const std::string& path) {
  // Built by libchewing itself, so the file has libchewing's real layout and holds one user
  // phrase.
  ChewingContext* ctx = chewing_new2(kSystemData, path.c_str(), nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  chewing_userphrase_add(ctx, "\xee\x80\x80", "ㄅㄚ");
  chewing_delete(ctx);
}

class UntouchedTest : public ReadingExportTest {
 protected:
  // Exports into a database made by make, with the lock held when given,
  // and checks that its bytes did not change and the report says why.
  void Check(const Untouched& c, const std::string& path, bool chewing) {
    SCOPED_TRACE(c.what);
    // Removing the file first clears whatever an earlier case left at the same path.
    fs::remove(path);
    c.make(path);
    const std::string before = fixture::ReadText(path);
    // An empty file would make the byte comparisons pass without proving anything, so each maker
    // must write something.
    ASSERT_FALSE(before.empty());
    const RegisteredReading readings[] = {{&Phonetic(), "ㄘㄜˋ", 0xE050}, {&Cangjie(), "日卜", 0xE051}};
    core::ExportReport report;
    {
      // The locker's transaction stays open during the export, so the exporter meets a held lock;
      // it is rolled back and closed when the block ends, before the final checks.
      std::optional<Sql> locker;
      if (c.lockSql) {
        locker.emplace(path);
        ASSERT_TRUE(locker->Run(c.lockSql));
      }
      report = chewing ? core::ExportToChewing(readings, Chewing())
                       : core::ExportToCangjie(readings, CangjieTarget());
      EXPECT_TRUE(fixture::ReadText(path) == before) << "changed while locked";
      if (locker) locker->Run("ROLLBACK");
    }
    EXPECT_EQ(report.status, ExportStatus::Failed) << report.Line();
    EXPECT_EQ(report.added, 0u);
    EXPECT_NE(report.note.find(c.reason), std::string::npos) << report.note;
    EXPECT_NE(report.Line().find("left untouched"), std::string::npos) << report.Line();
    EXPECT_TRUE(fixture::ReadText(path) == before) << "changed";
    // No rollback journal may be left next to the file.
    EXPECT_FALSE(fs::exists(path + "-journal"));
  }
};

TEST_F(UntouchedTest, CangjieDatabasesThatAreNotWhatWeExpect) {
  // In WAL mode, BEGIN IMMEDIATE holds the write lock but still lets readers in; the
  // rollback-journal case needs BEGIN EXCLUSIVE to keep out readers too. Both must be reported as
  // locked.
  const Untouched cases[] = {
      {"random bytes", RandomBytes, nullptr, "damaged"},
      {"cut in half", TruncatedIbusDatabase, nullptr, "damaged"},
      {"no desc table", IbusDatabaseWithoutDesc, nullptr, "not an ibus-table user database"},
      {"version 0.5", IbusDatabaseOfAnotherVersion, nullptr, "not an ibus-table user database"},
      {"older columns", IbusDatabaseWithOtherColumns, nullptr, "not an ibus-table user database"},
      {"locked, WAL", ProperIbusDatabase, "BEGIN IMMEDIATE; INSERT INTO phrases VALUES (99, 'b', 'y', 0, 1);",
       "locked"},
      {"locked, rollback journal", ProperIbusDatabaseInRollbackMode,
       "BEGIN EXCLUSIVE; INSERT INTO phrases VALUES (99, 'b', 'y', 0, 1);", "locked"},
  };
  for (const Untouched& c : cases) Check(c, CangjieDatabase(), false);
}

TEST_F(UntouchedTest, ChewingDatabasesThatAreNotWhatWeExpect) {
  // BEGIN EXCLUSIVE alone, with no write, is enough to hold the libchewing file.
  const Untouched cases[] = {
      {"random bytes", RandomBytes, nullptr, "damaged"},
      {"another layout", ChewingDatabaseOfAnotherLayout, nullptr, "layout of libchewing"},
      {"someone else's tables", SomeoneElsesDatabase, nullptr, "layout of libchewing"},
      {"locked", ProperChewingDatabase, "BEGIN EXCLUSIVE;", "locked"},
  };
  for (const Untouched& c : cases) Check(c, ChewingDatabase(), true);
}

TEST_F(ReadingExportTest, AnExistingChewingDatabaseKeepsItsPhrases) {
  // The phrase ProperChewingDatabase added must still be found beside the newly exported one.
  ProperChewingDatabase(ChewingDatabase());
  const RegisteredReading reading{&Phonetic(), "ㄘㄜˋ", 0xE060};
  const core::ExportReport report = core::ExportToChewing({&reading, 1}, Chewing());
  ASSERT_EQ(report.status, ExportStatus::Done) << report.Line();
  EXPECT_EQ(report.added, 1u);
  EXPECT_TRUE(ChewingFinds(ChewingDatabase(), 0xE000, "ㄅㄚ"));
  EXPECT_TRUE(ChewingFinds(ChewingDatabase(), 0xE060, "ㄘㄜˋ"));
}

}  // namespace
