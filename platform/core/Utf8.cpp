/*
 * Strict UTF-8 handling used by the registry text code. DecodeUtf8 reads one character or reports
 * that none starts at the position. InvalidUtf8Length measures how many bytes one broken sequence
 * spans, and AppendUtf8 encodes one code point. IsValidUtf8 checks a whole string by calling
 * DecodeUtf8 repeatedly. None of the functions keeps state.
 */
#include "platform/core/Utf8.h"

namespace core {

Utf8Char DecodeUtf8(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return {};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char b0 = byte(0);
  // An ASCII byte is a one-byte character.
  if (b0 < 0x80) return {b0, 1};
  std::size_t length;
  char32_t cp;
  char32_t minimum;
  // C0 and C1 are not leads because they could only start overlong two-byte forms; leads above F4
  // would exceed U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1F;
    minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
    minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
    minimum = 0x10000;
  } else
    return {};
  // A sequence cut off by the end of the text counts as invalid.
  if (text.size() - pos < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char b = byte(i);
    if ((b & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // minimum rejects overlong forms, for example E0 80 80, whose cp 0 is below 0x800.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, length};
}

std::size_t InvalidUtf8Length(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  std::size_t length;
  if (b0 >= 0xC2 && b0 <= 0xDF)
    length = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF)
    length = 3;
  else if (b0 >= 0xF0 && b0 <= 0xF4)
    length = 4;
  else
    return 1;
  // The second byte's range depends on the lead byte (no overlongs, no
  // surrogates, nothing above U+10FFFF); later bytes are 80-BF.
  unsigned char low = 0x80, high = 0xBF;
  // Only the second byte is narrowed. ED A0 80, which would be a surrogate, stops at n = 1, while
  // E2 82 followed by 'A' gives 2.
  if (b0 == 0xE0)
    low = 0xA0;
  else if (b0 == 0xED)
    high = 0x9F;
  else if (b0 == 0xF0)
    low = 0x90;
  else if (b0 == 0xF4)
    high = 0x8F;
  std::size_t n = 1;
  while (n < length && pos + n < text.size()) {
    const unsigned char b = byte(pos + n);
    if (b < low || b > high) break;
    low = 0x80;
    high = 0xBF;
    ++n;
  }
  return n;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Replaced before encoding so that invalid input still yields well-formed output.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Empty text is valid.
bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t n = DecodeUtf8(text, pos).length;
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

}  // namespace core
