// What the text formats share: numbers written as C's "%f" writes them in
// the "C" locale, whatever locale the program runs in, and lines ending in
// CR LF.
#pragma once

#include <string>
#include <string_view>

namespace shapeout {

// Fixed-point notation with six decimals: 26.666668, -0.500000.
std::string FormatFixed(double value);

// Appends text and CR LF.
inline void AppendLine(std::string& out, std::string_view text) {
  out.append(text);
  out.append("\r\n");
}

}  // namespace shapeout
