/*
 * Computes contour cuts and fusions as new contours without touching the outline, then separately
 * swaps them into the contour list. Each chosen on-curve node is replaced by two fresh on-curve
 * nodes that OffsetPoints steps toward its neighbours. CutContour and FuseContours build their
 * result in a local value and move it out only on Done. ReplaceByCut and ReplaceByFusion then edit
 * the list and renumber the selection, so the compute call comes first and the replace call
 * second.
 */
#include "outline/CutFuse.h"

#include <cmath>
#include <utility>

namespace outline {
namespace {

using Wide = std::int64_t;

PolyPoint RoundedPoint(const OutlinePoint& p) { return {FixedRound(p.x), FixedRound(p.y)}; }

OutlinePoint NewNode(PolyPoint p) { return {1, ToFixed(p.x), ToFixed(p.y)}; }

// kCutGap units from n toward f, each coordinate truncated toward zero;
// none when the two coincide.
std::optional<PolyPoint> StepToward(PolyPoint n, PolyPoint f) {
  const double dx = static_cast<double>(f.x) - n.x;
  const double dy = static_cast<double>(f.y) - n.y;
  const double distance = std::sqrt(dx * dx + dy * dy);
  // Coinciding points give no direction, and OffsetPoints turns this into a refusal. Example: from
  // (0,0) toward (3,4) the distance is 5, so the step is (4.8, 6.4), truncated to (4, 6).
  if (distance == 0) return std::nullopt;
  return PolyPoint{n.x + static_cast<std::int32_t>(std::trunc(kCutGap * dx / distance)),
                   n.y + static_cast<std::int32_t>(std::trunc(kCutGap * dy / distance))};
}

// The on-curve node a reference names, or null.
const Contour* NodeContour(const GlyphOutline& outline, NodeRef node) {
  if (node.contour < 0 || node.point < 0) return nullptr;
  const Contour* c = outline.ContourAt(static_cast<std::size_t>(node.contour));
  if (!c || static_cast<std::size_t>(node.point) >= c->points.size()) return nullptr;
  // Control points are refused here, so cuts and fusions start only from on-curve nodes.
  return c->points[static_cast<std::size_t>(node.point)].IsOnCurve() ? c : nullptr;
}

// Appends the points of c that follow point k, round to the one before it.
void AppendRoundFrom(const Contour& c, std::size_t k, std::vector<OutlinePoint>& out) {
  const std::size_t n = c.points.size();
  // Yields n - 1 points and skips k itself: with n = 5 and k = 3 the order is 4, 0, 1, 2.
  for (std::size_t i = 1; i < n; ++i) out.push_back(c.points[(k + i) % n]);
}

}  // namespace

std::optional<OffsetPair> OffsetPoints(const Contour& contour, std::size_t k) {
  const std::size_t n = contour.points.size();
  if (k >= n) return std::nullopt;
  const PolyPoint node = RoundedPoint(contour.points[k]);
  // Neighbours wrap around the closed contour. With a single point both neighbours are the node
  // itself, and the step fails.
  const PolyPoint following = RoundedPoint(contour.points[k + 1 < n ? k + 1 : 0]);
  const PolyPoint preceding = RoundedPoint(contour.points[k > 0 ? k - 1 : n - 1]);
  const std::optional<PolyPoint> next = StepToward(node, following);
  const std::optional<PolyPoint> prev = StepToward(node, preceding);
  if (!next || !prev) return std::nullopt;
  return OffsetPair{*next, *prev};
}

CutFuseResult CutContour(const GlyphOutline& outline, NodeRef a, NodeRef b, CutHalves& halves) {
  const Contour* c = NodeContour(outline, a);
  if (!c || !NodeContour(outline, b)) return CutFuseResult::NotOnCurve;
  if (a.contour != b.contour || a.point == b.point) return CutFuseResult::AdjacentNodes;
  const std::size_t n = c->points.size();
  if (a.point > b.point) std::swap(a, b);
  const auto ia = static_cast<std::size_t>(a.point);
  const auto ib = static_cast<std::size_t>(b.point);
  // Adjacency also counts across the wrap: with n = 6, nodes 0 and 5 give n - (5 - 0) = 1.
  if (ib - ia == 1 || n - (ib - ia) == 1) return CutFuseResult::AdjacentNodes;

  const std::optional<OffsetPair> oa = OffsetPoints(*c, ia);
  const std::optional<OffsetPair> ob = OffsetPoints(*c, ib);
  if (!oa || !ob) return CutFuseResult::AdjacentNodes;

  // Trace for n = 8 with nodes 1 and 4: x is [a->, 2, 3, b<-] and y is [b->, 5, 6, 7, 0, a<-].
  // Nodes 1 and 4 themselves are dropped, and the reservations match these sizes.
  CutHalves h;
  h.x.points.reserve(ib - ia + 1);
  h.x.points.push_back(NewNode(oa->next));
  h.x.points.insert(h.x.points.end(), c->points.begin() + a.point + 1, c->points.begin() + b.point);
  h.x.points.push_back(NewNode(ob->prev));

  h.y.points.reserve(n - (ib - ia) + 1);
  h.y.points.push_back(NewNode(ob->next));
  for (std::size_t i = ib + 1; i < n + ia; ++i) h.y.points.push_back(c->points[i % n]);
  h.y.points.push_back(NewNode(oa->prev));

  ContourBounds(h.x);
  ContourBounds(h.y);
  halves = std::move(h);
  return CutFuseResult::Done;
}

CutFuseResult ReplaceByCut(GlyphOutline& outline, SelectionState& selection, std::size_t c,
                           CutHalves&& halves) {
  ContourList* list = outline.Glyph();
  if (!list || c >= list->size() || !(*list)[c]) return CutFuseResult::NotOnCurve;
  // A cut removes one contour and adds two, a net gain of one. Erasing before appending leaves the
  // halves at the last two indices.
  if (list->size() + 1 > kMaxContours) return CutFuseResult::NoMemory;
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(c));
  list->push_back(std::make_unique<Contour>(std::move(halves.x)));
  list->push_back(std::make_unique<Contour>(std::move(halves.y)));
  RemoveFromSelection(selection, c);
  RefreshUnionBox(outline, selection);
  return CutFuseResult::Done;
}

CutFuseResult FuseContours(const GlyphOutline& outline, NodeRef a, NodeRef b, Contour& joined) {
  if (a.contour > b.contour) std::swap(a, b);
  const Contour* ca = NodeContour(outline, a);
  const Contour* cb = NodeContour(outline, b);
  if (!ca || !cb) return CutFuseResult::NotOnCurve;
  if (a.contour == b.contour) return CutFuseResult::AdjacentNodes;

  const auto ka = static_cast<std::size_t>(a.point);
  const auto kb = static_cast<std::size_t>(b.point);
  const std::optional<OffsetPair> oa = OffsetPoints(*ca, ka);
  const std::optional<OffsetPair> ob = OffsetPoints(*cb, kb);
  if (!oa || !ob) return CutFuseResult::AdjacentNodes;

  // Both ends of the bridge A<- to B-> must lie strictly on the same side of
  // the other bridge, B<- to A->, or the two bridges cross.
  const PolyPoint from = ob->prev, to = oa->next;
  auto side = [&](PolyPoint q) {
    // The sign of the cross product of from->to and from->q, computed in 64 bits so 32-bit
    // coordinates cannot overflow. With from (0,0) and to (10,0) it is -10 * q.y: negative above
    // the line and zero on it.
    return (Wide{from.y} - q.y) * (Wide{to.x} - from.x) + (Wide{q.x} - from.x) * (Wide{to.y} - from.y);
  };
  const Wide s1 = side(oa->prev), s2 = side(ob->next);
  // A zero side means an end lies on the other bridge's line, and that also counts as crossing.
  if (s1 == 0 || s2 == 0 || (s1 < 0) != (s2 < 0)) return CutFuseResult::BridgesCross;

  // Each contour keeps its other points and gains two new nodes: (na - 1 + 2) + (nb - 1 + 2).
  const std::size_t total = ca->points.size() + cb->points.size() + 2;
  if (total > kMaxContourPoints) return CutFuseResult::NoMemory;
  Contour z;
  z.points.reserve(total);
  z.points.push_back(NewNode(oa->next));
  AppendRoundFrom(*ca, ka, z.points);
  z.points.push_back(NewNode(oa->prev));
  z.points.push_back(NewNode(ob->next));
  AppendRoundFrom(*cb, kb, z.points);
  z.points.push_back(NewNode(ob->prev));
  ContourBounds(z);
  joined = std::move(z);
  return CutFuseResult::Done;
}

CutFuseResult ReplaceByFusion(GlyphOutline& outline, SelectionState& selection, NodeRef a, NodeRef b,
                              Contour&& joined) {
  if (a.contour > b.contour) std::swap(a, b);
  ContourList* list = outline.Glyph();
  if (!list || a.contour < 0 || a.contour == b.contour ||
      static_cast<std::size_t>(b.contour) >= list->size() || !(*list)[a.contour] || !(*list)[b.contour])
    return CutFuseResult::NotOnCurve;
  (*list)[a.contour] = std::make_unique<Contour>(std::move(joined));
  // After the swap a.contour is below b.contour, so erasing b leaves the joined contour at index
  // a.
  list->erase(list->begin() + b.contour);
  RemoveFromSelection(selection, static_cast<std::size_t>(b.contour));
  RefreshUnionBox(outline, selection);
  return CutFuseResult::Done;
}

}  // namespace outline
