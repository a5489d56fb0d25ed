#include "shapematch/ShapeDrawing.h"

#include <algorithm>
#include <cmath>

#include "shapematch/Ideographs.h"
#include "shapematch/ReferenceFonts.h"

namespace shapematch::detail {

namespace {

// Room left around the ink, as a share of the picture's side.
constexpr double kMarginShare = 1.0 / 16;

// The outline, already placed in 26.6 pixels, drawn in grey into a square
// of size pixels; empty when it cannot be drawn.
GreyPicture Rasterize(const core::RasterOutline& outline, int size) {
  auto pixels = core::DrawGrey(outline, size);
  if (!pixels) return {};
  return GreyPicture{size, size, std::move(*pixels)};
}

}  // namespace

GreyPicture DrawOutline(core::RasterOutline& outline, int size) {
  GreyPicture picture;
  if (outline.points.empty() || size <= 0) return picture;
  const auto box = core::CurveBox(outline);
  if (!box) return picture;
  const double width = static_cast<double>(box->xMax - box->xMin);
  const double height = static_cast<double>(box->yMax - box->yMin);
  const double extent = std::max(width, height);
  if (extent <= 0) return picture;
  // Everything in 26.6 pixels: the ink box's longer side spans the square
  // less its margins, centred.
  const double inner = size * (1 - 2 * kMarginShare) * 64.0;
  const double scale = inner / extent;
  const double centreX = (box->xMin + box->xMax) / 2.0;
  const double centreY = (box->yMin + box->yMax) / 2.0;
  for (core::RasterOutline::Point& p : outline.points) {
    p.x = std::lround((p.x - centreX) * scale + size * 32.0);
    p.y = std::lround((p.y - centreY) * scale + size * 32.0);
  }
  return Rasterize(outline, size);
}

GreyPicture DrawOutlineByMoments(core::RasterOutline& outline, int size) {
  const std::vector<core::RasterOutline::Point> original = outline.points;
  const GreyPicture box = DrawOutline(outline, size);
  if (box.pixels.empty()) {
    outline.points = original;
    return box;
  }
  // The moments of the ink as drawn in its box, in pixels with y upward.
  double mass = 0, sumX = 0, sumY = 0, sumXX = 0, sumYY = 0;
  for (int row = 0; row < size; ++row) {
    const double y = size - (row + 0.5);
    for (int column = 0; column < size; ++column) {
      const double ink = box.pixels[row * size + column];
      if (ink == 0) continue;
      const double x = column + 0.5;
      mass += ink;
      sumX += ink * x;
      sumY += ink * y;
      sumXX += ink * x * x;
      sumYY += ink * y * y;
    }
  }
  if (mass <= 0) {
    outline.points = original;
    return box;
  }
  const double meanX = sumX / mass, meanY = sumY / mass;
  const double deviationX = std::sqrt(std::max(0.0, sumXX / mass - meanX * meanX));
  const double deviationY = std::sqrt(std::max(0.0, sumYY / mass - meanY * meanY));
  const double inner = size * (1 - 2 * kMarginShare);
  // A shape of one thin stroke keeps its box scale along that axis.
  const double scaleX = deviationX > 1 ? std::min(inner / (4 * deviationX), 4.0) : 1.0;
  const double scaleY = deviationY > 1 ? std::min(inner / (4 * deviationY), 4.0) : 1.0;
  // The box drawing moved its points to 26.6 pixels; move them on from there.
  for (core::RasterOutline::Point& p : outline.points) {
    p.x = std::lround(((p.x / 64.0 - meanX) * scaleX + size / 2.0) * 64);
    p.y = std::lround(((p.y / 64.0 - meanY) * scaleY + size / 2.0) * 64);
  }
  GreyPicture picture = Rasterize(outline, size);
  outline.points = original;
  return picture;
}

std::unique_ptr<ReferenceFace> ReferenceFace::Open(const std::string& path, int faceIndex) {
  auto font = core::ScalableFont::Open(path, faceIndex);
  if (!font) return nullptr;
  return std::unique_ptr<ReferenceFace>(new ReferenceFace(std::move(font)));
}

std::vector<char32_t> ReferenceFace::Ideographs() const {
  std::vector<char32_t> codePoints = font_->CodePoints();
  std::erase_if(codePoints, [](char32_t c) { return !IsStandardIdeograph(c); });
  std::sort(codePoints.begin(), codePoints.end());
  return codePoints;
}

GreyPicture ReferenceFace::Draw(char32_t codePoint, int size) const {
  if (!font_->Outline(codePoint, outline_)) return {};
  return DrawOutline(outline_, size);
}

GreyPicture ReferenceFace::DrawByMoments(char32_t codePoint, int size) const {
  if (!font_->Outline(codePoint, outline_)) return {};
  return DrawOutlineByMoments(outline_, size);
}

}  // namespace shapematch::detail

namespace shapematch {

ShapeOutline GlyphOutlineOf(const ReferenceFont& font, char32_t codePoint, int* unitsPerEm) {
  ShapeOutline outline;
  const auto face = core::ScalableFont::Open(font.path, font.faceIndex);
  core::RasterOutline loaded;
  if (!face || !face->Outline(codePoint, loaded)) return outline;
  std::size_t start = 0;
  for (short end : loaded.contourEnds) {
    ShapeContour contour;
    for (std::size_t i = start; i <= static_cast<std::size_t>(end); ++i) {
      contour.push_back({static_cast<double>(loaded.points[i].x), static_cast<double>(loaded.points[i].y),
                         loaded.tags[i] == core::RasterOutline::kOn});
    }
    start = static_cast<std::size_t>(end) + 1;
    outline.push_back(std::move(contour));
  }
  if (unitsPerEm) *unitsPerEm = face->UnitsPerEm();
  return outline;
}

}  // namespace shapematch
