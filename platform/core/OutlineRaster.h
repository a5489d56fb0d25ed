// Outlines in FreeType's own form, drawn in grey by its rasteriser, and
// scalable fonts opened for the outlines of their glyphs in font units. For
// code that compares glyph shapes as pictures (the shape index): what it
// draws and what it reads from reference fonts go through one rasteriser.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

// An outline as FreeType holds it: points (font units, or 26.6 pixels once
// placed for drawing), one tag per point and the index of each contour's
// last point.
struct RasterOutline {
  struct Point {
    long x = 0;
    long y = 0;
    bool operator==(const Point&) const = default;
  };
  static constexpr std::uint8_t kConic = 0;  // control point of a quadratic spline
  static constexpr std::uint8_t kOn = 1;     // on the curve
  static constexpr std::uint8_t kCubic = 2;  // control point of a cubic spline

  std::vector<Point> points;
  std::vector<std::uint8_t> tags;
  std::vector<short> contourEnds;
};

// The box of the curves themselves (not of their control points); nullopt
// for an empty or malformed outline.
struct RasterBox {
  long xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::optional<RasterBox> CurveBox(const RasterOutline& outline);

// The outline, its points in 26.6 pixels with y upward, drawn anti-aliased
// into a size x size picture of one byte a pixel (0 paper, 255 ink), rows
// from the top; nullopt when it is malformed or FreeType cannot draw it.
std::optional<std::vector<std::uint8_t>> DrawGrey(const RasterOutline& outline, int size);

// A scalable font file opened through its Unicode cmap. Not shared between
// threads; each thread opens its own.
class ScalableFont {
 public:
  // nullptr when the face cannot be opened, is not scalable or has no
  // Unicode cmap.
  static std::unique_ptr<ScalableFont> Open(const std::string& path, int faceIndex);
  ~ScalableFont();
  ScalableFont(const ScalableFont&) = delete;
  ScalableFont& operator=(const ScalableFont&) = delete;

  std::string Family() const;
  int UnitsPerEm() const;
  // Every code point the cmap maps to a glyph, in cmap order.
  std::vector<char32_t> CodePoints() const;
  // The unhinted outline of the code point's glyph in font units; false when
  // the font has no glyph for it or the glyph is not an outline.
  bool Outline(char32_t codePoint, RasterOutline& outline) const;

 private:
  struct Handles;
  explicit ScalableFont(std::unique_ptr<Handles> handles);
  std::unique_ptr<Handles> handles_;
};

}  // namespace core
