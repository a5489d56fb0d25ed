/*
 * Converts an editor glyph's contours into the matcher's shape outline point by point, keeping
 * each point's on-curve flag; a glyph without contours gives an empty outline.
 */
#include "shapematch/GlyphShape.h"

namespace shapematch {

ShapeOutline ShapeOfGlyph(const outline::GlyphOutline& glyph) {
  ShapeOutline shape;
  const outline::ContourList* contours = glyph.Glyph();
  if (!contours) return shape;
  for (const auto& contour : *contours) {
    if (!contour) continue;
    ShapeContour points;
    for (const outline::OutlinePoint& p : contour->points) {
      // The division only rescales uniformly, and drawing fits the ink box to the square, so the
      // factor does not change the picture.
      points.push_back({p.x / 65536.0, p.y / 65536.0, p.IsOnCurve()});
    }
    shape.push_back(std::move(points));
  }
  return shape;
}

}  // namespace shapematch
