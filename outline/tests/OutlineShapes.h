// Small outlines built in code, for the outline tests and for the window
// tests that put outlines on the clipboard or into a file.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "outline/Fixed.h"
#include "outline/GlyphOutline.h"

namespace outline::testing {

struct Pt {
  int on;
  int x;
  int y;
};

inline Contour MakeContour(const std::vector<Pt>& pts) {
  Contour c;
  for (const Pt& p : pts) c.points.push_back({static_cast<std::int16_t>(p.on), ToFixed(p.x), ToFixed(p.y)});
  ContourBounds(c);
  return c;
}

inline Contour MakeContour(std::initializer_list<Pt> pts) { return MakeContour(std::vector<Pt>(pts)); }

// An axis-aligned square of on-curve corners starting at its lower-left
// corner; clockwise (y up) goes up the left side first.
inline Contour Square(int left, int bottom, int size, bool clockwise = true) {
  const int r = left + size, t = bottom + size;
  return clockwise ? MakeContour({{1, left, bottom}, {1, left, t}, {1, r, t}, {1, r, bottom}})
                   : MakeContour({{1, left, bottom}, {1, r, bottom}, {1, r, t}, {1, left, t}});
}

inline GlyphOutline MakeOutline(std::vector<Contour> contours) {
  ContourList list;
  for (Contour& c : contours) list.push_back(std::make_unique<Contour>(std::move(c)));
  GlyphOutline g;
  g.AttachOutline(std::move(list));
  return g;
}

}  // namespace outline::testing
