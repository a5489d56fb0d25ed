/*
 * Turns glyph outlines of installed fonts into the editor's contour model and builds the text and
 * title of a reference window. LoadReferenceOutline fetches the native glyph one working em high,
 * with EUDC codes taken at their private-use points. ReferenceShift computes how far to move y,
 * and ContoursFromNativeOutline turns each polygon into a contour through ContourOf and Point.
 * Each point keeps its x and gets y plus the shift, so the font's em square lands on the EUDC
 * file's em box.
 */
#include "charsmith/refer/ReferenceOutline.h"

#include <memory>
#include <utility>

#include "fontstore/EudcCodeSpace.h"
#include "outline/Fixed.h"
#include "platform/core/Utf8.h"

namespace charsmith {
namespace {

outline::OutlinePoint Point(const core::FixedVector& v, bool onCurve, outline::Fixed shift) {
  return {static_cast<std::int16_t>(onCurve ? 1 : 0), v.x, outline::WrapAdd(v.y, shift)};
}

std::unique_ptr<outline::Contour> ContourOf(const core::OutlinePolygon& polygon, outline::Fixed shift) {
  auto contour = std::make_unique<outline::Contour>();
  auto& points = contour->points;
  points.push_back(Point(polygon.start, true, shift));
  for (const core::CurveRecord& record : polygon.curves) {
    const std::size_t n = record.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      // Every point of a line record is a node, but in a spline record only the last point is; the
      // points before it are control points.
      const bool onCurve = record.type == core::CurveType::Line || i + 1 == n;
      points.push_back(Point(record.points[i], onCurve, shift));
    }
    // Checked after each record, so a runaway polygon stops early. The extra one allows for a
    // closing node that repeats node 0 and is dropped below.
    if (points.size() > outline::kMaxContourPoints + 1) return nullptr;
  }
  const outline::OutlinePoint& first = points.front();
  const outline::OutlinePoint& last = points.back();
  // Example: start (0,0), line to (20,0), spline (10,15) then (0,0). The final on-curve (0,0)
  // matches node 0 and is removed, leaving three points. A contour of two points keeps both.
  if (points.size() > 2 && last.IsOnCurve() && last.x == first.x && last.y == first.y) points.pop_back();
  if (points.size() > outline::kMaxContourPoints) return nullptr;
  // Fills in the contour's bounds from its final points, after the drop, so a removed duplicate
  // never counts.
  outline::ContourBounds(*contour);
  return contour;
}

// User-defined codes reach fonts at their private-use code points.
char32_t EudcToPua(std::uint16_t code) { return fontstore::Big5ToPua(code); }

}  // namespace

std::int32_t ReferenceShift(const core::TextMetrics& metrics, const outline::EmGeometry& em) {
  // Example: em box top 1802, ascent 2048, internal leading 512 gives 1802 - 2048 + 512 = 266.
  return em.emBox.top - metrics.ascent + metrics.internalLeading;
}

outline::ContourList ContoursFromNativeOutline(std::span<const core::OutlinePolygon> polygons,
                                               std::int32_t shift) {
  outline::ContourList contours;
  // Converted to Fixed once and reused for every point of every polygon.
  const outline::Fixed fixedShift = outline::ToFixed(shift);
  for (const core::OutlinePolygon& polygon : polygons) {
    if (polygon.curves.empty()) continue;
    // Contours past the model's limit are dropped. A polygon refused by ContourOf adds nothing and
    // does not count toward that limit.
    if (contours.size() == outline::kMaxContours) break;
    if (auto contour = ContourOf(polygon, fixedShift)) contours.push_back(std::move(contour));
  }
  return contours;
}

bool LoadReferenceOutline(outline::GlyphOutline& target, std::uint16_t code, const ReferenceFont& font,
                          const outline::EmGeometry& em) {
  auto glyph =
      core::LoadNativeGlyph({font.faceName, font.weight, font.italic}, code, em.workingEm, EudcToPua);
  // Returns before touching target, so the caller's outline stays as it was.
  if (!glyph) return false;
  const std::int32_t shift = ReferenceShift(glyph->metrics, em);
  target.AttachOutline(ContoursFromNativeOutline(glyph->polygons, shift));
  return true;
}

std::string ReferenceCharacterText(std::uint16_t code) {
  std::optional<char32_t> character;
  // Codes below 0x80 are their own character. Codes from 0x80 to 0x813F get none and give empty
  // text, as do characters below 0x20.
  if (code < 0x80) {
    character = code;
  } else if (code >= 0x8140) {
    character = core::ReferenceCodeToUnicode(code, EudcToPua);
  }
  std::string text;
  if (character && *character >= 0x20) core::AppendUtf8(text, *character);
  return text;
}

std::string ReferenceWindowTitle(const std::string& prefix, const std::string& faceName, std::uint16_t code) {
  return prefix + faceName + " - " + ReferenceCharacterText(code) + "(" + fontstore::FormatCodeHex(code) +
         ")";
}

}  // namespace charsmith
