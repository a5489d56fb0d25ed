// Small outlines built in code for the editing tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include "outline/GlyphOutline.h"
#include "outline/HitTest.h"
#include "outline/Selection.h"

namespace outline::testing {

struct Pt {
  int on;
  int x;
  int y;
};

inline Contour MakeContour(std::initializer_list<Pt> pts) {
  Contour c;
  for (const Pt& p : pts)
    c.points.push_back({static_cast<std::int16_t>(p.on), ToFixed(p.x), ToFixed(p.y)});
  ContourBounds(c);
  return c;
}

inline Contour MakeContour(const std::vector<Pt>& pts) {
  Contour c;
  for (const Pt& p : pts)
    c.points.push_back({static_cast<std::int16_t>(p.on), ToFixed(p.x), ToFixed(p.y)});
  ContourBounds(c);
  return c;
}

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

inline std::vector<Pt> Points(const Contour& c) {
  std::vector<Pt> out;
  for (const OutlinePoint& p : c.points) out.push_back({p.onCurve, p.x >> 16, p.y >> 16});
  return out;
}

inline bool operator==(const Pt& a, const Pt& b) {
  return a.on == b.on && a.x == b.x && a.y == b.y;
}

inline void PrintTo(const Pt& p, std::ostream* os) {
  *os << (p.on ? "on" : "off") << "(" << p.x << "," << p.y << ")";
}

// What every operation must leave behind: valid, distinct selected indices,
// bounds that match the points, and a union box over the selection.
inline void ExpectConsistent(const GlyphOutline& outline, const SelectionState& selection) {
  std::set<std::uint16_t> seen;
  Rect32 box;
  bool first = true;
  for (const std::uint16_t i : selection.selected) {
    ASSERT_LT(i, outline.ContourCount());
    ASSERT_NE(outline.ContourAt(i), nullptr) << i;
    EXPECT_TRUE(seen.insert(i).second) << "index " << i << " selected twice";
    box = first ? outline.ContourAt(i)->bounds : UnionRect(box, outline.ContourAt(i)->bounds);
    first = false;
  }
  EXPECT_EQ(selection.unionBox, box);
  for (std::size_t i = 0; i < outline.ContourCount(); ++i) {
    const Contour* c = outline.ContourAt(i);
    ASSERT_NE(c, nullptr) << "null slot left at " << i;
    Contour fresh = *c;
    ContourBounds(fresh);
    EXPECT_EQ(c->bounds, fresh.bounds) << "stale bounds of contour " << i;
  }
}

}  // namespace outline::testing
