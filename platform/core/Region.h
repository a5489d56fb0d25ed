// A small scan-line region: a set of pixels built from polygons with the
// non-zero winding rule and combined by intersection, difference and union.
// The outline editor uses it to find how contours nest (which one lies
// inside which), so it must be exact and must survive any polygon.
//
// Pixel (x, y) is the unit square [x, x+1) x [y, y+1). It belongs to a
// polygon's region when the winding number of the polygon around the pixel's
// centre (x + 0.5, y + 0.5) is not zero. A centre lying exactly on an edge
// counts with the side to its right (an edge crossing the centre's row at or
// left of the centre counts as left of it). So the polygon (0,0) (4,0) (4,3)
// (0,3) covers the 12 pixels 0..3 x 0..2, as a GDI rectangle does, and the
// regions of two polygons sharing an edge neither overlap nor leave a gap.
// The direction of y does not matter.
//
// The region is kept as bands of rows, each with its sorted x spans, in a
// canonical form (no empty bands, equal neighbouring bands merged, touching
// spans joined), so two regions with the same pixels compare equal.
// Arithmetic is exact in 64-bit integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace core {

struct IntPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct IntRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;   // exclusive
  std::int32_t bottom = 0;  // exclusive
  bool operator==(const IntRect&) const = default;
};

class Region {
 public:
  // Polygon coordinates beyond this (far beyond any glyph) are refused.
  static constexpr std::int32_t kMaxCoordinate = 1 << 24;
  // A region needing more spans than this, or an operation needing more
  // steps (edges or spans visited), is not made: the operation fails instead
  // of exhausting memory or time on a hostile polygon. A glyph contour at
  // 16-bit coordinates stays far below both.
  static constexpr std::size_t kMaxSpans = std::size_t{1} << 22;
  static constexpr std::size_t kMaxWork = std::size_t{1} << 26;

  Region() = default;  // empty

  // The pixels left <= x < right, top <= y < bottom (clipped to the
  // coordinate limit; empty when right <= left or bottom <= top).
  static Region Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

  // The closed polygon through points (the last point joins the first),
  // filled by the non-zero winding rule. Fewer than three points, or no area,
  // give the empty region. nullopt when a coordinate is out of range or the
  // region would exceed kMaxSpans or kMaxWork.
  static std::optional<Region> FromPolygon(std::span<const IntPoint> points);

  // nullopt only when the result would exceed kMaxSpans or kMaxWork.
  std::optional<Region> Intersect(const Region& other) const;
  std::optional<Region> Subtract(const Region& other) const;
  std::optional<Region> Union(const Region& other) const;

  bool IsEmpty() const { return bands_.empty(); }
  bool Contains(std::int32_t x, std::int32_t y) const;
  std::int64_t Area() const;  // number of pixels
  IntRect Bounds() const;     // all zero when empty
  // The region as y-x banded rectangles: by rows, then by x.
  std::vector<IntRect> Rectangles() const;

  bool operator==(const Region& other) const;

 private:
  struct Span {
    std::int32_t left;
    std::int32_t right;  // exclusive
    bool operator==(const Span&) const = default;
  };
  struct Band {
    std::int32_t top;
    std::int32_t bottom;  // exclusive
    std::uint32_t first;  // index of the band's first span in spans_
    std::uint32_t count;
  };
  class Builder;
  enum class Op { Intersect, Subtract, Union };

  std::optional<Region> Combine(const Region& other, Op op) const;
  std::span<const Span> SpansOf(const Band& band) const {
    return std::span<const Span>(spans_).subspan(band.first, band.count);
  }

  std::vector<Band> bands_;
  std::vector<Span> spans_;
};

}  // namespace core
