// Strict UTF-8 decoding and encoding for the places in platform/core that
// have to tell text from arbitrary bytes (registry files, code page 950).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

struct Utf8Char {
  char32_t codePoint = 0;
  std::size_t length = 0;  // 0: no valid sequence starts here
};

// The character starting at text[pos]. Overlong forms, surrogates, values
// above U+10FFFF and truncated sequences are invalid (length 0).
Utf8Char DecodeUtf8(std::string_view text, std::size_t pos);

// For text[pos] where no valid character starts: how many bytes form one
// broken sequence (the Unicode "maximal subpart"), so that a truncated
// character counts as one error and not as one per byte. At least 1.
std::size_t InvalidUtf8Length(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of codePoint; surrogates and values above U+10FFFF
// become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

bool IsValidUtf8(std::string_view text);

}  // namespace core
