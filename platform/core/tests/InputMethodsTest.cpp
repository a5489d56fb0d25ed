#include "platform/core/InputMethods.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;
using core::ComposedReading;
using core::ComposeResult;
using core::DictionaryError;
using core::InputMethod;
using core::ReadingComposer;
using core::RegisterResult;

const InputMethod& Phonetic() { return *core::FindInputMethod("phonetic"); }
const InputMethod& Cangjie() { return *core::FindInputMethod("cangjie"); }

using fixture::ReadText;
using fixture::WriteText;

// --- The tables ---

TEST(InputMethodTable, ListsPhoneticAndCangjie) {
  auto methods = core::TableInputMethods();
  ASSERT_EQ(methods.size(), 2u);
  EXPECT_EQ(methods[0].name, "注音");
  EXPECT_EQ(methods[0].maxKeys, 4);
  EXPECT_EQ(methods[1].name, "倉頡");
  EXPECT_EQ(methods[1].maxKeys, 5);
  EXPECT_EQ(core::FindInputMethod("nonesuch"), nullptr);
  // Two bytes per radical must fit the 13-byte reading of the select-code dialog.
  for (const InputMethod& m : methods) EXPECT_LE(2 * m.maxKeys, 13) << m.name;
}

TEST(InputMethodTable, CangjieLettersAThroughY) {
  const char* radicals[] = {"日", "月", "金", "木", "水", "火", "土", "竹", "戈", "十", "大", "中", "一",
                            "弓", "人", "心", "手", "口", "尸", "廿", "山", "女", "田", "難", "卜"};
  for (char key = 'a'; key <= 'y'; ++key) {
    auto radical = core::RadicalOfKey(Cangjie(), static_cast<char32_t>(key));
    ASSERT_TRUE(radical) << key;
    EXPECT_EQ(*radical, radicals[key - 'a']) << key;
  }
  EXPECT_FALSE(core::RadicalOfKey(Cangjie(), U'z'));
  EXPECT_EQ(core::RadicalOfKey(Cangjie(), U'L'), "中");
}

TEST(InputMethodTable, PhoneticStandardLayout) {
  struct Case {
    char32_t key;
    const char* symbol;
  } cases[] = {
      {U'1', "ㄅ"}, {U'q', "ㄆ"}, {U'a', "ㄇ"}, {U'z', "ㄈ"}, {U'2', "ㄉ"}, {U'x', "ㄌ"},
      {U'5', "ㄓ"}, {U'b', "ㄖ"}, {U'n', "ㄙ"}, {U'u', "ㄧ"}, {U'j', "ㄨ"}, {U'm', "ㄩ"},
      {U'8', "ㄚ"}, {U',', "ㄝ"}, {U'.', "ㄡ"}, {U'0', "ㄢ"}, {U';', "ㄤ"}, {U'/', "ㄥ"},
      {U'-', "ㄦ"}, {U'6', "ˊ"},  {U'3', "ˇ"},  {U'4', "ˋ"},  {U'7', "˙"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::RadicalOfKey(Phonetic(), c.key), c.symbol);
  // 37 symbols and 4 tones, each on a key of its own.
  std::set<char> keys;
  std::set<std::string_view> symbols;
  for (const auto& k : Phonetic().keys) {
    keys.insert(k.key);
    symbols.insert(k.radical);
  }
  EXPECT_EQ(keys.size(), 41u);
  EXPECT_EQ(symbols.size(), 41u);
  EXPECT_FALSE(core::RadicalOfKey(Phonetic(), U'='));
}

// --- Composition ---

struct ComposeCase {
  const char* method;
  std::u32string keys;
  std::optional<ComposedReading> expected;
};

class Compose : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(Compose, KeysGiveReading) {
  const ComposeCase& c = GetParam();
  EXPECT_EQ(core::ComposeReading(*core::FindInputMethod(c.method), c.keys), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, Compose,
    ::testing::Values(ComposeCase{"phonetic", U"5j/", ComposedReading{"ㄓㄨㄥ", false}},
                      ComposeCase{"phonetic", U"5j/ ", ComposedReading{"ㄓㄨㄥ", true}},
                      ComposeCase{"phonetic", U"5j/4", ComposedReading{"ㄓㄨㄥˋ", true}},
                      // Symbols land in their slots whatever the order typed; a later
                      // symbol of the same slot replaces the earlier one.
                      ComposeCase{"phonetic", U"/j5", ComposedReading{"ㄓㄨㄥ", false}},
                      ComposeCase{"phonetic", U"5t", ComposedReading{"ㄔ", false}},
                      ComposeCase{"phonetic", U"u6", ComposedReading{"ㄧˊ", true}},
                      ComposeCase{"phonetic", U"4", std::nullopt},   // a tone alone
                      ComposeCase{"phonetic", U" ", std::nullopt},   // nothing to finish
                      ComposeCase{"phonetic", U"5!", std::nullopt},  // not a key of the method
                      ComposeCase{"cangjie", U"l", ComposedReading{"中", false}},
                      ComposeCase{"cangjie", U"L ", ComposedReading{"中", true}},
                      ComposeCase{"cangjie", U"abcde", ComposedReading{"日月金木水", false}},
                      ComposeCase{"cangjie", U"abcdef", std::nullopt},  // a sixth key
                      ComposeCase{"cangjie", U"az", std::nullopt}));

TEST(ReadingComposer, KeyAfterFinishedReadingStartsANewOne) {
  ReadingComposer phonetic(Phonetic());
  for (char32_t k : U"5j/") phonetic.Key(k);
  EXPECT_EQ(phonetic.Key(U'4'), ComposeResult::Finished);
  EXPECT_EQ(phonetic.Key(U'1'), ComposeResult::Changed);
  EXPECT_EQ(phonetic.Reading(), "ㄅ");
  EXPECT_FALSE(phonetic.Finished());

  ReadingComposer cangjie(Cangjie());
  ASSERT_TRUE(cangjie.Preset("日月金木水"));
  EXPECT_TRUE(cangjie.Finished());
  EXPECT_EQ(cangjie.Key(U'l'), ComposeResult::Changed);
  EXPECT_EQ(cangjie.Reading(), "中");
}

TEST(ReadingComposer, BackspaceRemovesTheLastRadical) {
  ReadingComposer phonetic(Phonetic());
  ASSERT_TRUE(phonetic.Preset("ㄓㄨㄥˋ"));
  EXPECT_TRUE(phonetic.Backspace());
  EXPECT_EQ(phonetic.Reading(), "ㄓㄨㄥ");
  EXPECT_FALSE(phonetic.Finished());
  // A symbol typed after backspace goes on editing the same syllable.
  EXPECT_EQ(phonetic.Key(U'u'), ComposeResult::Changed);
  EXPECT_EQ(phonetic.Reading(), "ㄓㄧㄥ");

  ReadingComposer cangjie(Cangjie());
  ASSERT_TRUE(cangjie.Preset("中一"));
  EXPECT_TRUE(cangjie.Backspace());
  EXPECT_TRUE(cangjie.Backspace());
  EXPECT_FALSE(cangjie.Backspace());
  EXPECT_TRUE(cangjie.Empty());
}

TEST(ReadingComposer, PresetRefusesWhatTheMethodCannotType) {
  ReadingComposer cangjie(Cangjie());
  ASSERT_TRUE(cangjie.Preset("人"));
  EXPECT_FALSE(cangjie.Preset("ㄓ"));
  EXPECT_TRUE(cangjie.Empty());
  EXPECT_FALSE(cangjie.Finished());
}

struct ValidityCase {
  const char* method;
  const char* reading;
  bool valid;
};

TEST(Readings, ValidReadingsOfEachMethod) {
  const ValidityCase cases[] = {
      {"phonetic", "ㄓㄨㄥ", true},    {"phonetic", "ㄓㄨㄥˋ", true},      {"phonetic", "ㄦ", true},
      {"phonetic", "ㄨㄓ", false},  // medial before initial
      {"phonetic", "ㄓㄔ", false},     {"phonetic", "ˋ", false},           {"phonetic", "ㄓㄨㄥˋˊ", false},
      {"phonetic", "", false},         {"phonetic", "中", false},          {"cangjie", "中", true},
      {"cangjie", "日月金木水", true}, {"cangjie", "日月金木水火", false}, {"cangjie", "重", false},
      {"cangjie", "\xE4\xB8", false},  // cut UTF-8
  };
  for (const ValidityCase& c : cases)
    EXPECT_EQ(core::IsValidReading(*core::FindInputMethod(c.method), c.reading), c.valid)
        << c.method << " " << c.reading;
}

// --- Lookup rule ---

TEST(Readings, ByteLengthCountsBig5Bytes) {
  EXPECT_EQ(core::ReadingByteLength("ㄓㄨㄥˋ"), 8u);
  EXPECT_EQ(core::ReadingByteLength("ab中"), 4u);
  EXPECT_EQ(core::ReadingByteLength(""), 0u);
}

TEST(Readings, ShortNamesKeepThreeChineseCharacters) {
  EXPECT_EQ(core::ShortInputMethodName("注音"), "注音");
  EXPECT_EQ(core::ShortInputMethodName("新注音輸入法"), "新注音");
  EXPECT_EQ(core::ShortInputMethodName("Cangjie"), "Cangji");
  EXPECT_EQ(core::ShortInputMethodName("ab倉頡"), "ab倉頡");
  EXPECT_EQ(core::ShortInputMethodName("abc倉頡"), "abc倉");  // 頡 would make 7 bytes
}

TEST(Readings, LastShownReadingStopsAtALongOne) {
  using V = std::vector<std::string>;
  EXPECT_EQ(core::LastShownReading(V{}), "");
  EXPECT_EQ(core::LastShownReading(V{"中", "人一"}), "人一");
  // Twelve bytes are shown; thirteen end the search, and what follows is not considered.
  EXPECT_EQ(core::LastShownReading(V{"中", "日月金木水火", "人"}), "人");
  EXPECT_EQ(core::LastShownReading(V{"中", "日月金木水火a", "人"}), "中");
  EXPECT_EQ(core::LastShownReading(V{"日月金木水火土"}), "");
}

// --- Dictionary files ---

class DictionaryTest : public ::testing::Test {
 protected:
  fixture::TempFolder folder_{"imetest"};
  const std::string& dir_ = folder_.Path();
  const std::string path_ = folder_.File("dict.txt");
  fixture::PrefixScope prefix_{dir_ + "/prefix"};
};

TEST_F(DictionaryTest, MissingFileIsEmpty) {
  DictionaryError error;
  auto contents = core::ReadDictionaryFile(path_, &error);
  ASSERT_TRUE(contents);
  EXPECT_TRUE(contents->words.empty());
  EXPECT_EQ(error.code, DictionaryError::None);
}

TEST_F(DictionaryTest, DamagedLinesAreSkipped) {
  std::string text =
      "\xEF\xBB\xBF"            // a byte order mark from an editor
      "ㄓㄨㄥ\t\xEE\x80\x80\n"  // U+E000
      "no tab here\n"
      "\t\xEE\x80\x81\n"                // empty reading
      "中\t\xEE\x80\x82\xEE\x80\x83\n"  // two characters
      "中\t\xEE\x80\n"                  // cut character
      "\xFF\xFE\t\xEE\x80\x84\n"        // reading not UTF-8
      "a\x01z\t\xEE\x80\x85\n"          // control character
      "\n"
      "人\t\xEE\x80\x86\r\n"  // CRLF is fine
      + std::string(2000, 'x') +
      "\t\xEE\x80\x87\n"
      "一\t\xEE\x80\x88";  // last line without its end
  WriteText(path_, text);
  auto contents = core::ReadDictionaryFile(path_);
  ASSERT_TRUE(contents);
  std::vector<core::DictionaryWord> expected = {{"ㄓㄨㄥ", 0xE000}, {"人", 0xE006}, {"一", 0xE008}};
  EXPECT_EQ(contents->words, expected);
  EXPECT_EQ(contents->skippedLines, 7u);
}

TEST_F(DictionaryTest, AppendAddsOneLineAndRefusesDuplicates) {
  EXPECT_EQ(core::AppendDictionaryWord(path_, Cangjie(), "中一", 0xE000), RegisterResult::Added);
  EXPECT_EQ(core::AppendDictionaryWord(path_, Cangjie(), "人", 0xE000), RegisterResult::Added);
  EXPECT_EQ(ReadText(path_), "中一\t\xEE\x80\x80\n人\t\xEE\x80\x80\n");
  EXPECT_EQ(core::AppendDictionaryWord(path_, Cangjie(), "中一", 0xE000), RegisterResult::AlreadyRegistered);
  EXPECT_EQ(ReadText(path_), "中一\t\xEE\x80\x80\n人\t\xEE\x80\x80\n");
}

TEST_F(DictionaryTest, AppendStartsOnAFreshLine) {
  WriteText(path_, "中\t\xEE\x80\x80");
  EXPECT_EQ(core::AppendDictionaryWord(path_, Cangjie(), "人", 0xE001), RegisterResult::Added);
  EXPECT_EQ(ReadText(path_), "中\t\xEE\x80\x80\n人\t\xEE\x80\x81\n");
}

TEST_F(DictionaryTest, BadRequestsWriteNothing) {
  struct Case {
    const InputMethod* method;
    std::string path;
    const char* reading;
    char32_t character;
    DictionaryError::Code code;
  };
  fs::create_directory(dir_ + "/folder");
  const Case cases[] = {
      {&Cangjie(), path_, "ㄓ", 0xE000, DictionaryError::InvalidReading},
      {&Phonetic(), path_, "ㄓㄨㄥˋˊ", 0xE000, DictionaryError::InvalidReading},
      {&Cangjie(), path_, "中", 0x0A, DictionaryError::InvalidCharacter},
      {&Cangjie(), path_, "中", 0xD800, DictionaryError::InvalidCharacter},
      {&Cangjie(), path_, "中", 0x110000, DictionaryError::InvalidCharacter},
      {&Cangjie(), "relative.txt", "中", 0xE000, DictionaryError::InvalidPath},
      {&Cangjie(), dir_ + "/missing/dict.txt", "中", 0xE000, DictionaryError::System},
      {&Cangjie(), dir_ + "/folder", "中", 0xE000, DictionaryError::System},
  };
  for (const Case& c : cases) {
    DictionaryError error;
    EXPECT_EQ(core::AppendDictionaryWord(c.path, *c.method, c.reading, c.character, &error),
              RegisterResult::Failed)
        << c.reading;
    EXPECT_EQ(error.code, c.code) << c.reading;
    EXPECT_FALSE(error.Text().empty());
  }
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_FALSE(fs::exists("relative.txt"));
}

TEST_F(DictionaryTest, OversizedFileIsRefused) {
  {
    std::ofstream out(path_, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(core::kMaxDictionaryBytes));
    out.put('\n');
  }
  DictionaryError error;
  EXPECT_FALSE(core::ReadDictionaryFile(path_, &error));
  EXPECT_EQ(error.code, DictionaryError::TooLarge);
  const auto size = fs::file_size(path_);
  EXPECT_EQ(core::AppendDictionaryWord(path_, Cangjie(), "中", 0xE000, &error), RegisterResult::Failed);
  EXPECT_EQ(error.code, DictionaryError::TooLarge);
  EXPECT_EQ(fs::file_size(path_), size);
}

// A write that stops halfway (here: the file size limit) takes back the part
// that reached the file, so no half line is left behind.
TEST_F(DictionaryTest, FailedWriteLeavesNoHalfLine) {
  const std::string before = "中\t\xEE\x80\x80\n";
  WriteText(path_, before);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{before.size() + 4, before.size() + 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    DictionaryError error;
    auto result = core::AppendDictionaryWord(path_, Cangjie(), "日月金木水", 0xE001, &error);
    _exit(result == RegisterResult::Failed && error.code == DictionaryError::System ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadText(path_), before);
}

// Programs registering at the same time lose none of each other's lines.
TEST_F(DictionaryTest, ConcurrentAppendsAllLand) {
  constexpr int kWriters = 4;
  constexpr int kWordsEach = 25;
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kWordsEach; ++i) {
        char32_t character = 0xE000 + static_cast<char32_t>(w * kWordsEach + i);
        ok &= core::AppendDictionaryWord(path_, Cangjie(), "中", character) == RegisterResult::Added;
      }
      _exit(ok ? 0 : 1);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto contents = core::ReadDictionaryFile(path_);
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->skippedLines, 0u);
  std::set<char32_t> seen;
  for (const auto& word : contents->words) seen.insert(word.character);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kWordsEach));
  EXPECT_EQ(contents->words.size(), seen.size());
}

// --- Per-method dictionaries ---

TEST_F(DictionaryTest, DefaultDictionaryLivesInTheDataFolder) {
  EXPECT_EQ(core::DefaultDictionaryPath(Phonetic()), dir_ + "/prefix/data/eudc-phonetic.txt");
  EXPECT_EQ(core::DictionaryPath(Cangjie()), dir_ + "/prefix/data/eudc-cangjie.txt");
}

TEST_F(DictionaryTest, RegisterThenLookUp) {
  EXPECT_EQ(core::LookupReading(Phonetic(), 0xE000), "");
  EXPECT_EQ(core::RegisterWord(Phonetic(), "ㄓㄨㄥ", 0xE000), RegisterResult::Added);
  EXPECT_EQ(core::RegisterWord(Phonetic(), "ㄓㄨㄥˋ", 0xE000), RegisterResult::Added);
  EXPECT_EQ(core::RegisterWord(Phonetic(), "ㄅ", 0xE001), RegisterResult::Added);
  EXPECT_EQ(core::RegisterWord(Cangjie(), "中", 0xE000), RegisterResult::Added);
  EXPECT_TRUE(fs::exists(core::DefaultDictionaryPath(Phonetic())));

  // A reading registered before stays; the last one reported is shown.
  EXPECT_EQ(core::EnumerateReadings(Phonetic(), 0xE000), (std::vector<std::string>{"ㄓㄨㄥ", "ㄓㄨㄥˋ"}));
  EXPECT_EQ(core::LookupReading(Phonetic(), 0xE000), "ㄓㄨㄥˋ");
  EXPECT_EQ(core::LookupReading(Phonetic(), 0xE001), "ㄅ");
  EXPECT_EQ(core::LookupReading(Cangjie(), 0xE000), "中");
  EXPECT_EQ(core::LookupReading(Cangjie(), 0xE001), "");
}

TEST_F(DictionaryTest, ReadingTableAnswersLikeLookup) {
  ASSERT_TRUE(core::Succeeded(core::RegisterWord(Cangjie(), "中", 0xE000)));
  ASSERT_TRUE(core::Succeeded(core::RegisterWord(Cangjie(), "日月金木水", 0xE000)));
  ASSERT_TRUE(core::Succeeded(core::RegisterWord(Cangjie(), "人", 0xE001)));
  // A reading too long to show, written by hand, ends the search for its character.
  std::ofstream(core::DictionaryPath(Cangjie()), std::ios::app)
      << "日月金木水火土\t\xEE\x80\x81\n人一\t\xEE\x80\x81\n";
  const core::ReadingTable table = core::ReadingTable::Load(Cangjie());
  for (char32_t c : {U'\uE000', U'\uE001', U'\uE002'})
    EXPECT_EQ(table.Lookup(c), core::LookupReading(Cangjie(), c)) << static_cast<int>(c);
  EXPECT_EQ(table.Lookup(0xE000), "日月金木水");
  EXPECT_EQ(table.Lookup(0xE001), "人");
  EXPECT_EQ(table.Lookup(0xE002), "");
}

TEST_F(DictionaryTest, ChosenDictionaryIsKept) {
  const std::string chosen = dir_ + "/mine.txt";
  ASSERT_TRUE(core::SetDictionaryPath(Cangjie(), chosen));
  EXPECT_EQ(core::DictionaryPath(Cangjie()), chosen);
  EXPECT_EQ(core::DictionaryPath(Phonetic()), core::DefaultDictionaryPath(Phonetic()));

  EXPECT_EQ(core::RegisterWord(Cangjie(), "人", 0xE123), RegisterResult::Added);
  EXPECT_EQ(ReadText(chosen), "人\t\xEE\x84\xA3\n");
  EXPECT_FALSE(fs::exists(core::DefaultDictionaryPath(Cangjie())));

  DictionaryError error;
  EXPECT_FALSE(core::SetDictionaryPath(Cangjie(), "mine.txt", &error));
  EXPECT_EQ(error.code, DictionaryError::InvalidPath);
  EXPECT_EQ(core::DictionaryPath(Cangjie()), chosen);

  ASSERT_TRUE(core::SetDictionaryPath(Cangjie(), ""));
  EXPECT_EQ(core::DictionaryPath(Cangjie()), core::DefaultDictionaryPath(Cangjie()));
  EXPECT_EQ(core::LookupReading(Cangjie(), 0xE123), "");
}

// Registering appends to the chosen file, so a file that is something else
// must not become a dictionary; a real one with a damaged line still may.
TEST_F(DictionaryTest, ChosenFileMustReadAsADictionary) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"dictionary", "日\t\xEE\x80\x80\n", true},
      {"damaged line", "日\t\xEE\x80\x80\nnot a word\n", true},
      {"letter", "Dear reader,\nthis is a letter.\n", false},
      {"binary",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       false},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ + "/" + c.name + ".txt";
    WriteText(path, c.text);
    DictionaryError error;
    EXPECT_EQ(core::SetDictionaryPath(Cangjie(), path, &error), c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_EQ(error.code, DictionaryError::NotADictionary) << c.name;
      EXPECT_NE(core::DictionaryPath(Cangjie()), path) << c.name;
    }
    EXPECT_EQ(ReadText(path), c.text) << c.name;
  }
}

}  // namespace
