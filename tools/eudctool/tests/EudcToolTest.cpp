// Runs the built eudctool as a user would and checks what it prints and how
// it exits.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fontstore/EudcCodeSpace.h"
#include "tools/eudctool/tests/ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using tool_fixture::Lines;
using tool_fixture::Result;
using EudcToolTest = tool_fixture::ToolTest;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  return fields;
}

TEST_F(EudcToolTest, CodeShowsWhereAnEudcCodeGoes) {
  const struct {
    const char* arg;
    const char* expected;
  } cases[] = {
      {"FA40",
       "code:     FA40\npua:      U+E000\nrange:    0 (FA40 - FEFE)\nrow:      0\ncolumn:   0\nglyph id: "
       "2\n"},
      {"c6a1",
       "code:     C6A1\npua:      U+F6B1\nrange:    3 (C6A1 - C8FE)\nrow:      0\ncolumn:   1\nglyph id: "
       "5811\n"},
      {"A0FE",
       "code:     A0FE\npua:      U+EEB7\nrange:    1 (8E40 - A0FE)\nrow:      189\ncolumn:   14\nglyph id: "
       "3769\n"},
  };
  for (const auto& c : cases) {
    const Result r = Run({"code", c.arg});
    EXPECT_EQ(r.status, 0) << c.arg;
    EXPECT_EQ(r.out, c.expected) << c.arg;
    EXPECT_EQ(r.err, "") << c.arg;
  }
}

TEST_F(EudcToolTest, CodeSaysWhyACodeIsRefused) {
  const struct {
    const char* arg;
    const char* reason;  // must appear in the one-line message
  } cases[] = {
      {"FA7F", "trail byte 7F"},
      {"c6a0", "trail byte A0"},
      {"FEFF", "trail byte FF"},
      {"A140", "outside the EUDC ranges"},
      {"C640", "outside the EUDC ranges"},
      {"FA4", "four hexadecimal digits"},
      {"FA40F", "four hexadecimal digits"},
      {"FA4X", "four hexadecimal digits"},
      {"", "four hexadecimal digits"},
      {"0x8E", "four hexadecimal digits"},
  };
  for (const auto& c : cases) {
    const Result r = Run({"code", c.arg});
    EXPECT_EQ(r.status, 1) << c.arg;
    EXPECT_EQ(r.out, "") << c.arg;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("eudctool: ", 0), 0u) << r.err;
  }
}

// The listing is checked against the code space itself: every EUDC code once,
// ascending, each PUA code point once, and every cell leading back to its code.
TEST_F(EudcToolTest, CodesListsEveryEudcCodeOnce) {
  const Result r = Run({"codes"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 6217u);
  EXPECT_EQ(lines.front(), "8140\tEEB8\t2\t0\t0");
  EXPECT_EQ(lines.back(), "FEFE\tE310\t0\t49\t14");

  std::set<unsigned> puas;
  unsigned previous = 0;
  for (const auto& line : lines) {
    const auto f = Fields(line);
    ASSERT_EQ(f.size(), 5u) << line;
    ASSERT_EQ(f[0].size(), 4u) << line;
    ASSERT_EQ(f[1].size(), 4u) << line;
    const unsigned code = std::stoul(f[0], nullptr, 16);
    const unsigned pua = std::stoul(f[1], nullptr, 16);
    EXPECT_EQ(fontstore::FormatCodeHex(static_cast<fontstore::Code>(code)), f[0]);
    EXPECT_EQ(fontstore::FormatCodeHex(static_cast<fontstore::Code>(pua)), f[1]);
    EXPECT_GT(code, previous) << line;
    previous = code;
    EXPECT_TRUE(fontstore::IsEudcCode(static_cast<fontstore::Code>(code))) << line;
    EXPECT_TRUE(puas.insert(pua).second) << line;
    const int range = std::stoi(f[2]);
    const int row = std::stoi(f[3]);
    const int column = std::stoi(f[4]);
    ASSERT_GE(range, 0);
    ASSERT_LT(range, 4);
    EXPECT_EQ(fontstore::CodeOfGridRow(row, range) + column, code) << line;
  }
  EXPECT_EQ(*puas.begin(), 0xE000u);
  EXPECT_EQ(*puas.rbegin(), 0xF848u);
}

TEST_F(EudcToolTest, HelpForTheToolAndEachCommand) {
  const Result tool = Run({"--help"});
  EXPECT_EQ(tool.status, 0);
  EXPECT_EQ(tool.out, Run({"help"}).out);
  for (const char* name : {"code", "codes"}) {
    EXPECT_NE(tool.out.find(std::string("\n  ") + name + " "), std::string::npos) << name;
    const Result help = Run({"help", name});
    EXPECT_EQ(help.status, 0) << name;
    EXPECT_EQ(help.out.rfind(std::string("usage: eudctool ") + name, 0), 0u) << help.out;
    EXPECT_EQ(Run({name, "--help"}).out, help.out) << name;
    EXPECT_EQ(Run({name, "-h"}).out, help.out) << name;
  }
}

TEST_F(EudcToolTest, BadUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"nosuch"},
      {"--nosuch"},
      {"help", "nosuch"},
      {"help", "code", "codes"},
      {"code"},
      {"code", "FA40", "FA41"},
      {"code", "-x"},
      {"codes", "FA40"},
      {"--help", "code"},
  };
  for (const auto& args : cases) {
    const Result r = Run(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_EQ(r.status, 2) << joined;
    EXPECT_EQ(r.out, "") << joined;
    EXPECT_EQ(r.err.rfind("eudctool: ", 0), 0u) << joined << r.err;
  }
}

TEST_F(EudcToolTest, AnOutputThatCannotBeWrittenIsAnError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const Result r = Run({"codes"}, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

}  // namespace
