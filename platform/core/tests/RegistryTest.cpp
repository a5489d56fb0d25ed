/*
 * Exercises the registry store through its two front ends: RegistryHive, which works on a hive
 * file by key path, and RegistryKey, which is opened or created on one key of a hive or of a
 * default root and then reads and writes that key's values. Each fixture test gets a fresh
 * temporary folder and hive path. The tests write, reread and inspect the file's text to check
 * case folding, enumeration order, escaping, batch changes and the problems reported for damaged
 * files. Later tests fork child processes that share one hive file to check its lock file, the
 * release of a dead holder's lock and that concurrent writers lose no values.
 */
#include "platform/core/Registry.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/ReplacementCounter.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using core::RegistryError;
using core::RegistryHive;
using core::RegistryKey;
using core::RegistryRoot;
using core::RegistryType;
using core::RegistryValue;

// Copies each char of s into one byte, so NUL bytes inside a length-given string_view survive.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Builds a value with exactly the given type and bytes, bypassing the String and Dword helpers.
// This lets tests store data those helpers would never produce, such as an Sz without a
// terminating zero or a two-byte Dword.
RegistryValue Raw(RegistryType type, std::string_view bytes) {
  RegistryValue v;
  v.type = type;
  v.data = Bytes(bytes);
  return v;
}

using fixture::ReadText;
using fixture::ReplacementCounter;
using fixture::WriteText;

// Members initialise in declaration order: folder_ exists before dir_ binds to its path and before
// hivePath_ and prefix_ are built from it.
class RegistryTest : public ::testing::Test {
 protected:
  fixture::TempFolder folder_{"regtest"};
  // A reference into folder_, valid only while the fixture lives.
  const std::string& dir_ = folder_.Path();

  // Runs fn in a forked child; its exit status (0 = success).
  template <typename Fn>
  pid_t Spawn(Fn fn) {
    pid_t pid = fork();
    // The child never returns into the test runner. _exit skips atexit handlers and static
    // destructors, so the forked copy of gtest state reports nothing and the parent only sees the
    // status.
    if (pid == 0) _exit(fn() ? 0 : 1);
    return pid;
  }
  // Blocks until pid ends. It returns 0 or 1 from Spawn's child, or 99 when the child did not exit
  // normally (for example, killed by a signal), so such a child never counts as success.
  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
  }

  // The explicit hive file used by most tests; it does not exist until a change writes it.
  const std::string hivePath_ = folder_.File("hive.reg");
  // Built from dir_/prefix; the first test expects the default hive files under
  // prefix/config/registry of this folder.
  fixture::PrefixScope prefix_{dir_ + "/prefix"};
};

TEST_F(RegistryTest, DefaultHivesLiveInTheRegistryFolder) {
  RegistryKey key;
  // Create on a default root makes the missing keys and writes that root's hive file, as the
  // LocalMachine check below also shows.
  ASSERT_TRUE(key.Create(RegistryRoot::CurrentUser, "EUDC\\950")) << key.LastError().Text();
  ASSERT_TRUE(key.SetString("SystemDefaultEUDCFont", "/f/EUDC.tte"));
  const std::string path = dir_ + "/prefix/config/registry/HKEY_CURRENT_USER.reg";
  EXPECT_EQ(core::RegistryHivePath(RegistryRoot::CurrentUser), path);
  EXPECT_NE(ReadText(path).find("\"SystemDefaultEUDCFont\"=sz:\"/f/EUDC.tte\""), std::string::npos);
  // After a write, the lock file beside the hive remains, while the temporary file used for the
  // write is gone.
  EXPECT_TRUE(fs::exists(path + ".lock"));
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  // The other hive is a different file.
  RegistryKey fonts;
  // The LocalMachine hive has not been written yet, so opening this path there fails with NotFound
  // even though CurrentUser holds it.
  EXPECT_FALSE(fonts.Open(RegistryRoot::LocalMachine, "EUDC\\950"));
  EXPECT_EQ(fonts.LastError().code, RegistryError::NotFound);
  ASSERT_TRUE(
      fonts.Create(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts"));
  EXPECT_TRUE(fs::exists(dir_ + "/prefix/config/registry/HKEY_LOCAL_MACHINE.reg"));
}

TEST_F(RegistryTest, StringsKeepTheirTerminatingZero) {
  RegistryKey key;
  ASSERT_TRUE(key.Create(RegistryHive(hivePath_), "EUDC\\950"));
  ASSERT_TRUE(key.SetString("新細明體", "/home/wu/EUDC.tte"));
  auto v = key.QueryValue("新細明體");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->type, RegistryType::Sz);
  // Sz data carries its terminating zero: the 17-character path is stored as 18 bytes, and
  // QueryString strips the zero again.
  EXPECT_EQ(v->data.size(), std::string("/home/wu/EUDC.tte").size() + 1);
  EXPECT_EQ(v->data.back(), 0);
  EXPECT_EQ(key.QueryString("新細明體"), "/home/wu/EUDC.tte");

  // A value of another type is no string.
  ASSERT_TRUE(key.SetDword("count", 42));
  // QueryString and QueryDword check the stored type, so each returns nothing for the other's
  // value instead of reinterpreting its bytes.
  EXPECT_FALSE(key.QueryString("count").has_value());
  EXPECT_EQ(key.QueryDword("count"), 42u);
  EXPECT_FALSE(key.QueryDword("新細明體").has_value());
}

TEST_F(RegistryTest, KeysAndValuesIgnoreAsciiCaseButKeepIt) {
  RegistryHive hive(hivePath_);
  ASSERT_TRUE(hive.CreateKey("Software\\Suite"));
  EXPECT_TRUE(hive.KeyExists("SOFTWARE\\suite"));
  // Matching ignores case, so this only adds Sub; stored names keep the spelling of their first
  // creation, as the listings show.
  ASSERT_TRUE(hive.CreateKey("software\\SUITE\\Sub"));  // reuses the existing names
  EXPECT_EQ(hive.SubkeyNames(""), std::vector<std::string>{"Software"});
  EXPECT_EQ(hive.SubkeyNames("software"), std::vector<std::string>{"Suite"});

  ASSERT_TRUE(hive.SetValue("Software\\Suite", "Name", RegistryValue::Dword(1)));
  // This matches the existing Name value, replacing its data but keeping its first spelling, so
  // the listing still has one entry.
  ASSERT_TRUE(hive.SetValue("software\\suite", "NAME", RegistryValue::Dword(2)));
  EXPECT_EQ(hive.ValueNames("Software\\Suite"), std::vector<std::string>{"Name"});
  EXPECT_EQ(hive.QueryValue("SOFTWARE\\SUITE", "name")->AsDword(), 2u);

  // Only ASCII letters fold; other letters must match exactly.
  ASSERT_TRUE(hive.SetValue("Software\\Suite", "É", RegistryValue::Dword(3)));
  EXPECT_FALSE(hive.QueryValue("Software\\Suite", "é").has_value());
  EXPECT_EQ(hive.LastError().code, RegistryError::NotFound);
}

TEST_F(RegistryTest, EnumerationOrder) {
  RegistryHive hive(hivePath_);
  ASSERT_TRUE(hive.CreateKey("k"));
  for (const char* name : {"zeta", "Alpha", "mid", ""})
    ASSERT_TRUE(hive.SetValue("k", name, RegistryValue::Dword(0)));
  for (const char* sub : {"b", "C", "a"}) ASSERT_TRUE(hive.CreateKey(std::string("k\\") + sub));
  // Values in the order first set, also after rewriting one of them.
  ASSERT_TRUE(hive.SetValue("k", "zeta", RegistryValue::Dword(9)));
  EXPECT_EQ(hive.ValueNames("k"), (std::vector<std::string>{"zeta", "Alpha", "mid", ""}));
  // Subkeys come back sorted ignoring ASCII case (a, b, C), not in creation order (b, C, a) and
  // not in byte order, which would put C first.
  EXPECT_EQ(hive.SubkeyNames("k"), (std::vector<std::string>{"a", "b", "C"}));
}

TEST_F(RegistryTest, SeveralValuesChangeInOneWriteOfTheHive) {
  RegistryHive hive(hivePath_);
  ASSERT_TRUE(hive.CreateKey("Fonts"));
  ASSERT_TRUE(hive.SetValue("Fonts", "old", RegistryValue::String("old.ttf")));
  ASSERT_TRUE(hive.SetValue("Fonts", "kept", RegistryValue::String("kept.ttf")));
  // Tracks replacements of the hive file; the test expects exactly one for the whole batch of 33
  // changes.
  ReplacementCounter writes(hivePath_);

  std::vector<core::RegistryValueChange> changes;
  // 30 new values NAME1 to NAME30, then three more changes, 33 in all, so previous gets indexes 0
  // to 32.
  for (int i = 1; i <= 30; ++i)
    changes.push_back(
        {"NAME" + std::to_string(i), RegistryValue::String("FILE" + std::to_string(i) + ".TTF")});
  changes.push_back({"OLD", RegistryValue::String("new.ttf")});  // names fold case, as everywhere
  changes.push_back({"absent", std::nullopt});                   // deleting nothing is no error
  changes.push_back({"kept", std::nullopt});
  std::vector<std::optional<RegistryValue>> previous;
  // previous receives, per change and in the same order, the value that name had before, or empty
  // when it had none.
  ASSERT_TRUE(hive.SetValues("Fonts", changes, &previous)) << hive.LastError().Text();
  EXPECT_EQ(writes.Count(), 1);

  ASSERT_EQ(previous.size(), changes.size());
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(previous[i].has_value());
  // Index 30 is the OLD change, which matched the existing old value case-insensitively.
  EXPECT_EQ(previous[30], RegistryValue::String("old.ttf"));
  EXPECT_FALSE(previous[31].has_value());
  EXPECT_EQ(previous[32], RegistryValue::String("kept.ttf"));
  EXPECT_EQ(hive.QueryValue("Fonts", "NAME30"), RegistryValue::String("FILE30.TTF"));
  EXPECT_EQ(hive.QueryValue("Fonts", "old"), RegistryValue::String("new.ttf"));
  EXPECT_FALSE(hive.QueryValue("Fonts", "kept").has_value());
  // Two values at the start, minus the deleted kept, plus 30 new ones, gives 31.
  EXPECT_EQ(hive.ValueNames("Fonts")->size(), 31u);

  // The same again changes nothing and writes nothing; a missing key is an
  // error and writes nothing either.
  changes.pop_back();
  // Without the final kept deletion, the batch is 30 identical sets, one identical OLD set and a
  // deletion of an absent value, so nothing changes and no write happens.
  ASSERT_TRUE(hive.SetValues("Fonts", changes));
  EXPECT_FALSE(hive.SetValues("NoSuchKey", changes));
  EXPECT_EQ(hive.LastError().code, RegistryError::NotFound);
  // Still one replacement from the first batch: neither the no-op batch nor the failed one touched
  // the file.
  EXPECT_EQ(writes.Count(), 1);
}

TEST_F(RegistryTest, MissingKeysValuesAndBadNamesAreErrors) {
  RegistryHive hive(hivePath_);
  // The key is absent, so the change fails before anything is written and the hive file is never
  // created.
  EXPECT_FALSE(hive.SetValue("nokey", "v", RegistryValue::Dword(1)));
  EXPECT_EQ(hive.LastError().code, RegistryError::NotFound);
  EXPECT_FALSE(fs::exists(hivePath_)) << "a failed change writes nothing";
  EXPECT_FALSE(hive.ValueNames("nokey").has_value());
  ASSERT_TRUE(hive.CreateKey("k"));
  EXPECT_FALSE(hive.DeleteValue("k", "v"));
  EXPECT_EQ(hive.LastError().code, RegistryError::NotFound);
  EXPECT_FALSE(hive.QueryValue("k", "v").has_value());
  EXPECT_FALSE(hive.DeleteKey("k\\none"));
  EXPECT_EQ(hive.LastError().code, RegistryError::NotFound);
  // The empty path names the root, which can hold values but cannot be deleted, hence InvalidName
  // rather than NotFound.
  EXPECT_FALSE(hive.DeleteKey(""));
  EXPECT_EQ(hive.LastError().code, RegistryError::InvalidName);

  // One character over the longest accepted name: 255 characters pass below, while 256 fail.
  const std::string tooLong(256, 'x');
  // Each case breaks one naming rule. The rules are: an empty path segment from a doubled, leading
  // or trailing backslash; a control character; bytes that are not valid UTF-8; an embedded NUL;
  // or a length over 255.
  for (std::string bad :
       {std::string("a\\\\b"), std::string("\\a"), std::string("a\\"), std::string("a\nb"),
        std::string("tab\there"), std::string("\xff\xfe"), std::string("a\0b", 3), tooLong}) {
    EXPECT_FALSE(hive.CreateKey(bad)) << bad;
    EXPECT_EQ(hive.LastError().code, RegistryError::InvalidName) << bad;
    EXPECT_FALSE(hive.KeyExists(bad));
  }
  EXPECT_TRUE(hive.CreateKey(std::string(255, 'x')));
  // Brackets, equals, quotes, semicolon and hash are allowed in a key name; the fresh RegistryHive
  // below rereads the file to show they survive writing.
  EXPECT_TRUE(hive.CreateKey("odd [name] = \"x\";#"));
  EXPECT_TRUE(RegistryHive(hivePath_).KeyExists("odd [name] = \"x\";#"));

  // A default-constructed key is open on nothing, and writing through it reports NotFound.
  RegistryKey closed;
  EXPECT_FALSE(closed.SetString("v", "x"));
  EXPECT_EQ(closed.LastError().code, RegistryError::NotFound);
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubtreeAndOpenKeysNotice) {
  RegistryHive hive(hivePath_);
  ASSERT_TRUE(hive.CreateKey("a\\b\\c"));
  ASSERT_TRUE(hive.SetValue("a\\b\\c", "v", RegistryValue::String("x")));
  RegistryKey open;
  // Opened with other letter case; the key stays open while its parent is deleted through the
  // hive.
  ASSERT_TRUE(open.Open(hive, "A\\B\\C"));
  ASSERT_TRUE(hive.DeleteKey("a\\B"));
  EXPECT_TRUE(hive.KeyExists("a"));
  EXPECT_FALSE(hive.KeyExists("a\\b"));
  // The open key notices the deletion on its next write and fails instead of recreating a\b\c.
  EXPECT_FALSE(open.SetString("v", "y"));
  EXPECT_EQ(open.LastError().code, RegistryError::NotFound);
  EXPECT_FALSE(hive.KeyExists("a\\b")) << "a write through a deleted key must not bring it back";
}

TEST_F(RegistryTest, RootValuesAndEmptyKeysSurvive) {
  RegistryHive hive(hivePath_);
  // An empty key path addresses the hive's root, which can hold values directly.
  ASSERT_TRUE(hive.SetValue("", "top", RegistryValue::Dword(7)));
  ASSERT_TRUE(hive.CreateKey("empty\\leaf"));
  ASSERT_TRUE(hive.CreateKey("lonely"));
  // A second RegistryHive on the same path rereads the file, so these checks test what was
  // written, including keys that hold no values.
  RegistryHive again(hivePath_);
  EXPECT_EQ(again.QueryValue("", "top")->AsDword(), 7u);
  EXPECT_TRUE(again.KeyExists("empty\\leaf"));
  EXPECT_TRUE(again.KeyExists("lonely"));
  EXPECT_TRUE(again.Problems().empty());
}

// Names and data that an escaping mistake would break.
struct RoundTripCase {
  std::string name;
  RegistryValue value;
};

TEST_F(RegistryTest, AwkwardNamesAndDataRoundTripExactly) {
  // Seven bytes given by length, so both NULs stay; they are mixed with a quote, a backslash, a
  // newline and a byte above 0x7f.
  const std::string binaryWithNul("\x00\x01\"\\\n\xff\x00", 7);
  std::string allBytes;
  // Every byte value from 0 to 255, once each, in order.
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  // Each case aims at one escape or parsing path. These include names and data with quotes,
  // backslashes, line breaks, NULs, bytes that are not valid UTF-8, and the @, bracket and comment
  // characters the file format gives meaning to. Raw values with mismatched lengths or unusual
  // type numbers are covered too.
  const std::vector<RoundTripCase> cases = {
      {"新細明體", RegistryValue::String("C:/字型/新細明體.tte")},
      {"with spaces  ", RegistryValue::String("  leading and trailing  ")},
      {"a=b", RegistryValue::String("x=y=z")},
      {"quote\"inside", RegistryValue::String("say \"hi\"")},
      {"line\nbreak\r\n", RegistryValue::String("two\nlines\r\n")},
      {"back\\slash\\", RegistryValue::String("C:\\WINDOWS\\FONTS\\")},
      {"", RegistryValue::String("default value")},
      {"@", RegistryValue::String("@")},
      {"[not a key]", RegistryValue::String("[x]")},
      {"; not a comment", RegistryValue::String("# nor this")},
      {std::string("nul\0name", 8), RegistryValue::Dword(0xDEADBEEF)},
      {"bad utf8 \xC3\x28 \xE2\x82 \xF0\x90",
       RegistryValue::String("\xC0\xAF overlong \xED\xA0\x80 surrogate")},
      {"c1 \xC2\x85 ls \xE2\x80\xA8 bom \xEF\xBB\xBF", RegistryValue::String("\x7f\x01\x1b")},
      {"escape-looking \\x41 \\n", RegistryValue::String("\\x41\\0\\q")},
      {"binary", RegistryValue::Binary(Bytes(binaryWithNul))},
      {"all bytes", RegistryValue::Binary(Bytes(allBytes))},
      {"empty binary", RegistryValue::Binary({})},
      {"empty string", RegistryValue::String("")},
      {"inner zero sz", RegistryValue::String(std::string("a\0b", 3))},
      {"unterminated sz", Raw(RegistryType::Sz, "no zero")},
      {"empty sz data", Raw(RegistryType::Sz, "")},
      {"expand", RegistryValue::String("%HOME%/x", RegistryType::ExpandSz)},
      {"multi", RegistryValue::MultiString({"one", "two \"2\"", "三"})},
      {"multi empty", RegistryValue::MultiString({})},
      {"multi odd", Raw(RegistryType::MultiSz, std::string("a\0\0b\0", 5))},
      {"short dword", Raw(RegistryType::Dword, "\x01\x02")},
      {"dword max", RegistryValue::Dword(0xFFFFFFFFu)},
      {"none", Raw(RegistryType::None, "")},
      {"big type", Raw(static_cast<RegistryType>(0xFFFFFFFFu), "\x00z")},
      {"qword", Raw(static_cast<RegistryType>(11), "12345678")},
  };
  {
    // The key lives only in this block; reading back below goes through a fresh hive object, so
    // every value is parsed from the file.
    RegistryKey key;
    ASSERT_TRUE(key.Create(RegistryHive(hivePath_), "EUDC\\950"));
    for (const auto& c : cases) ASSERT_TRUE(key.SetValue(c.name, c.value)) << c.name;
  }
  const std::string text = ReadText(hivePath_);
  // Names and data with invalid bytes must be escaped when written, since the whole file still has
  // to be valid UTF-8.
  EXPECT_TRUE(core::IsValidUtf8(text)) << "the hive file stays text an editor can open";
  EXPECT_NE(text.find("\"新細明體\"=sz:\"C:/字型/新細明體.tte\""), std::string::npos) << text;

  RegistryKey key;
  ASSERT_TRUE(key.Open(RegistryHive(hivePath_), "EUDC\\950"));
  std::vector<std::string> expectedNames;
  for (const auto& c : cases) {
    // Type and bytes must match exactly, including raw values whose data does not fit their type.
    auto v = key.QueryValue(c.name);
    ASSERT_TRUE(v.has_value()) << c.name;
    EXPECT_EQ(v->type, c.value.type) << c.name;
    EXPECT_EQ(v->data, c.value.data) << c.name;
    expectedNames.push_back(c.name);
  }
  // ValueNames lists in insertion order, so it must equal the case order, with the empty name and
  // the NUL-containing name in their places.
  EXPECT_EQ(key.ValueNames(), expectedNames);
  EXPECT_TRUE(key.Hive().Problems().empty());

  // Rewriting what was read gives the same file.
  ASSERT_TRUE(key.SetDword("extra", 1));
  ASSERT_TRUE(key.DeleteValue("extra"));
  EXPECT_EQ(ReadText(hivePath_), text);
}

TEST_F(RegistryTest, HandWrittenHiveIsRead) {
  // The text mixes CRLF and LF endings, and uses comments starting with ; and #, spaces around =
  // and inside hex lists, and a trailing comma. It also has an upper-case DWORD, a value with no
  // type, @ for the unnamed value, and a key header with no values.
  WriteText(hivePath_,
            "; written by hand\r\n"
            "   # another comment\n"
            "\n"
            "[EUDC\\950]\r\n"
            "\"新細明體\" = \"/fonts/a.tte\"\n"
            "  \"Plain\"=sz:\"x\"   \n"
            "\"Number\"=DWORD:2A\n"
            "\"Bytes\"=hex: 1, 02 ,ff,\n"
            "@=expand_sz:\"%HOME%\"\n"
            "\"List\"=multi_sz:\"a\", \"b\"\n"
            "[Software\\Suite\\Deep]\n");
  RegistryHive hive(hivePath_);
  // A value without a type prefix reads back as Sz; the key path matches in lower case.
  EXPECT_EQ(hive.QueryValue("eudc\\950", "新細明體"), RegistryValue::String("/fonts/a.tte"));
  EXPECT_TRUE(hive.Problems().empty());
  EXPECT_EQ(hive.QueryValue("EUDC\\950", "plain"), RegistryValue::String("x"));
  // DWORD data is hex, so 2A is 42.
  EXPECT_EQ(hive.QueryValue("EUDC\\950", "Number"), RegistryValue::Dword(42));
  EXPECT_EQ(hive.QueryValue("EUDC\\950", "Bytes"), RegistryValue::Binary({1, 2, 0xff}));
  // @ is read as the empty value name.
  EXPECT_EQ(hive.QueryValue("EUDC\\950", ""), RegistryValue::String("%HOME%", RegistryType::ExpandSz));
  EXPECT_EQ(hive.QueryValue("EUDC\\950", "List")->AsMultiString(), (std::vector<std::string>{"a", "b"}));
  // A header for Software\Suite\Deep alone is enough for its parents to exist as keys.
  EXPECT_TRUE(hive.KeyExists("Software\\Suite"));
  EXPECT_TRUE(hive.KeyExists("Software\\Suite\\Deep"));
}

// Damaged hives: what stays readable, and on which lines problems are found.
struct DamagedCase {
  const char* label;
  std::string text;
  std::vector<std::pair<std::string, std::uint32_t>> readable;  // values of key "k" (dwords)
  std::vector<std::string> missing;                             // values of "k" that must not appear
  // 1-based line numbers at which Problems() must report, in the order reported.
  std::vector<std::size_t> problemLines;
};

// Runs with RegistryTest's per-test folder and hive path, once for each DamagedCase.
class DamagedHive : public RegistryTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedHive, ReadsWhatIsValidAndReportsTheRest) {
  const DamagedCase& c = GetParam();
  WriteText(hivePath_, c.text);
  RegistryHive hive(hivePath_);
  for (const auto& [name, number] : c.readable) {
    auto v = hive.QueryValue("k", name);
    ASSERT_TRUE(v.has_value()) << name;
    EXPECT_EQ(v->AsDword(), number) << name;
  }
  for (const auto& name : c.missing) EXPECT_FALSE(hive.QueryValue("k", name).has_value()) << name;
  hive.ValueNames("k");
  std::vector<std::size_t> lines;
  for (const auto& p : hive.Problems()) {
    lines.push_back(p.line);
    EXPECT_FALSE(p.message.empty());
  }
  // Lines must match exactly, so an extra or a missing problem fails the case, not just a wrong
  // line number.
  EXPECT_EQ(lines, c.problemLines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedHive,
    ::testing::Values(
        DamagedCase{"Garbage",
                    "[k]\n\"a\"=dword:1\nhello world\n\x01\x02\x03\n\"b\"=dword:2\n",
                    {{"a", 1}, {"b", 2}},
                    {},
                    {3, 4}},
        DamagedCase{"TruncatedInValue", "[k]\n\"a\"=dword:1\n\"b\"=dword:0000", {{"a", 1}, {"b", 0}}, {}, {}},
        DamagedCase{"TruncatedInString", "[k]\n\"a\"=dword:1\n\"b\"=sz:\"unfinish", {{"a", 1}}, {"b"}, {3}},
        DamagedCase{"TruncatedInName", "[k]\n\"a\"=dword:1\n\"b", {{"a", 1}}, {"b"}, {3}},
        DamagedCase{"TruncatedHeader", "[k]\n\"a\"=dword:1\n[k\\su", {{"a", 1}}, {}, {3}},
        DamagedCase{"BadEscapes",
                    "[k]\n\"a\\q\"=dword:1\n\"b\"=sz:\"\\x4\"\n\"c\"=sz:\"\\xZZ\"\n\"d\"=dword:4\n\"e\\",
                    {{"d", 4}},
                    {"aq", "a\\q", "b", "c"},
                    {2, 3, 4, 6}},
        DamagedCase{"UnknownTypes",
                    "[k]\n\"a\"=qword:1\n\"b\"=:1\n\"c\"=hex(zz):00\n\"d\"=dword:5\n",
                    {{"d", 5}},
                    {"a", "b", "c"},
                    {2, 3, 4}},
        DamagedCase{"HugeNumbers",
                    "[k]\n\"a\"=dword:100000000\n\"b\"=hex(123456789):00\n\"c\"=hex:100\n"
                    "\"d\"=dword:ffffffff\n\"e\"=dword:99999999999999999999999999\n",
                    {{"d", 0xFFFFFFFF}},
                    {"a", "b", "c", "e"},
                    {2, 3, 4, 6}},
        DamagedCase{"InvalidUtf8Kept",
                    "[k]\n\"\xff\xfe\"=dword:7\n\"ok\"=dword:8\n",
                    {{"\xff\xfe", 7}, {"ok", 8}},
                    {},
                    {}},
        DamagedCase{"BadKeyLineSkipsItsValues",
                    "[k]\n\"a\"=dword:1\n[k\\\\bad]\n\"b\"=dword:2\n[k]\n\"c\"=dword:3\n",
                    {{"a", 1}, {"c", 3}},
                    {"b"},
                    {3, 4}},
        DamagedCase{"ValueBeforeAnyKey", "\"x\"=dword:1\n[k]\n\"a\"=dword:1\n", {{"a", 1}}, {"x"}, {1}},
        DamagedCase{"TextAfterValueOrKey",
                    "[k] junk\n[k]\n\"a\"=dword:1 junk\n\"b\"=dword:2\n\"c\" dword:3\n",
                    {{"b", 2}},
                    {"a", "c"},
                    {1, 3, 5}},
        DamagedCase{"LaterDuplicateWins", "[k]\n\"a\"=dword:1\n\"A\"=dword:2\n", {{"a", 2}}, {}, {}},
        DamagedCase{
            "NulBytesInFile", "[k]\n\"a\"=dword:1\n\0\0\0\n\"b\"=dword:2\0\n"s, {{"a", 1}}, {"b"}, {3, 4}},
        DamagedCase{"Empty", "", {}, {"a"}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RegistryTest, ProblemListIsBounded) {
  std::string text = "[k]\n";
  for (int i = 0; i < 5000; ++i) text += "garbage\n";
  WriteText(hivePath_, text);
  RegistryHive hive(hivePath_);
  // 5000 bad lines are read, but the problem list stops at 100 entries.
  EXPECT_FALSE(hive.QueryValue("k", "a").has_value());
  EXPECT_EQ(hive.Problems().size(), 100u);
}

TEST_F(RegistryTest, ChangingADamagedHiveKeepsACopyOfIt) {
  const std::string damaged = "[k]\n\"a\"=dword:1\nmy notes: the old link was /x.tte\n";
  WriteText(hivePath_, damaged);
  RegistryHive hive(hivePath_);
  // Before replacing a file that had problems, the hive saves the old text beside it as .damaged;
  // the new file keeps a, gains b and reports no problems.
  ASSERT_TRUE(hive.SetValue("k", "b", RegistryValue::Dword(2)));
  EXPECT_EQ(hive.SavedDamagedCopy(), hivePath_ + ".damaged");
  EXPECT_EQ(ReadText(hivePath_ + ".damaged"), damaged);
  EXPECT_EQ(hive.QueryValue("k", "a")->AsDword(), 1u);
  EXPECT_TRUE(hive.Problems().empty());

  // A second damage gets a copy of its own.
  WriteText(hivePath_, damaged + "more junk\n");
  // The file was damaged again behind the hive's back and this write rereads it. Since .damaged is
  // taken, the copy goes to .damaged.1, and the first copy keeps its text.
  ASSERT_TRUE(hive.SetValue("k", "c", RegistryValue::Dword(3)));
  EXPECT_EQ(hive.SavedDamagedCopy(), hivePath_ + ".damaged.1");
  EXPECT_EQ(ReadText(hivePath_ + ".damaged"), damaged);

  // A clean hive gets no copy.
  ASSERT_TRUE(hive.SetValue("k", "d", RegistryValue::Dword(4)));
  // SavedDamagedCopy reflects only the latest write and is empty when the file read before it was
  // clean.
  EXPECT_TRUE(hive.SavedDamagedCopy().empty());
}

TEST_F(RegistryTest, AnUnreadableHiveIsNeverOverwritten) {
  // A folder where the hive should be.
  fs::create_directories(hivePath_);
  // The hive path is a directory, so reading fails with a System error and nothing replaces the
  // directory.
  RegistryHive hive(hivePath_);
  EXPECT_FALSE(hive.CreateKey("k"));
  EXPECT_EQ(hive.LastError().code, RegistryError::System);
  EXPECT_FALSE(hive.LastError().Text().empty());
  EXPECT_TRUE(fs::is_directory(hivePath_));
  fs::remove(hivePath_);

  // A hive beyond the size limit.
  { std::ofstream(hivePath_) << "[k]\n"; }
  // One byte over kMaxFileSize. The same hive object reads the path again on each call, so both
  // writes and reads now fail with TooLarge, and the file's size is left as is.
  fs::resize_file(hivePath_, RegistryHive::kMaxFileSize + 1);
  EXPECT_FALSE(hive.CreateKey("j"));
  EXPECT_EQ(hive.LastError().code, RegistryError::TooLarge);
  EXPECT_FALSE(hive.KeyExists("k"));
  EXPECT_EQ(hive.LastError().code, RegistryError::TooLarge);
  EXPECT_EQ(fs::file_size(hivePath_), RegistryHive::kMaxFileSize + 1);
}

TEST_F(RegistryTest, ALeftoverTemporaryFileIsHarmless) {
  RegistryHive hive(hivePath_);
  ASSERT_TRUE(hive.CreateKey("k"));
  ASSERT_TRUE(hive.SetValue("k", "a", RegistryValue::Dword(1)));
  // What a writer killed half-way leaves behind.
  WriteText(hivePath_ + ".tmp", "[k]\n\"a\"=dword:");
  // Reads ignore the .tmp file and see the last complete hive.
  EXPECT_EQ(hive.QueryValue("k", "a")->AsDword(), 1u);
  ASSERT_TRUE(hive.SetValue("k", "b", RegistryValue::Dword(2)));
  // The next write leaves no .tmp behind, and nothing from the half-done write is merged in: a is
  // still 1.
  EXPECT_FALSE(fs::exists(hivePath_ + ".tmp"));
  EXPECT_EQ(hive.QueryValue("k", "a")->AsDword(), 1u);
}

TEST_F(RegistryTest, ALockHeldByAKilledProcessIsReleased) {
  RegistryHive hive(hivePath_);
  // This write creates the hive and its .lock file, which the child opens.
  ASSERT_TRUE(hive.CreateKey("k"));
  int ready[2];
  // The child writes to this pipe only once it holds the lock, so the parent never checks too
  // early.
  ASSERT_EQ(pipe(ready), 0);
  const std::string lockPath = hivePath_ + ".lock";
  pid_t holder = fork();
  if (holder == 0) {
    // A separate open gives the child its own file description, so its flock conflicts with any
    // other holder.
    int fd = open(lockPath.c_str(), O_RDWR);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    (void)!write(ready[1], "x", 1);
    // Holds the lock until killed; the child never releases it itself.
    for (;;) pause();
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  int fd = open(lockPath.c_str(), O_RDWR);
  // The non-blocking attempt must fail, proving the lock is really held before the child dies.
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "the child holds the hive's lock";
  close(fd);
  // SIGKILL gives the child no chance to unlock. The kernel drops the flock when its descriptors
  // close at exit, and waitpid ensures that happened before the next write.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  // Must succeed: the write takes the freed lock.
  EXPECT_TRUE(hive.SetValue("k", "after", RegistryValue::Dword(1)));
  close(ready[0]);
  close(ready[1]);
}

// Many programs changing one key at the same time lose nothing, and a reader
// running alongside never sees a half-written hive.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  // 20 writers of 20 distinct names each, 400 values in all, in key EUDC\950.
  constexpr int kWriters = 20;
  constexpr int kValuesEach = 20;
  ASSERT_TRUE(RegistryHive(hivePath_).CreateKey("EUDC\\950"));

  // A start gate: each child blocks in read on go until every write end is closed, then all see
  // end-of-file at once.
  int go[2];
  int done[2];  // closed by the parent once the writers have finished
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(Spawn([&, w] {
      // Every copy of go[1] must be closed, or read would never see end-of-file.
      close(go[1]);
      char c;
      (void)!read(go[0], &c, 1);  // all start together when the pipe closes
      RegistryKey key;
      // Each child opens its own RegistryHive on the path, as separate programs would; any failure
      // makes it exit with 1.
      if (!key.Open(RegistryHive(hivePath_), "EUDC\\950")) return false;
      for (int i = 0; i < kValuesEach; ++i) {
        // Names are unique per writer and index (for example, w=3, i=7 gives face 3-7), so no two
        // writers touch the same value.
        const std::string name = "face " + std::to_string(w) + "-" + std::to_string(i);
        if (!key.SetString(name, "/fonts/" + name + ".tte")) return false;
      }
      return true;
    }));
  }
  pid_t reader = Spawn([&] {
    close(go[1]);
    // The reader drops its write end of done, so only the parent and the writers keep it open.
    close(done[1]);
    char c;
    (void)!read(go[0], &c, 1);
    RegistryKey key;
    if (!key.Open(RegistryHive(hivePath_), "EUDC\\950")) return false;
    std::size_t seen = 0;
    // With a zero timeout, poll returns 0 while done is open and empty, and reports an event once
    // all write ends are closed.
    pollfd finished{done[0], POLLIN, 0};
    while (poll(&finished, 1, 0) == 0) {
      auto names = key.ValueNames();
      // Each read must parse without problems and never list fewer names than before, since values
      // are only ever added.
      if (!names || !key.Hive().Problems().empty() || names->size() < seen) return false;
      seen = names->size();
    }
    return true;
  });
  // Closing both ends of go opens the gate; the parent's read end of done is never used.
  close(go[0]);
  close(go[1]);
  close(done[0]);

  for (pid_t pid : writers) EXPECT_EQ(Wait(pid), 0);
  // Writers also inherited done[1], but all have exited, so this is its last open copy and ends
  // the reader's loop.
  close(done[1]);
  EXPECT_EQ(Wait(reader), 0);

  RegistryKey key;
  ASSERT_TRUE(key.Open(RegistryHive(hivePath_), "EUDC\\950"));
  auto names = key.ValueNames();
  ASSERT_TRUE(names.has_value());
  // All 400 names must be present, so no writer's rewrite of the hive dropped another writer's
  // values.
  EXPECT_EQ(names->size(), static_cast<std::size_t>(kWriters * kValuesEach));
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValuesEach; ++i) {
      const std::string name = "face " + std::to_string(w) + "-" + std::to_string(i);
      EXPECT_EQ(key.QueryString(name), "/fonts/" + name + ".tte") << name;
    }
  EXPECT_TRUE(key.Hive().Problems().empty());
}

TEST(RegistryValueTest, Helpers) {
  EXPECT_EQ(RegistryValue::String("ab").data, (std::vector<std::uint8_t>{'a', 'b', 0}));
  // Dword is stored little-endian, so 0x01020304 becomes bytes 4, 3, 2, 1. String appends one
  // zero, and MultiString adds a zero after each string plus a final one, so {a, b} takes 5 bytes.
  EXPECT_EQ(RegistryValue::Dword(0x01020304).data, (std::vector<std::uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(RegistryValue::MultiString({"a", "b"}).data, (std::vector<std::uint8_t>{'a', 0, 'b', 0, 0}));
  // AsString tolerates a missing terminator and stops at the first zero.
  EXPECT_EQ(Raw(RegistryType::Sz, "no zero").AsString(), "no zero");
  EXPECT_EQ(Raw(RegistryType::Sz, std::string("a\0b", 3)).AsString(), "a");
  EXPECT_FALSE(Raw(RegistryType::Binary, "a").AsString().has_value());
  // AsDword gives nothing for this 3-byte data.
  EXPECT_FALSE(Raw(RegistryType::Dword, "abc").AsDword().has_value());
  // MultiSz data without the final extra zero still splits into both strings.
  EXPECT_EQ(Raw(RegistryType::MultiSz, std::string("a\0b", 3)).AsMultiString(),
            (std::vector<std::string>{"a", "b"}));
}

}  // namespace
