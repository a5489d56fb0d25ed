#include "shapeout/DrawingText.h"

#include <charconv>
#include <cmath>

namespace shapeout {

std::string FormatFixed(double value) {
  if (!std::isfinite(value)) value = 0;
  // The common case in integer arithmetic; values whose scaled fraction is
  // near one half, where the scaling's own rounding could tip the result,
  // take the exact conversion below.
  const double scaled = value * 1e6;
  if (std::fabs(scaled) < 1e15) {
    const double whole = std::floor(std::fabs(scaled));
    const double fraction = std::fabs(scaled) - whole;
    if (std::fabs(fraction - 0.5) > 1e-3) {
      long long micro = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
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
      return std::string(p, end);
    }
  }
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

}  // namespace shapeout
