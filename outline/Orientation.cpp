#include "outline/Orientation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/Region.h"

namespace outline {
namespace {

// Regions are built at a quarter of the working resolution: nesting does not
// need more, and the regions stay small.
FixedPoint Quarter(FixedPoint p) { return {p.x >> 2, p.y >> 2}; }

core::IntPoint QuarterNode(FixedPoint p) {
  const FixedPoint q = Quarter(p);
  return {FixedRound(q.x), FixedRound(q.y)};
}

// The contour's outline at quarter resolution, not closed by a repeated
// point 0; empty for a contour that does not start on a node.
void QuarterPolygon(const Contour& c, std::vector<core::IntPoint>& out) {
  out.clear();
  WalkContour(
      c, [&](FixedPoint p) { out.push_back(QuarterNode(p)); },
      [&](FixedPoint p0, FixedPoint p1, FixedPoint p2) {
        for (const PolyPoint& s : QuadraticSamples(Quarter(p0), Quarter(p1), Quarter(p2)))
          out.push_back({s.x, s.y});
      });
}

// Twice the signed area of the control polygon in rounded working units:
// positive runs counter-clockwise with y up. 64-bit, so that no contour can
// overflow it into the wrong sign.
std::int64_t ShoelaceSum(const Contour& c) {
  if (c.points.empty()) return 0;
  auto rounded = [](const OutlinePoint& p) {
    return std::pair<std::int64_t, std::int64_t>{FixedRound(p.x), FixedRound(p.y)};
  };
  const auto first = rounded(c.points[0]);
  auto prev = first;
  std::int64_t sum = 0;
  auto add = [&](std::pair<std::int64_t, std::int64_t> cur) {
    sum += prev.first * cur.second - cur.first * prev.second;
    prev = cur;
  };
  for (const OutlinePoint& p : c.points) add(rounded(p));
  if (!c.points.back().IsOnCurve()) add(first);
  sum += prev.first * first.second - first.first * prev.second;
  return sum;
}

// Point 0 stays first; the rest run the other way.
void ReverseContour(Contour& c) {
  if (c.points.size() > 2) std::reverse(c.points.begin() + 1, c.points.end());
}

}  // namespace

bool CorrectOrientation(GlyphOutline& outline) {
  ContourList* list = outline.Glyph();
  if (!list || list->empty()) return true;
  const std::size_t n = list->size();

  // The regions live only for this run, beside the contours.
  std::vector<std::optional<core::Region>> regions(n);
  std::vector<core::IntPoint> polygon;
  for (std::size_t i = 0; i < n; ++i) {
    Contour* c = (*list)[i].get();
    if (!c) continue;
    c->orientation = 0;
    c->depth = 0;
    const std::int64_t sum = ShoelaceSum(*c);
    if (sum == 0) continue;
    QuarterPolygon(*c, polygon);
    regions[i] = core::Region::FromPolygon(polygon);
    if (regions[i]) c->orientation = sum > 0 ? -1 : 1;
  }

  // Contour i lies inside contour j when their overlap is all of i but not
  // all of j; identical regions count for neither.
  for (std::size_t i = 0; i < n; ++i) {
    if (!regions[i]) continue;
    for (std::size_t j = i + 1; j < n; ++j) {
      if (!regions[j]) continue;
      const std::optional<core::Region> overlap = regions[i]->Intersect(*regions[j]);
      if (!overlap || overlap->IsEmpty()) continue;
      const std::optional<core::Region> onlyI = regions[i]->Subtract(*overlap);
      const std::optional<core::Region> onlyJ = regions[j]->Subtract(*overlap);
      if (!onlyI || !onlyJ) continue;
      if (onlyI->IsEmpty() && !onlyJ->IsEmpty()) ++(*list)[i]->depth;
      if (onlyJ->IsEmpty() && !onlyI->IsEmpty()) ++(*list)[j]->depth;
    }
  }
  regions.clear();

  for (auto& slot : *list) {
    if (!slot) continue;
    const bool even = slot->depth % 2 == 0;
    if ((even && slot->orientation == -1) || (!even && slot->orientation == 1)) ReverseContour(*slot);
  }
  return true;
}

}  // namespace outline
