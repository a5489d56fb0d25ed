/*
 * Converts between Big5 (code page 950) bytes and UTF-8 through one iconv descriptor per direction
 * and thread. Each conversion walks its input once, collecting characters for iconv into a pending
 * run. ASCII and hook-mapped EUDC characters are written directly, after the run before them has
 * been flushed. When iconv stops inside a run, flush writes a replacement and resumes after the
 * offending character. The single-character helpers go through the string conversions and reject
 * any result that needed a replacement.
 */
#include "platform/core/CodePage950.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/Utf8.h"

namespace core {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
 public:
  // iconv_open reports failure as (iconv_t)-1, which Valid tests; a failed converter is kept, and
  // every Convert on it then consumes nothing.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  // Copying would let two objects close the same descriptor.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts in until its end or its first character that cannot be
  // converted, appending to out. Returns the bytes of in consumed.
  std::size_t Convert(std::string_view in, std::string& out) {
    if (!Valid()) return 0;
    // The all-null call resets the descriptor's shift state, so a conversion that stopped earlier
    // leaves nothing behind.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());  // iconv does not write through it
    std::size_t inLeft = in.size();
    char buffer[4096];
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      // E2BIG only means the buffer filled, so its contents are appended and the loop goes on; any
      // other error stops with inPtr on the offending bytes.
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    // For a 10-byte input stopped at offset 6, inLeft is 4 and 6 is returned.
    return in.size() - inLeft;
  }

 private:
  iconv_t cd_;
};

Converter& Big5ToUtf8Converter() {
  thread_local Converter converter("UTF-8", "CP950");
  return converter;
}

Converter& Utf8ToBig5Converter() {
  thread_local Converter converter("CP950", "UTF-8");
  return converter;
}

// A null counter means the caller does not want the count.
void Count(std::size_t* replaced) {
  if (replaced) ++*replaced;
}

}  // namespace

std::size_t NextBig5Char(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // A lead byte at the end, or before a byte outside the trail ranges, is a character of one byte,
  // so the byte after it is not swallowed: 0x81 followed by 0x30 advances by one.
  if (IsBig5LeadByte(byte(pos)) && pos + 1 < text.size() && IsBig5TrailByte(byte(pos + 1))) return pos + 2;
  return pos + 1;
}

std::string Big5ToUtf8(std::string_view big5, const EudcToUnicodeHook& eudc, std::size_t* replaced) {
  if (replaced) *replaced = 0;
  Converter& converter = Big5ToUtf8Converter();
  std::string out;
  // Reserves one and a half times the input, the growth when two-byte characters become three-byte
  // UTF-8; more is allocated as needed.
  out.reserve(big5.size() + big5.size() / 2);

  // Characters for iconv are gathered into runs; a run that iconv stops in
  // goes on after the offending character, which becomes U+FFFD.
  std::size_t runStart = 0;
  // Converts big5[runStart, runEnd) and writes U+FFFD for each character iconv stops at, then
  // resumes after it, so a bad character costs only itself.
  const auto flush = [&](std::size_t runEnd) {
    while (runStart < runEnd) {
      runStart += converter.Convert(big5.substr(runStart, runEnd - runStart), out);
      if (runStart >= runEnd) break;
      AppendUtf8(out, kReplacement);
      Count(replaced);
      // Clamping keeps runStart from passing runEnd.
      runStart = std::min(NextBig5Char(big5, runStart), runEnd);
    }
  };

  for (std::size_t pos = 0; pos < big5.size();) {
    const std::size_t next = NextBig5Char(big5, pos);
    const auto lead = static_cast<std::uint8_t>(big5[pos]);
    // Bytes below 0x80 are copied directly once the pending run is flushed, which keeps the output
    // in order; 0x80 itself stays in the run for iconv.
    if (lead < 0x80) {
      flush(pos);
      out += static_cast<char>(lead);
      runStart = next;
    } else if (next - pos == 2 && eudc) {
      // Lead byte high: lead 0xC6 and trail 0xA1 give 0xC6A1.
      const auto code = static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(big5[pos + 1]));
      if (const char32_t cp = eudc(code)) {
        flush(pos);
        AppendUtf8(out, cp);
        runStart = next;
      }
    }
    // The run is always [runStart, pos), so advancing pos alone adds the character to it.
    pos = next;
  }
  // Flushes whatever run remains at the end.
  flush(big5.size());
  return out;
}

std::string Utf8ToBig5(std::string_view utf8, const UnicodeToEudcHook& eudc, std::size_t* replaced) {
  if (replaced) *replaced = 0;
  Converter& converter = Utf8ToBig5Converter();
  std::string out;
  out.reserve(utf8.size());

  // Runs hold only valid UTF-8, so iconv stops only at a character that
  // code page 950 lacks.
  std::size_t runStart = 0;
  const auto flush = [&](std::size_t runEnd) {
    while (runStart < runEnd) {
      runStart += converter.Convert(utf8.substr(runStart, runEnd - runStart), out);
      if (runStart >= runEnd) break;
      out += '?';
      Count(replaced);
      // The max guarantees progress even when no character length is decoded at runStart.
      runStart += std::max<std::size_t>(1, DecodeUtf8(utf8, runStart).length);
      runStart = std::min(runStart, runEnd);
    }
  };

  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Char ch = DecodeUtf8(utf8, pos);
    if (ch.length == 0) {
      flush(pos);
      out += '?';
      Count(replaced);
      // Invalid bytes are skipped outside any run, so every run stays valid UTF-8 for iconv.
      pos += InvalidUtf8Length(utf8, pos);
      runStart = pos;
      continue;
    }
    const std::size_t next = pos + ch.length;
    if (ch.codePoint < 0x80) {
      flush(pos);
      out += static_cast<char>(ch.codePoint);
      runStart = next;
    } else if (eudc && ch.codePoint >= 0xE000 && ch.codePoint <= 0xF8FF) {
      if (const std::uint16_t code = eudc(ch.codePoint)) {
        flush(pos);
        out += Big5CodeBytes(code);
        runStart = next;
      }
    }
    pos = next;
  }
  flush(utf8.size());
  return out;
}

char32_t Big5CodeToUnicode(std::uint16_t code) {
  std::size_t replaced = 0;
  // No hook is passed, so only iconv's own mapping counts.
  const std::string text = Big5ToUtf8(Big5CodeBytes(code), {}, &replaced);
  if (replaced) return 0;
  const Utf8Char ch = DecodeUtf8(text, 0);
  // The output must decode to exactly one code point.
  return ch.length == text.size() ? ch.codePoint : 0;
}

std::uint16_t UnicodeToBig5Code(char32_t codePoint) {
  // 0, values past U+10FFFF and surrogates have no valid UTF-8 form to convert.
  if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  std::string utf8;
  AppendUtf8(utf8, codePoint);
  std::size_t replaced = 0;
  const std::string big5 = Utf8ToBig5(utf8, {}, &replaced);
  // The result must be one Big5 character: a single byte or a lead-trail pair.
  if (replaced || big5.empty() || big5.size() > 2 || NextBig5Char(big5, 0) != big5.size()) return 0;
  if (big5.size() == 1) return static_cast<std::uint8_t>(big5[0]);
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(big5[0]) << 8 |
                                    static_cast<std::uint8_t>(big5[1]));
}

std::string Big5CodeBytes(std::uint16_t code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  // The inverse of the packing used when reading: high byte first.
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Opens both descriptors for the calling thread if it has not used them yet.
bool IsCp950Available() { return Big5ToUtf8Converter().Valid() && Utf8ToBig5Converter().Valid(); }

}  // namespace core
