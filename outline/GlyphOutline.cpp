#include "outline/GlyphOutline.h"

#include <algorithm>
#include <array>
#include <utility>

namespace outline {
namespace {

// (t squared, t) for t = k/16, k = 1 ... 15, in Fixed.
constexpr std::array<std::pair<Fixed, Fixed>, 15> kCurveSteps = [] {
  std::array<std::pair<Fixed, Fixed>, 15> steps{};
  for (int k = 1; k <= 15; ++k) steps[k - 1] = {256 * k * k, 4096 * k};
  return steps;
}();

PolyPoint Rounded(FixedPoint p) { return {FixedRound(p.x), FixedRound(p.y)}; }

// Calls sample(point) for the fifteen inner samples and the end point of a
// quadratic segment, rounded, in order.
template <typename SampleFn>
void SampleQuadratic(FixedPoint p0, FixedPoint p1, FixedPoint p2, SampleFn&& sample) {
  const Fixed dx = WrapSub(p1.x, p0.x);
  const Fixed dy = WrapSub(p1.y, p0.y);
  const Fixed ax = WrapAdd(dx, dx);
  const Fixed ay = WrapAdd(dy, dy);
  const Fixed bx = WrapAdd(WrapSub(p2.x, WrapAdd(p1.x, p1.x)), p0.x);
  const Fixed by = WrapAdd(WrapSub(p2.y, WrapAdd(p1.y, p1.y)), p0.y);
  for (const auto& [t2, t] : kCurveSteps) {
    const Fixed x = WrapAdd(WrapAdd(FixedMul(t, ax), FixedMul(t2, bx)), p0.x);
    const Fixed y = WrapAdd(WrapAdd(FixedMul(t, ay), FixedMul(t2, by)), p0.y);
    sample(PolyPoint{FixedRound(x), FixedRound(y)});
  }
  sample(Rounded(p2));
}

}  // namespace

Rect32 UnionRect(const Rect32& a, const Rect32& b) {
  if (a.IsEmpty()) return b.IsEmpty() ? Rect32{} : b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

Contour* GlyphOutline::ContourAt(std::size_t i) {
  return i < contours_.size() ? contours_[i].get() : nullptr;
}

const Contour* GlyphOutline::ContourAt(std::size_t i) const {
  return i < contours_.size() ? contours_[i].get() : nullptr;
}

void GlyphOutline::AttachOutline(ContourList contours) {
  contours_ = std::move(contours);
  hasGlyph_ = true;
}

void GlyphOutline::FreeOutline() {
  contours_.clear();
  hasGlyph_ = false;
}

void GlyphOutline::SwapOutlines(GlyphOutline& other) {
  std::swap(hasGlyph_, other.hasGlyph_);
  contours_.swap(other.contours_);
}

void GlyphOutline::CloneOutline(GlyphOutline& target) const {
  if (&target == this) return;
  target.FreeOutline();
  if (!hasGlyph_) return;
  ContourList copy;
  copy.reserve(contours_.size());
  for (const auto& c : contours_) copy.push_back(c ? std::make_unique<Contour>(*c) : nullptr);
  target.AttachOutline(std::move(copy));
}

void GlyphOutline::NormalizeStart() {
  for (auto& slot : contours_) {
    if (!slot || slot->points.empty() || slot->points[0].IsOnCurve()) continue;
    auto& pts = slot->points;
    if (pts.back().IsOnCurve()) {
      std::rotate(pts.rbegin(), pts.rbegin() + 1, pts.rend());
    } else {
      if (pts.size() >= kMaxContourPoints) continue;
      OutlinePoint node = pts.back();
      node.onCurve = 1;
      pts.insert(pts.begin(), node);
    }
    ContourBounds(*slot);
  }
}

std::size_t FlattenQuadratic(FixedPoint p0, FixedPoint p1, FixedPoint p2, ScratchPoints& out) {
  SampleQuadratic(p0, p1, p2, [&](PolyPoint p) { out.push_back(p); });
  return 16;
}

std::array<PolyPoint, 16> QuadraticSamples(FixedPoint p0, FixedPoint p1, FixedPoint p2) {
  std::array<PolyPoint, 16> samples;
  std::size_t i = 0;
  SampleQuadratic(p0, p1, p2, [&](PolyPoint p) { samples[i++] = p; });
  return samples;
}

std::size_t FlattenContour(const Contour& contour, ScratchPoints& out) {
  out.clear();
  const bool walked = WalkContour(
      contour, [&](FixedPoint p) { out.push_back(Rounded(p)); },
      [&](FixedPoint p0, FixedPoint p1, FixedPoint p2) { FlattenQuadratic(p0, p1, p2, out); });
  if (!walked) return 0;
  out.push_back(Rounded({contour.points[0].x, contour.points[0].y}));
  return out.size();
}

namespace {

// Whether no sample of a quadratic can reach past its ends along one axis:
// the control value lies between the end values, so the curve does, and the
// samples' truncated products (under 2 raw units off in all) round to the
// same whole units as the ends. Values this small never wrap.
bool SamplesStayWithinEnds(Fixed start, Fixed control, Fixed end) {
  constexpr Fixed kLimit = 1 << 29;
  if (start <= -kLimit || start >= kLimit || control <= -kLimit || control >= kLimit || end <= -kLimit ||
      end >= kLimit)
    return false;
  const Fixed low = std::min(start, end), high = std::max(start, end);
  return low <= control && control <= high && FixedRound(low - 2) == FixedRound(low) &&
         FixedRound(high + 2) == FixedRound(high);
}

}  // namespace

void ContourBounds(Contour& contour) {
  contour.bounds = {};
  std::int32_t minX = 32767, minY = 32767, maxX = -32767, maxY = -32767;
  auto extend = [&](PolyPoint p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  };
  const bool walked = WalkContour(
      contour, [&](FixedPoint p) { extend(Rounded(p)); },
      [&](FixedPoint p0, FixedPoint p1, FixedPoint p2) {
        extend(Rounded(p0));
        // Most segments of a font's glyph run one way between their ends;
        // their samples cannot move the box, so only the end is taken.
        if (SamplesStayWithinEnds(p0.x, p1.x, p2.x) && SamplesStayWithinEnds(p0.y, p1.y, p2.y)) {
          extend(Rounded(p2));
          return;
        }
        SampleQuadratic(p0, p1, p2, extend);
      });
  if (walked) contour.bounds = {minX, minY, maxX, maxY};
}

}  // namespace outline
