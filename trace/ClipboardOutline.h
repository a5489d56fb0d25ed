// Last stage of tracing: the traced path as glyph contours in working units,
// centred in the em box with its larger side 1000/1024 of the em, y upward,
// every cubic segment replaced by two quadratic ones; and as the clipboard
// block of those contours that the outline editor pastes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "outline/EmGeometry.h"
#include "outline/Fixed.h"
#include "outline/GlyphOutline.h"
#include "trace/TracedPath.h"

namespace trace {

// The largest clipboard block; subpaths that would not fit are left out.
inline constexpr std::size_t kClipboardBlockLimit = 65536;

// How image pixels map into working units for one path and one em.
struct PathPlacement {
  outline::Fixed scale = 0;  // working units per pixel
  std::int32_t imageCentreX = 0;  // in pixels
  std::int32_t imageCentreY = 0;
  std::int32_t unitsPerPixel = 1;  // the path's
  outline::Fixed glyphCentreX = 0;
  outline::Fixed glyphCentreY = 0;
};

// Scale = workingEm / m x 1000/1024 with m the larger side of the path's
// bounding box; the centres are the box's and the em box's.
PathPlacement PlacePath(const TracedPath& path, const outline::EmGeometry& em);

// The glyph position of a path point (in the path's units).
outline::FixedPoint MapPoint(const PathPlacement& placement, PathPoint p);

// One contour per closed subpath (its bounds computed): an on-curve point per
// node but the last, which lies within a pixel of the first, and after a node
// that starts a curve the two control points of the quadratic halves of that
// curve. Subpaths whose contour would pass the 16-bit point count are left
// out. nullopt when memory runs out.
std::optional<outline::ContourList> TracedContours(const TracedPath& path, const outline::EmGeometry& em);

// The clipboard block: a 16-bit contour count and one contour record per
// subpath (header fields other than the point count left 0), skipping every
// subpath for which bytes used + 30 x its node count + 26 would pass
// kClipboardBlockLimit. nullopt when memory runs out.
std::optional<std::vector<std::uint8_t>> BuildClipboardOutline(const TracedPath& path,
                                                               const outline::EmGeometry& em);

}  // namespace trace
