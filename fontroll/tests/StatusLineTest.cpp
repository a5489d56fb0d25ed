// The list's lines: the code page 950 columns, what the user reads of them,
// and their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontroll/StatusLine.h"
#include "platform/core/CodePage950.h"
#include "platform/core/Utf8.h"

namespace fontroll {
namespace {

// How many half-width cells text takes in a font whose ideographs are two
// cells wide: one per ASCII character, two per other character.
std::size_t Cells(const std::string& utf8) {
  std::size_t cells = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    core::Utf8Char c = core::DecodeUtf8(utf8, at);
    EXPECT_NE(c.length, 0u) << "not UTF-8: " << utf8;
    if (c.length == 0) return cells;
    cells += c.codePoint < 0x80 ? 1 : 2;
    at += c.length;
  }
  return cells;
}

// The cells before the first occurrence of needle.
std::size_t CellsBefore(const std::string& text, const std::string& needle) {
  return Cells(text.substr(0, text.find(needle)));
}

struct LayoutCase {
  const char* what;
  const char* faceName;
  FontStatus status;
  const char* prefixHex;  // the 24 bytes in code page 950
  const char* shown;      // the prefix as the user reads it
};

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char b : bytes) hex += {digits[b >> 4], digits[b & 15]};
  return hex;
}

const LayoutCase kLayouts[] = {
    {"even ASCII name, padded", "AR PL UMing TW", FontStatus::Full,
     "415220504C20554D696E67205457"
     "A140"
     "A5FE"
     "A140A140A140",
     "AR PL UMing TW　全　　　"},
    {"odd name: the half space left over shows as a space", "AR PL UKai TW", FontStatus::Unavailable,
     "415220504C20554B616920545740"
     "A140"
     "B54C"
     "A140A140A140",
     "AR PL UKai TW 　無　　　"},
    {"eight double-byte characters fill the name column exactly", "文鼎ＰＬ細上海宋", FontStatus::CommonOnly,
     "A4E5B9A9A2DEA2DAB2D3A457AEFCA7BA"
     "B160"
     "A140A140A140",
     "文鼎ＰＬ細上海宋常　　　"},
    {"more than 16 bytes: the status covers bytes 16-17", "AR PL Mingti2L Big5", FontStatus::Full,
     "415220504C204D696E677469324C2042"
     "A5FE"
     "3540A140A140",
     "AR PL Mingti2L B全5 　　"},
    {"more than 24 bytes: cut after 24", "AR PL Extraordinarily Long", FontStatus::Unavailable,
     "415220504C2045787472616F7264696E"
     "B54C"
     "696C79204C6F",
     "AR PL Extraordin無ily Lo"},
    {"double-byte characters cut by the status show their other byte as a space", "AR PL X文鼎ＰＬ細上海",
     FontStatus::Full,
     "415220504C2058A4E5B9A9A2DEA2DAB2"
     "A5FE"
     "57AEFC40A140",
     "AR PL X文鼎ＰＬ 全 海 　"},
    {"a double-byte character cut at byte 24 shows its first byte as a space", "AR PL 0123456789ABCDEFG文",
     FontStatus::CommonOnly,
     "415220504C2030313233343536373839"
     "B160"
     "4344454647A4",
     "AR PL 0123456789常CDEFG "},
};

TEST(StatusLine, LaysOutTheColumnsAndShowsThemCellForCell) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.what);
    const StatusLine line{c.faceName, c.status, ""};
    const std::string prefix = LinePrefix(core::Utf8ToBig5(c.faceName), c.status);
    ASSERT_EQ(prefix.size(), kPathOffset);
    EXPECT_EQ(prefix.substr(kStatusOffset, 2), StatusCharacterBig5(c.status));
    EXPECT_EQ(Hex(prefix), c.prefixHex);
    EXPECT_EQ(DisplayText(line), c.shown);
    // Whatever the name, the status sits at cell 16 and the path at cell 24.
    const std::string shown = DisplayText(line);
    EXPECT_EQ(Cells(shown), kPathOffset);
    EXPECT_EQ(CellsBefore(shown, std::string(StatusCharacter(c.status))), kStatusOffset);
  }
}

TEST(StatusLine, PathFollowsAtByte24AndStaysValidUtf8) {
  const StatusLine line{"AR PL UMing TW", FontStatus::Full, "/usr/share/fonts/字型/uming.ttc"};
  EXPECT_EQ(LineBytes(line), LinePrefix("AR PL UMing TW", FontStatus::Full) + line.path);
  EXPECT_EQ(DisplayText(line), "AR PL UMing TW　全　　　/usr/share/fonts/字型/uming.ttc");

  const StatusLine broken{"AR PL UMing TW", FontStatus::Full, "/fonts/\xFF\xFEx.ttf"};
  const std::string shown = DisplayText(broken);
  EXPECT_TRUE(core::IsValidUtf8(shown));
  EXPECT_EQ(shown.substr(shown.find("/fonts/")), "/fonts/\uFFFD\uFFFDx.ttf");
}

TEST(StatusLine, StatusCharactersMatchCodePage950) {
  for (FontStatus status : {FontStatus::Full, FontStatus::CommonOnly, FontStatus::Unavailable})
    EXPECT_EQ(core::Big5ToUtf8(StatusCharacterBig5(status)), StatusCharacter(status));
  EXPECT_EQ(StatusCharacter(FontStatus::Full), "全");
  EXPECT_EQ(StatusCharacter(FontStatus::CommonOnly), "常");
  EXPECT_EQ(StatusCharacter(FontStatus::Unavailable), "無");
}

TEST(StatusLine, SortsByTheLineIgnoringLetterCase) {
  std::vector<StatusLine> lines = {
      {"AR PL zeta", FontStatus::Full, "/z.ttf"},        {"AR PL Beta", FontStatus::Unavailable, ""},
      {"AR PL alpha", FontStatus::Full, "/b.ttf"},       {"AR PL ALPHA", FontStatus::Full, "/a.ttf"},
      {"AR PL Alpha", FontStatus::CommonOnly, "/c.ttf"}, {"AR PL 文鼎", FontStatus::Full, "/d.ttf"},
  };
  SortLines(lines);
  std::vector<std::string> order;
  for (const StatusLine& line : lines) order.push_back(line.faceName + "|" + line.path);
  // Case-folded lines first: "AR PL ALPHA" equals "AR PL alpha" up to the
  // path; 全 (A5FE) sorts before 常 (B160); ASCII before double-byte text.
  const std::vector<std::string> expected = {
      "AR PL ALPHA|/a.ttf", "AR PL alpha|/b.ttf", "AR PL Alpha|/c.ttf",
      "AR PL Beta|",        "AR PL zeta|/z.ttf",  "AR PL 文鼎|/d.ttf",
  };
  EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace fontroll
