#include "platform/core/Region.h"

#include <algorithm>
#include <limits>

namespace core {
namespace {

constexpr std::int64_t kBeyond = std::numeric_limits<std::int64_t>::max();

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// One non-horizontal polygon edge while the scan passes it. For row y
// (yTop <= y < yBottom) the edge crosses the line through the pixel centres
// at c = xTop + (y + 0.5 - yTop) * dx / dy; the first pixel whose centre is
// at or right of c is x = ceil(c - 0.5) = xTop + ceil(num / den) with
// num = (2t + 1) dx - dy for t = y - yTop and den = 2 dy. The edge keeps x
// and rem = (x - xTop) * den - num (0 <= rem < den) and moves down any
// number of rows without a division in the common case.
struct Edge {
  std::int32_t yTop;
  std::int32_t yBottom;  // first row the edge no longer crosses
  int direction;         // +1 going towards larger y, -1 towards smaller
  std::int64_t x;
  std::int64_t rem;
  std::int64_t den;
  std::int64_t numStep;  // 2 dx: the change of num from one row to the next

  // How many rows, this one included, keep the current x.
  std::int64_t RowsUnchanged() const {
    if (numStep == 0) return kBeyond;
    if (numStep > 0) return rem / numStep + 1;
    return CeilDiv(den - rem, -numStep);
  }
  void Advance(std::int64_t rows) {
    rem -= rows * numStep;
    if (rem < 0) {
      const std::int64_t carry = CeilDiv(-rem, den);
      rem += carry * den;
      x += carry;
    } else if (rem >= den) {
      const std::int64_t carry = rem / den;
      rem -= carry * den;
      x -= carry;
    }
  }
};

Edge MakeEdge(IntPoint from, IntPoint to) {
  const bool down = from.y < to.y;
  const IntPoint top = down ? from : to;
  const IntPoint bottom = down ? to : from;
  const std::int64_t dx = std::int64_t{bottom.x} - top.x;
  const std::int64_t dy = std::int64_t{bottom.y} - top.y;
  Edge e{};
  e.yTop = top.y;
  e.yBottom = bottom.y;
  e.direction = down ? 1 : -1;
  e.den = 2 * dy;
  e.numStep = 2 * dx;
  const std::int64_t num = dx - dy;  // row t = 0
  const std::int64_t q = CeilDiv(num, e.den);
  e.x = top.x + q;
  e.rem = q * e.den - num;
  return e;
}

// Orders the active edges by x. They move little from one row to the next,
// so insertion sort is nearly linear; edges that cross wildly fall back to a
// full sort.
void SortByX(std::vector<Edge>& edges) {
  const std::size_t limit = 16 * edges.size() + 64;
  std::size_t moves = 0;
  for (std::size_t i = 1; i < edges.size(); ++i) {
    Edge e = edges[i];
    std::size_t j = i;
    while (j > 0 && edges[j - 1].x > e.x) {
      edges[j] = edges[j - 1];
      --j;
      if (++moves > limit) {
        edges[j] = e;
        std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.x < b.x; });
        return;
      }
    }
    edges[j] = e;
  }
}

}  // namespace

// Appends bands from top to bottom, keeping the canonical form.
class Region::Builder {
 public:
  // spans must be sorted, disjoint and not touching. False when the region
  // would exceed kMaxSpans.
  bool Add(std::int32_t top, std::int32_t bottom, std::span<const Span> spans) {
    if (spans.empty() || bottom <= top) return true;
    auto& bands = region_.bands_;
    auto& all = region_.spans_;
    if (!bands.empty()) {
      Band& last = bands.back();
      if (last.bottom == top && last.count == spans.size() &&
          std::equal(spans.begin(), spans.end(), all.begin() + last.first)) {
        last.bottom = bottom;
        return true;
      }
    }
    if (all.size() + spans.size() > kMaxSpans) return false;
    bands.push_back(
        {top, bottom, static_cast<std::uint32_t>(all.size()), static_cast<std::uint32_t>(spans.size())});
    all.insert(all.end(), spans.begin(), spans.end());
    return true;
  }
  Region Take() { return std::move(region_); }

 private:
  Region region_;
};

Region Region::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  const auto clip = [](std::int32_t v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); };
  Builder builder;
  const Span span{clip(left), clip(right)};
  if (span.left < span.right) builder.Add(clip(top), clip(bottom), std::span<const Span>(&span, 1));
  return builder.Take();
}

std::optional<Region> Region::FromPolygon(std::span<const IntPoint> points) {
  for (const IntPoint& p : points)
    if (p.x < -kMaxCoordinate || p.x > kMaxCoordinate || p.y < -kMaxCoordinate || p.y > kMaxCoordinate)
      return std::nullopt;
  if (points.size() < 3) return Region();

  std::vector<Edge> edges;
  edges.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const IntPoint from = points[i];
    const IntPoint to = points[(i + 1) % points.size()];
    if (from.y != to.y) edges.push_back(MakeEdge(from, to));
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });

  Builder builder;
  std::vector<Edge> active;
  std::vector<Span> row;
  std::size_t next = 0;
  std::size_t work = 0;
  std::int32_t y = edges.empty() ? 0 : edges.front().yTop;
  while (next < edges.size() || !active.empty()) {
    if (active.empty()) y = std::max(y, edges[next].yTop);
    while (next < edges.size() && edges[next].yTop == y) active.push_back(edges[next++]);

    // The row's spans: where the winding number is not zero.
    SortByX(active);
    row.clear();
    int winding = 0;
    std::int64_t start = 0;
    for (std::size_t i = 0; i < active.size();) {
      const std::int64_t x = active[i].x;
      const int before = winding;
      for (; i < active.size() && active[i].x == x; ++i) winding += active[i].direction;
      if (before == 0 && winding != 0)
        start = x;
      else if (before != 0 && winding == 0)
        row.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(x)});
    }

    // The following rows look alike until an edge starts, ends or moves.
    std::int64_t rows = next < edges.size() ? std::int64_t{edges[next].yTop} - y : kBeyond;
    for (const Edge& e : active) rows = std::min({rows, std::int64_t{e.yBottom} - y, e.RowsUnchanged()});
    for (Edge& e : active) e.Advance(rows);
    work += active.size();
    if (work > kMaxWork) return std::nullopt;
    const auto end = static_cast<std::int32_t>(y + rows);
    if (!builder.Add(y, end, row)) return std::nullopt;
    y = end;
    active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge& e) { return e.yBottom <= y; }),
                 active.end());
  }
  return builder.Take();
}

std::optional<Region> Region::Combine(const Region& other, Op op) const {
  const auto inside = [op](bool a, bool b) {
    switch (op) {
      case Op::Intersect: return a && b;
      case Op::Subtract: return a && !b;
      case Op::Union: return a || b;
    }
    return false;
  };

  // The spans of one row from the spans of the two operands, walking the
  // span boundaries of both from left to right.
  std::vector<Span> row;
  const auto combineSpans = [&](std::span<const Span> a, std::span<const Span> b) {
    row.clear();
    const auto boundary = [](std::span<const Span> s, std::size_t k) -> std::int64_t {
      if (k >= 2 * s.size()) return kBeyond;
      return k % 2 == 0 ? s[k / 2].left : s[k / 2].right;
    };
    std::size_t i = 0, j = 0;  // boundaries passed; odd = inside
    bool in = false;
    std::int64_t start = 0;
    for (;;) {
      const std::int64_t x = std::min(boundary(a, i), boundary(b, j));
      if (x == kBeyond) break;
      while (boundary(a, i) == x) ++i;
      while (boundary(b, j) == x) ++j;
      const bool now = inside(i % 2 == 1, j % 2 == 1);
      if (now && !in)
        start = x;
      else if (!now && in)
        row.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(x)});
      in = now;
    }
  };

  Builder builder;
  std::size_t work = 0;
  std::size_t ia = 0, ib = 0;
  const auto& A = bands_;
  const auto& B = other.bands_;
  std::int64_t y = std::min(A.empty() ? kBeyond : A.front().top, B.empty() ? kBeyond : B.front().top);
  while (ia < A.size() || ib < B.size()) {
    // Move y to where the next band of either operand starts, when neither
    // covers it.
    const std::int64_t aTop = ia < A.size() ? A[ia].top : kBeyond;
    const std::int64_t bTop = ib < B.size() ? B[ib].top : kBeyond;
    y = std::max(y, std::min(aTop, bTop));
    const bool inA = aTop <= y;
    const bool inB = bTop <= y;
    std::int64_t end = kBeyond;
    if (ia < A.size()) end = std::min<std::int64_t>(end, inA ? A[ia].bottom : aTop);
    if (ib < B.size()) end = std::min<std::int64_t>(end, inB ? B[ib].bottom : bTop);

    const auto spansA = inA ? SpansOf(A[ia]) : std::span<const Span>();
    const auto spansB = inB ? other.SpansOf(B[ib]) : std::span<const Span>();
    work += 1 + spansA.size() + spansB.size();
    if (work > kMaxWork) return std::nullopt;
    combineSpans(spansA, spansB);
    if (!builder.Add(static_cast<std::int32_t>(y), static_cast<std::int32_t>(end), row)) return std::nullopt;
    y = end;
    if (ia < A.size() && A[ia].bottom <= y) ++ia;
    if (ib < B.size() && B[ib].bottom <= y) ++ib;
  }
  return builder.Take();
}

std::optional<Region> Region::Intersect(const Region& other) const { return Combine(other, Op::Intersect); }
std::optional<Region> Region::Subtract(const Region& other) const { return Combine(other, Op::Subtract); }
std::optional<Region> Region::Union(const Region& other) const { return Combine(other, Op::Union); }

bool Region::Contains(std::int32_t x, std::int32_t y) const {
  auto band = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](std::int32_t v, const Band& b) { return v < b.bottom; });
  if (band == bands_.end() || band->top > y) return false;
  const auto spans = SpansOf(*band);
  auto span = std::upper_bound(spans.begin(), spans.end(), x,
                               [](std::int32_t v, const Span& s) { return v < s.right; });
  return span != spans.end() && span->left <= x;
}

std::int64_t Region::Area() const {
  std::int64_t area = 0;
  for (const Band& band : bands_) {
    std::int64_t width = 0;
    for (const Span& s : SpansOf(band)) width += std::int64_t{s.right} - s.left;
    area += width * (std::int64_t{band.bottom} - band.top);
  }
  return area;
}

IntRect Region::Bounds() const {
  if (bands_.empty()) return {};
  IntRect box{std::numeric_limits<std::int32_t>::max(), bands_.front().top,
              std::numeric_limits<std::int32_t>::min(), bands_.back().bottom};
  for (const Band& band : bands_) {
    const auto spans = SpansOf(band);
    box.left = std::min(box.left, spans.front().left);
    box.right = std::max(box.right, spans.back().right);
  }
  return box;
}

std::vector<IntRect> Region::Rectangles() const {
  std::vector<IntRect> rects;
  rects.reserve(spans_.size());
  for (const Band& band : bands_)
    for (const Span& s : SpansOf(band)) rects.push_back({s.left, band.top, s.right, band.bottom});
  return rects;
}

bool Region::operator==(const Region& other) const {
  if (bands_.size() != other.bands_.size() || spans_ != other.spans_) return false;
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    const Band& a = bands_[i];
    const Band& b = other.bands_[i];
    if (a.top != b.top || a.bottom != b.bottom || a.count != b.count) return false;
  }
  return true;
}

}  // namespace core
