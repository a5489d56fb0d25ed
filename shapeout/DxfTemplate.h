// The fixed part of every DXF file: header, tables and blocks sections and
// the start of the entities, one template line per file line.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace shapeout {

inline constexpr std::size_t kDxfTemplateLineCount = 674;
// The drawing limits ($LIMMIN and $LIMMAX): lines [first, end) of the
// template, which the writer replaces by the text's own.
inline constexpr std::size_t kDxfLimitsFirst = 26;
inline constexpr std::size_t kDxfLimitsEnd = 38;

// Every line of the template in order (some are empty values).
std::span<const std::string_view> DxfTemplateLines();

}  // namespace shapeout
