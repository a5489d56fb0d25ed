// The standard ideographs a drawing can be matched to: the unified CJK
// ideographs of every Unicode block (the Unified Ideographs and Extensions
// A to I), and the twelve unified ideographs that sit in the compatibility
// block. The other compatibility ideographs are left out: each is a
// canonical equivalent of a unified one, and text normalisation turns it
// into that one, so it is no code to migrate a character to.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace shapematch {

struct IdeographBlock {
  std::string_view name;
  char32_t first = 0;
  char32_t last = 0;
};

std::span<const IdeographBlock> IdeographBlocks();

bool IsStandardIdeograph(char32_t codePoint);

// The block's name ("Ext B"); empty for a code point in none.
std::string_view BlockName(char32_t codePoint);

// "U+2A6D6": upper-case hexadecimal, at least four digits.
std::string FormatCodePoint(char32_t codePoint);

// Reads "U+2A6D6" (or "u+2a6d6"); 0 unless the whole text is such a code
// point within Unicode's range.
char32_t ParseCodePoint(std::string_view text);

}  // namespace shapematch
