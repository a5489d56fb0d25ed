// Small outlines built in code for the editing tests, and what every
// editing operation must leave behind.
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
#include "outline/tests/OutlineShapes.h"

namespace outline::testing {

inline std::vector<Pt> Points(const Contour& c) {
  std::vector<Pt> out;
  for (const OutlinePoint& p : c.points) out.push_back({p.onCurve, p.x >> 16, p.y >> 16});
  return out;
}

inline bool operator==(const Pt& a, const Pt& b) { return a.on == b.on && a.x == b.x && a.y == b.y; }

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
