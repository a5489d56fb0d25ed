#include "shapeout/DrawingText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace shapeout {

char* FormatFixedTo(char* out, double value) {
  if (!std::isfinite(value)) value = 0;
  // The common case in integer arithmetic; values whose scaled fraction is
  // near one half, where the scaling's own rounding could tip the result,
  // take the exact conversion below.
  const double scaled = value * 1e6;
  if (std::fabs(scaled) < 1e15) {
    const double whole = std::floor(std::fabs(scaled));
    const double fraction = std::fabs(scaled) - whole;
    if (std::fabs(fraction - 0.5) > 1e-3) {
      unsigned long long micro = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
      // Digits from the last backwards into a scratch of their own, then
      // copied out in one piece.
      char digits[32];
      char* end = digits + sizeof digits;
      char* p = end;
      for (int i = 0; i < 6; ++i, micro /= 10) *--p = static_cast<char>('0' + micro % 10);
      *--p = '.';
      do {
        *--p = static_cast<char>('0' + micro % 10);
        micro /= 10;
      } while (micro != 0);
      if (std::signbit(value)) *--p = '-';
      const std::size_t length = static_cast<std::size_t>(end - p);
      std::memcpy(out, p, length);
      return out + length;
    }
  }
  return std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, 6).ptr;
}

std::string FormatFixed(double value) {
  char buffer[kMaxFixedChars];
  return std::string(buffer, FormatFixedTo(buffer, value));
}

}  // namespace shapeout
