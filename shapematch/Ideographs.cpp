/*
 * Decides which code points count as standard ideographs and converts code points to and from "U+"
 * text. A code point qualifies if it lies in one of the listed block ranges or is one of the
 * twelve listed compatibility code points. BlockName answers both checks, and IsStandardIdeograph
 * is just a non-empty test of its result.
 */
#include "shapematch/Ideographs.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace shapematch {

namespace {

// The ranges do not overlap, so the order of this list only decides the search order, never the
// result.
constexpr std::array<IdeographBlock, 10> kBlocks{{
    {"URO", 0x4E00, 0x9FFF},
    {"Ext A", 0x3400, 0x4DBF},
    {"Ext B", 0x20000, 0x2A6DF},
    {"Ext C", 0x2A700, 0x2B73F},
    {"Ext D", 0x2B740, 0x2B81F},
    {"Ext E", 0x2B820, 0x2CEAF},
    {"Ext F", 0x2CEB0, 0x2EBEF},
    {"Ext I", 0x2EBF0, 0x2EE5F},
    {"Ext G", 0x30000, 0x3134F},
    {"Ext H", 0x31350, 0x323AF},
}};

// The compatibility block's own unified ideographs (no decomposition).
constexpr std::array<char32_t, 12> kUnifiedInCompatibility{0xFA0E, 0xFA0F, 0xFA11, 0xFA13, 0xFA14, 0xFA1F,
                                                           0xFA21, 0xFA23, 0xFA24, 0xFA27, 0xFA28, 0xFA29};

}  // namespace

std::span<const IdeographBlock> IdeographBlocks() { return kBlocks; }

std::string_view BlockName(char32_t codePoint) {
  for (const auto& block : kBlocks) {
    if (codePoint >= block.first && codePoint <= block.last) return block.name;
  }
  if (std::find(kUnifiedInCompatibility.begin(), kUnifiedInCompatibility.end(), codePoint) !=
      kUnifiedInCompatibility.end()) {
    return "Compatibility";
  }
  return {};
}

bool IsStandardIdeograph(char32_t codePoint) { return !BlockName(codePoint).empty(); }

std::string FormatCodePoint(char32_t codePoint) {
  char text[16];
  // At least four digits: 0x3400 gives "U+3400", 0x20000 gives "U+20000"; sixteen bytes hold the
  // longest form.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

char32_t ParseCodePoint(std::string_view text) {
  // Six to eight characters leaves four to six hex digits after "U+"; "U+34" or "U+1234567" give
  // 0.
  if (text.size() < 6 || text.size() > 8 || (text[0] != 'U' && text[0] != 'u') || text[1] != '+') return 0;
  char32_t value = 0;
  for (char c : text.substr(2)) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return 0;
    }
    value = value * 16 + static_cast<char32_t>(digit);
  }
  // Six digits can reach 0xFFFFFF, so the range check still matters, e.g. "U+110000" gives 0.
  return value <= 0x10FFFF ? value : 0;
}

}  // namespace shapematch
