// eudctool readings: the listing of the suite's dictionaries and the export
// into libchewing and ibus-table, each test with its own suite prefix and
// its own input-method folders.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/InputMethods.h"
#include "tools/eudctool/tests/ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace tool_fixture;

class ReadingCommandsTest : public ToolTest {
 protected:
  void SetUp() override {
    UseOwnPrefix();
    for (const char* name : {"HOME", "CHEWING_USER_PATH", "XDG_DATA_HOME", "IBUS_TABLE_DATA_HOME"}) {
      const char* old = getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    setenv("HOME", (dir_ + "/home").c_str(), 1);
    setenv("CHEWING_USER_PATH", chewing_.c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ + "/xdg").c_str(), 1);
    setenv("IBUS_TABLE_DATA_HOME", (dir_ + "/ibus").c_str(), 1);
    fs::create_directories(dir_ + "/home");
    fs::create_directories(dir_ + "/xdg");
    fs::create_directories(dir_ + "/ibus");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    ToolTest::TearDown();
  }

  // The folders the input methods make for a user who types with them.
  void InstallUserFolders() {
    fs::create_directories(chewing_);
    fs::create_directories(tables_);
  }

  void Register(const char* method, const char* reading, char32_t character) {
    ASSERT_TRUE(core::Succeeded(core::RegisterWord(*core::FindInputMethod(method), reading, character)))
        << reading;
  }

  const std::string chewing_ = dir_ + "/chewing";
  const std::string tables_ = dir_ + "/ibus/ibus-table/tables";

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ReadingCommandsTest, ListsEveryRegisteredWord) {
  Result r = Run({"readings"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");

  Register("phonetic", "ㄘㄜˋ", 0xE000);
  Register("cangjie", "日卜", 0xE001);
  Register("phonetic", "ㄓㄨㄥ", 0xE001);
  r = Run({"readings"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "注音\tㄘㄜˋ\t\xEE\x80\x80\n"
            "注音\tㄓㄨㄥ\t\xEE\x80\x81\n"
            "倉頡\t日卜\t\xEE\x80\x81\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(ReadingCommandsTest, ExportPrintsALinePerTargetAndAddsNothingTwice) {
  InstallUserFolders();
  Register("phonetic", "ㄘㄜˋ", 0xE000);
  Register("phonetic", "ㄅㄚˇ", 0xE002);
  Register("cangjie", "日卜", 0xE001);

  Result r = Run({"readings", "export"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"libchewing (注音): 2 added, 0 already there",
                                                    "ibus-table cangjie5 (倉頡): 1 added, 0 already there"}));
  EXPECT_TRUE(fs::exists(chewing_ + "/chewing.sqlite3"));
  EXPECT_TRUE(fs::exists(tables_ + "/cangjie5-user.db"));

  Register("cangjie", "竹大", 0xE003);
  r = Run({"readings", "export"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"libchewing (注音): 0 added, 2 already there",
                                                    "ibus-table cangjie5 (倉頡): 1 added, 1 already there"}));
}

TEST_F(ReadingCommandsTest, AbsentTargetsAreSkippedAndTheRunSucceeds) {
  Register("phonetic", "ㄘㄜˋ", 0xE000);
  Register("cangjie", "日卜", 0xE001);
  const Result r = Run({"readings", "export"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_TRUE(Contains(lines[0], "libchewing (注音): skipped, no libchewing user folder")) << lines[0];
  EXPECT_TRUE(Contains(lines[1], "ibus-table cangjie5 (倉頡): skipped, no ibus-table user folder"))
      << lines[1];
  EXPECT_FALSE(fs::exists(chewing_));
  EXPECT_FALSE(fs::exists(tables_));
}

TEST_F(ReadingCommandsTest, ADamagedDatabaseFailsTheRunAndStaysAsItWas) {
  InstallUserFolders();
  Register("phonetic", "ㄘㄜˋ", 0xE000);
  Register("cangjie", "日卜", 0xE001);
  const std::string damaged(2048, '\x5A');
  ASSERT_TRUE(fixture::WriteText(tables_ + "/cangjie5-user.db", damaged));

  const Result r = Run({"readings", "export"});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_EQ(lines[0], "libchewing (注音): 1 added, 0 already there");
  EXPECT_TRUE(Contains(lines[1], "not exported")) << lines[1];
  EXPECT_TRUE(Contains(lines[1], "damaged")) << lines[1];
  EXPECT_TRUE(fixture::ReadText(tables_ + "/cangjie5-user.db") == damaged);
}

TEST_F(ReadingCommandsTest, AnythingButExportIsBadUsage) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"readings", "import"},
                                               {"readings", "export", "now"},
                                               {"readings", "--all"}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
