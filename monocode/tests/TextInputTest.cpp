#include <gtest/gtest.h>

#include "monocode/TextInput.h"

namespace {

using monocode::AppendTextFile;
using monocode::kMaxTextCharacters;
using monocode::TextEncoding;

TEST(TextInput, FilesAreReadAsUtf8OrElseAsBig5) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {"utf-8", "一二 abc", "一二 abc", TextEncoding::Utf8},
      {"utf-8 with a byte-order mark", "\xEF\xBB\xBF一", "一", TextEncoding::Utf8},
      {"big5", "\xA4\x40\xA4\x47 abc", "一二 abc", TextEncoding::Big5},
      {"big5 EUDC code", "\xFA\x40", "\xEE\x80\x80", TextEncoding::Big5},  // U+E000
      {"ascii", "abc", "abc", TextEncoding::Utf8},
      {"tabs", "a\tb", "a        b", TextEncoding::Utf8},
  };
  for (const Case& c : cases) {
    const auto loaded = AppendTextFile("", c.bytes);
    EXPECT_EQ(loaded.text, c.text) << c.name;
    EXPECT_EQ(loaded.encoding, c.encoding) << c.name;
    EXPECT_FALSE(loaded.truncated) << c.name;
  }
}

TEST(TextInput, ReadingStopsAtTheLimitCountingTheTextAlreadyThere) {
  const std::string existing(kMaxTextCharacters - 3, 'x');
  const auto loaded = AppendTextFile(existing, "一二三四五");
  EXPECT_TRUE(loaded.truncated);
  EXPECT_EQ(loaded.text, existing + "一二三");
  EXPECT_EQ(monocode::CharacterCount(loaded.text), kMaxTextCharacters);

  const auto exact = AppendTextFile(existing, "一二三");
  EXPECT_FALSE(exact.truncated);
  const auto tab = AppendTextFile(existing, "\t");
  EXPECT_TRUE(tab.truncated);
  EXPECT_EQ(tab.text, existing + "   ");
}

TEST(TextInput, TheRunGetsBig5WithCrLfAndHearsOfCharactersWithoutACode) {
  const auto run = monocode::ToRunText("一a\nb\r\nc\r😀é😀");
  EXPECT_EQ(run.big5,
            "\xA4\x40"
            "a\r\nb\r\nc\r\n");
  EXPECT_EQ(run.unconvertible, (std::vector<char32_t>{U'😀', U'é'}));
  // A user-defined character reaches the run as its Big5 code.
  EXPECT_EQ(monocode::ToRunText("\xEE\x80\x80").big5, "\xFA\x40");
  EXPECT_EQ(monocode::ToPlainText("a\r\nb!"), "a\nb!");
}

TEST(TextInput, NamesAreCutInBig5BytesWithoutSplittingACharacter) {
  std::vector<char32_t> unconvertible;
  EXPECT_EQ(monocode::CutName("ABCDEFG", 5, &unconvertible), "ABCDE");
  EXPECT_EQ(monocode::CutName("AB一二", 5, &unconvertible), "AB一");
  EXPECT_EQ(monocode::CutName("一二三", 5, &unconvertible), "一二");
  EXPECT_TRUE(unconvertible.empty());
  EXPECT_EQ(monocode::CutName("A😀B", 5, &unconvertible), "AB");
  EXPECT_EQ(unconvertible, std::vector<char32_t>{U'😀'});
}

}  // namespace
