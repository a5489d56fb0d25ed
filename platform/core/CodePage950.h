// Code page 950 (Big5) text: the programs keep Big5 byte strings where they
// work on bytes and convert to UTF-8 at the edges (user interface, files the
// user reads). Conversion goes through glibc's iconv "CP950".
//
// A character is a lead byte (0x81-0xFE) followed by a trail byte (0x40-0x7E
// or 0xA1-0xFE), or else one byte. glibc converts 0x00-0x80 as single bytes
// and rejects 0xFF and a lead byte without a trail byte.
//
// glibc maps the user-defined codes C6A1-C8FE to U+F6B1-U+F848 and no other
// user-defined code (FA40-FEFE, 8E40-A0FE and 8140-8DFE are invalid to it),
// so the EUDC codes are left to the caller: pass a hook that maps a Big5 code
// to its Private Use Area code point (and one for the way back). A hook is
// asked first for every double-byte character and every character from
// U+E000 to U+F8FF; returning 0 hands the character to iconv.
//
// Nothing that cannot be converted stops a conversion: a Big5 character that
// is invalid or has no Unicode counterpart becomes U+FFFD, and a UTF-8
// character without a Big5 counterpart (or a byte that is not UTF-8) becomes
// '?'. The optional count says how many characters were replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace core {

constexpr bool IsBig5LeadByte(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool IsBig5TrailByte(std::uint8_t b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}

// The offset of the character after the one at pos: pos + 2 for a lead byte
// with a trail byte after it, else pos + 1; never beyond text.size().
std::size_t NextBig5Char(std::string_view text, std::size_t pos);

// A Big5 code (lead byte high) to its Unicode code point, 0 when none.
using EudcToUnicodeHook = std::function<char32_t(std::uint16_t code)>;
// A code point to its Big5 code, 0 when none.
using UnicodeToEudcHook = std::function<std::uint16_t(char32_t codePoint)>;

std::string Big5ToUtf8(std::string_view big5, const EudcToUnicodeHook& eudc = {},
                       std::size_t* replaced = nullptr);
std::string Utf8ToBig5(std::string_view utf8, const UnicodeToEudcHook& eudc = {},
                       std::size_t* replaced = nullptr);

// One character. A code below 0x100 is a single byte. 0 when it has no
// counterpart (the NUL character itself is not a useful answer either).
char32_t Big5CodeToUnicode(std::uint16_t code);
std::uint16_t UnicodeToBig5Code(char32_t codePoint);

// The two bytes (or one byte, for a code below 0x100) of a Big5 code.
std::string Big5CodeBytes(std::uint16_t code);

// Whether glibc has the CP950 converter; without it every non-ASCII
// character is replaced.
bool IsCp950Available();

}  // namespace core
