#include "platform/core/CodePage950.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Utf8.h"

namespace {

using namespace std::string_literals;

// A stand-in for the suite's EUDC table: the first code of each range and
// the last code.
char32_t TestEudcToPua(std::uint16_t code) {
  switch (code) {
    case 0xFA40: return 0xE000;
    case 0x8E40: return 0xE311;
    case 0x8140: return 0xEEB8;
    case 0xC6A1: return 0xF6B1;
    case 0xC8FE: return 0xF848;
    default: return 0;
  }
}

std::uint16_t TestPuaToEudc(char32_t cp) {
  switch (cp) {
    case 0xE000: return 0xFA40;
    case 0xE311: return 0x8E40;
    case 0xEEB8: return 0x8140;
    default: return 0;
  }
}

TEST(CodePage950Test, ConverterExists) { ASSERT_TRUE(core::IsCp950Available()); }

TEST(CodePage950Test, LeadAndTrailBytes) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(core::IsBig5LeadByte(static_cast<std::uint8_t>(b)), b >= 0x81 && b <= 0xFE) << b;
    EXPECT_EQ(core::IsBig5TrailByte(static_cast<std::uint8_t>(b)),
              (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE))
        << b;
  }
}

TEST(CodePage950Test, SteppingThroughCharacters) {
  struct Case {
    std::string text;
    std::vector<std::size_t> stops;  // offsets reached from 0
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"ab", {1, 2}},
      {"\xA4\x40\x41", {2, 3}},            // 一 then 'A'
      {"\xA4\x41", {2}},                   // an ASCII letter can be a trail byte
      {"\xA4\x30", {1, 2}},                // lead byte with no trail byte after it
      {"\xA4", {1}},                       // lead byte at the very end
      {"\xA4\xA4\xA4", {2, 3}},            // lead, lead-as-trail, lone lead
      {"\x80\xFF\xFE\xFE", {1, 2, 4}},     // 0x80 and 0xFF stand alone
      {"\xA4\x7F\xA4\xA0", {1, 2, 3, 4}},  // 0x7F and 0xA0 are no trail bytes
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> stops;
    for (std::size_t pos = 0; pos < c.text.size();) {
      pos = core::NextBig5Char(c.text, pos);
      stops.push_back(pos);
    }
    EXPECT_EQ(stops, c.stops);
    EXPECT_EQ(core::NextBig5Char(c.text, c.text.size()), c.text.size());
    EXPECT_EQ(core::NextBig5Char(c.text, c.text.size() + 5), c.text.size());
  }
}

TEST(CodePage950Test, ConversionTable) {
  struct Case {
    std::string big5;
    std::string utf8;
    std::size_t replaced;
  };
  const std::vector<Case> cases = {
      {"plain ASCII\n", "plain ASCII\n", 0},
      {"\xA4\x40\xA4\x41", "一乙", 0},
      {"\xA1\x40", "\u3000", 0},  // ideographic space
      {"\xA3\xE1", "€", 0},       // the euro sign of code page 950
      {"\xF9\xFE", "\u2593", 0},  // an ETEN extension
      {"\x80", "\u0080", 0},      // glibc passes 0x80 through
      {"\xFF", "\uFFFD", 1},
      {"a\xA4", "a\uFFFD", 1},  // cut off after a lead byte
      {"\xA4\x30\xA4\x40", "\uFFFD0一", 1},
      {"\xA3\xC0", "\uFFFD", 1},                // a pair with no character
      {"\xFA\x40", "\uFFFD", 1},                // user-defined: glibc knows none of FA40-FEFE ...
      {"\x8E\x40\x81\x40", "\uFFFD\uFFFD", 2},  // ... nor 8E40-A0FE, 8140-8DFE
      {"\xC6\xA1\xC8\xFE", "\uF6B1\uF848", 0},  // but C6A1-C8FE it maps as the suite does
      {"\0x\0"s, "\0x\0"s, 0},
  };
  for (const Case& c : cases) {
    std::size_t replaced = 99;
    EXPECT_EQ(core::Big5ToUtf8(c.big5, {}, &replaced), c.utf8);
    EXPECT_EQ(replaced, c.replaced);
  }
}

TEST(CodePage950Test, EudcCodesGoThroughTheHook) {
  std::size_t replaced = 99;
  EXPECT_EQ(core::Big5ToUtf8("A\xFA\x40\xA4\x40\x8E\x40\x81\x40\xC8\xFE\xFE\xFE", TestEudcToPua, &replaced),
            "A\uE000一\uE311\uEEB8\uF848\uFFFD");
  EXPECT_EQ(replaced, 1u);

  EXPECT_EQ(core::Utf8ToBig5("\uE000一\uE311\uEEB8\uF6B1", TestPuaToEudc, &replaced),
            "\xFA\x40\xA4\x40\x8E\x40\x81\x40\xC6\xA1");
  EXPECT_EQ(replaced, 0u);
  // Without the hook glibc knows only C6A1-C8FE of the user-defined codes.
  EXPECT_EQ(core::Utf8ToBig5("\uE000\uF6B1", {}, &replaced), "?\xC6\xA1");
  EXPECT_EQ(replaced, 1u);
}

TEST(CodePage950Test, ToBig5ReplacesWhatItCannotSay) {
  struct Case {
    std::string utf8;
    std::string big5;
    std::size_t replaced;
  };
  const std::vector<Case> cases = {
      {"中文 text", "\xA4\xA4\xA4\xE5 text", 0},
      {"€", "\xA3\xE1", 0},
      {"😀x", "?x", 1},        // outside code page 950
      {"\xC3\x28", "?(", 1},  // invalid UTF-8
      {"\xE4\xB8", "?", 1},   // truncated: one broken character
      {"\xE4\xB8x", "?x", 1},
      {"\xF0\x9F\x98", "?", 1},
      {"\xED\xA0\x80", "???", 3},  // a surrogate, byte by byte
      {"\xC0\xAF", "??", 2},       // overlong
      {"ü", "?", 1},
  };
  for (const Case& c : cases) {
    std::size_t replaced = 99;
    EXPECT_EQ(core::Utf8ToBig5(c.utf8, {}, &replaced), c.big5) << c.utf8;
    EXPECT_EQ(replaced, c.replaced) << c.utf8;
  }
}

// Every Big5 character glibc knows comes back to a code of the same
// character (code page 950 has a few duplicates, such as A1C3/A1C5).
TEST(CodePage950Test, EveryMappedCodeRoundTrips) {
  int mapped = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (!core::IsBig5TrailByte(static_cast<std::uint8_t>(trail))) continue;
      const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      const char32_t cp = core::Big5CodeToUnicode(code);
      if (cp == 0) continue;
      ++mapped;
      const std::uint16_t back = core::UnicodeToBig5Code(cp);
      ASSERT_NE(back, 0) << std::hex << code;
      EXPECT_EQ(core::Big5CodeToUnicode(back), cp) << std::hex << code;
      // The string functions agree with the single-character ones.
      EXPECT_EQ(core::Utf8ToBig5(core::Big5ToUtf8(core::Big5CodeBytes(code))), core::Big5CodeBytes(back));
    }
  }
  EXPECT_GT(mapped, 13000);
}

TEST(CodePage950Test, SingleCharacters) {
  EXPECT_EQ(core::Big5CodeToUnicode(0xA440), U'一');
  EXPECT_EQ(core::Big5CodeToUnicode('A'), U'A');
  EXPECT_EQ(core::Big5CodeToUnicode(0x00A4), 0u);  // a lone lead byte
  EXPECT_EQ(core::Big5CodeToUnicode(0xA430), 0u);  // invalid trail byte
  EXPECT_EQ(core::Big5CodeToUnicode(0xFA40), 0u);
  EXPECT_EQ(core::UnicodeToBig5Code(U'一'), 0xA440);
  EXPECT_EQ(core::UnicodeToBig5Code(U'A'), 'A');
  EXPECT_EQ(core::UnicodeToBig5Code(0xD800), 0);
  EXPECT_EQ(core::UnicodeToBig5Code(0x110000), 0);
  EXPECT_EQ(core::UnicodeToBig5Code(0x1F600), 0);
  EXPECT_EQ(core::Big5CodeBytes(0xA440), "\xA4\x40");
  EXPECT_EQ(core::Big5CodeBytes(0x41), "A");
}

// Arbitrary bytes never break either direction, the UTF-8 made from them is
// valid, and only the replacement characters in it fail to go back.
TEST(CodePage950Test, ArbitraryBytesConvertWithoutFault) {
  std::uint32_t state = 12345;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const int length = round % 40;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      bytes += static_cast<char>(state >> 16);
    }
    std::size_t replaced = 0;
    const std::string utf8 = core::Big5ToUtf8(bytes, TestEudcToPua, &replaced);
    ASSERT_TRUE(core::IsValidUtf8(utf8));
    std::size_t back = 0;
    core::Utf8ToBig5(utf8, TestPuaToEudc, &back);
    EXPECT_EQ(back, replaced);

    core::Utf8ToBig5(bytes, TestPuaToEudc, &replaced);
    EXPECT_LE(replaced, bytes.size());
  }
}

}  // namespace
