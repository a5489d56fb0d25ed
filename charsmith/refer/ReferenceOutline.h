// The outline a reference window shows: a character of an installed font,
// taken at one working em and shifted so that the font's em square lines up
// with the EUDC file's em box, as contours of the editor's outline model.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "outline/EmGeometry.h"
#include "outline/GlyphOutline.h"
#include "platform/core/GlyphOutlines.h"

namespace charsmith {

// The font of a reference window; windows showing the same code in equal
// fonts are the same window.
struct ReferenceFont {
  std::string faceName;
  std::int32_t weight = 400;
  bool italic = false;
  std::uint8_t charSet = 136;
  bool operator==(const ReferenceFont&) const = default;
};

// Whole working units added to every y: the em box top less the top of the
// font's em square above the baseline (ascent - internal leading).
std::int32_t ReferenceShift(const core::TextMetrics& metrics, const outline::EmGeometry& em);

// The contours of native outline records: each polygon's start as node 0,
// line points as nodes, spline points as control points but the last. y
// moves up by shift. Polygons without records are left out, as are contours
// too long for the model; a last node repeating node 0 (the closing spline
// of the records ends there) is dropped, the contour closing onto it anyway.
outline::ContourList ContoursFromNativeOutline(std::span<const core::OutlinePolygon> polygons,
                                               std::int32_t shift);

// Fills target with the code's outline in the font, one working em high.
// False, leaving target as it was, when the font cannot be had; a code the
// font cannot outline gives an empty glyph and true.
bool LoadReferenceOutline(outline::GlyphOutline& target, std::uint16_t code, const ReferenceFont& font,
                          const outline::EmGeometry& em);

// The character a reference code stands for, as UTF-8: empty for the codes
// 0x80-0x813F (lead bytes alone) and for codes code page 950 leaves out.
std::string ReferenceCharacterText(std::uint16_t code);

// "<prefix><face> - <character>(<code>)", the title of a reference window;
// prefix is the window's title string ("參考 - ").
std::string ReferenceWindowTitle(const std::string& prefix, const std::string& faceName, std::uint16_t code);

}  // namespace charsmith
