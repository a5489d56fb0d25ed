// What the text formats share: numbers written as C's "%f" writes them in
// the "C" locale, whatever locale the program runs in, and lines ending in
// CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shapeout {

// The most characters FormatFixedTo writes: the sign, the 309 digits of the
// largest double, the point and six decimals.
inline constexpr std::size_t kMaxFixedChars = 320;

// Fixed-point notation with six decimals: 26.666668, -0.500000. Writes at
// out (room for kMaxFixedChars) and returns the end.
char* FormatFixedTo(char* out, double value);
std::string FormatFixed(double value);

// Appends text and CR LF.
inline void AppendLine(std::string& out, std::string_view text) {
  out.append(text);
  out.append("\r\n");
}

}  // namespace shapeout
