#include "shapeout/DrawingText.h"

#include <charconv>
#include <cmath>

namespace shapeout {

std::string FormatFixed(double value) {
  if (!std::isfinite(value)) value = 0;
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

}  // namespace shapeout
