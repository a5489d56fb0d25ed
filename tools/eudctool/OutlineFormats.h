// The outline forms of the tool: JSON in working units (read and written),
// SVG and a plain listing (written).
//
// JSON: {"code": "FA40", "unitsPerEm": 1024, "emScale": 1,
//        "contours": [[[x, y, on], ...], ...]}
// x and y are working units as exact decimals of the 16.16 values (whole
// numbers as integers), on is 1 for a node and 0 for a control point. Only
// "contours" is required when reading; "unitsPerEm" and "emScale", when
// given, must be those of the file the outline goes into.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "outline/EmGeometry.h"
#include "outline/GlyphOutline.h"

namespace eudctool {

// The exact decimal of a 16.16 value: "12", "-0.5", "3.0000152587890625".
std::string FixedText(outline::Fixed value);

std::string OutlineToJson(std::uint16_t code, const outline::EmGeometry& geometry,
                          const outline::GlyphOutline& glyph);
// A drawing of the glyph on its canvas, with the em box framed.
std::string OutlineToSvg(const outline::EmGeometry& geometry, const outline::GlyphOutline& glyph);
// One line per point: x, y and "on" or "off", contour by contour.
std::string OutlineToText(std::uint16_t code, std::uint16_t glyphId, const outline::EmGeometry& geometry,
                          const outline::GlyphOutline& glyph);

struct ParsedOutline {
  bool ok = false;
  outline::GlyphOutline glyph;  // with point 0 of every contour a node and bounds computed
  std::string error;
};

ParsedOutline ParseOutlineJson(std::string_view text, const outline::EmGeometry& geometry);

}  // namespace eudctool
