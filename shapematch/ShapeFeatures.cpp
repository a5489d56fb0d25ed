/*
 * Turns a normalised grey picture into direction histograms and compares them. Sobel gradients are
 * taken at each interior pixel and each gradient's angle is split between its two nearest
 * directions. The strength is then pooled into zones with tent weights, once on a coarse grid and
 * optionally on a fine one. Each vector is square-rooted and scaled to unit length. The coarse
 * vector is quantised to bytes for the index; the fine one stays as floats. Outlines reach this
 * through DrawShape, which converts their points to the rasteriser's form.
 */
#include "shapematch/ShapeFeatures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "shapematch/ShapeDrawing.h"

namespace shapematch {

namespace {

// Scale from a unit-length coarse vector to its bytes; values above 255/640
// (a direction holding most of a zone's ink) are clipped, which is rare.
constexpr double kCoarseScale = 640.0;

// Tent pooling along one axis: each pixel column (or row) feeds at most the
// two zones whose centres lie within one zone width of it.
struct TentWeights {
  int zone[2] = {0, 0};
  float weight[2] = {0, 0};
};

template <int Zones>
std::array<TentWeights, kShapeImageSize> MakeTent() {
  std::array<TentWeights, kShapeImageSize> tent{};
  const double width = static_cast<double>(kShapeImageSize) / Zones;
  for (int x = 0; x < kShapeImageSize; ++x) {
    // With a zone width of 8 pixels, pixel 10 sits at 10.5/8 - 0.5 = 0.8125, giving 0.1875 to zone
    // 0 and 0.8125 to zone 1.
    const double position = (x + 0.5) / width - 0.5;  // in zone units, 0 = centre of zone 0
    const int left = static_cast<int>(std::floor(position));
    const double fraction = position - left;
    TentWeights& t = tent[x];
    t.zone[0] = std::clamp(left, 0, Zones - 1);
    // Before the first zone centre left is -1 and beyond the last left + 1 is Zones, so that side
    // gets zero weight, and edge pixels feed only the nearest zone with less than full weight.
    t.weight[0] = left >= 0 ? static_cast<float>(1 - fraction) : 0.f;
    t.zone[1] = std::clamp(left + 1, 0, Zones - 1);
    t.weight[1] = left + 1 < Zones ? static_cast<float>(fraction) : 0.f;
  }
  return tent;
}

template <int Zones>
void Pool(const std::array<TentWeights, kShapeImageSize>& tent, int x, int y, int direction, float strength,
          float* out) {
  const TentWeights& tx = tent[x];
  const TentWeights& ty = tent[y];
  // Each direction has its own Zones x Zones plane, stored row by row; the x and y weights
  // multiply, as in bilinear interpolation.
  float* plane = out + direction * Zones * Zones;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      plane[ty.zone[i] * Zones + tx.zone[j]] += strength * ty.weight[i] * tx.weight[j];
    }
  }
}

// Square root of every value, then unit length; false when all are zero.
template <std::size_t N>
bool Finish(std::array<float, N>& v) {
  double sum = 0;
  for (float& x : v) {
    // The square root damps strong edges so that a few heavy strokes do not dominate; then the sum
    // of squares scales the vector to unit length.
    x = std::sqrt(x);
    sum += static_cast<double>(x) * x;
  }
  if (sum <= 0) return false;
  const float inverse = static_cast<float>(1 / std::sqrt(sum));
  for (float& x : v) x *= inverse;
  return true;
}

}  // namespace

std::optional<ShapeFeatures> FeaturesOfPicture(const GreyPicture& picture, bool withFine) {
  constexpr int S = kShapeImageSize;
  // Only a picture of exactly the feature size is accepted, since the tents are built for it.
  if (picture.width != S || picture.height != S || picture.pixels.size() != static_cast<std::size_t>(S * S)) {
    return std::nullopt;
  }
  // Built once on the first call and reused; function-local statics are initialised only once,
  // even across threads.
  static const auto coarseTent = MakeTent<kCoarseZones>();
  static const auto fineTent = MakeTent<kFineZones>();
  std::array<float, kCoarseLength> coarse{};
  std::array<float, kFineLength> fine{};
  const auto at = [&](int x, int y) { return static_cast<float>(picture.pixels[y * S + x]); };
  constexpr float kSector = static_cast<float>(std::numbers::pi / 4);
  // The outermost ring of pixels is skipped because the Sobel kernel needs all eight neighbours.
  for (int y = 1; y < S - 1; ++y) {
    for (int x = 1; x < S - 1; ++x) {
      // Sobel, with y upward so the directions read as on paper.
      const float gx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                       (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
      // Rows are stored top down, so the row above minus the row below gives a gradient with y
      // pointing up.
      const float gy = (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1)) -
                       (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1));
      if (gx == 0 && gy == 0) continue;
      const float strength = std::sqrt(gx * gx + gy * gy);
      float angle = std::atan2(gy, gx);
      if (angle < 0) angle += 2 * static_cast<float>(std::numbers::pi);
      const float sector = angle / kSector;
      const int first = static_cast<int>(sector) % kDirections;
      const int second = (first + 1) % kDirections;
      // The strength is split linearly between the two neighbouring directions: at 30 degrees the
      // sector is 0.667, so direction 0 gets a third and direction 1 two thirds.
      const float share = sector - std::floor(sector);
      Pool<kCoarseZones>(coarseTent, x, y, first, strength * (1 - share), coarse.data());
      Pool<kCoarseZones>(coarseTent, x, y, second, strength * share, coarse.data());
      if (withFine) {
        Pool<kFineZones>(fineTent, x, y, first, strength * (1 - share), fine.data());
        Pool<kFineZones>(fineTent, x, y, second, strength * share, fine.data());
      }
    }
  }
  ShapeFeatures features;
  if (!Finish(coarse) || (withFine && !Finish(fine))) return std::nullopt;
  for (int i = 0; i < kCoarseLength; ++i) {
    // A unit component of 0.25 becomes 160; anything above 255/640 clips to 255.
    features.coarse[i] = static_cast<std::uint8_t>(std::min(255.0, std::round(coarse[i] * kCoarseScale)));
  }
  if (withFine) features.fine = fine;
  return features;
}

namespace {

// Draws the outline with draw, through the rasteriser's form of its points.
template <typename Draw>
GreyPicture DrawShape(const ShapeOutline& outline, int size, Draw draw) {
  core::RasterOutline raster;
  for (const ShapeContour& contour : outline) {
    // Contours of fewer than two points cannot enclose ink and are dropped.
    if (contour.size() < 2) continue;
    for (const ShapePoint& p : contour) {
      // A single non-finite or out-of-range point voids the whole outline rather than drawing a
      // distorted one.
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > 1e6 || std::abs(p.y) > 1e6) return {};
      // Sixteenths of a unit keep fractional working units.
      raster.points.push_back({std::lround(p.x * 16), std::lround(p.y * 16)});
      // Off-curve points are passed as conic, that is, quadratic control points.
      raster.tags.push_back(p.onCurve ? core::RasterOutline::kOn : core::RasterOutline::kConic);
    }
    // Contour ends are stored as short, so the total point count is capped at its maximum.
    if (raster.points.size() > static_cast<std::size_t>(std::numeric_limits<short>::max())) return {};
    raster.contourEnds.push_back(static_cast<short>(raster.points.size() - 1));
  }
  if (raster.points.empty()) return {};
  return draw(raster, size);
}

}  // namespace

GreyPicture DrawNormalised(const ShapeOutline& outline, int size) {
  return DrawShape(outline, size, detail::DrawOutline);
}

std::optional<ShapeFeatures> FeaturesOfOutline(const ShapeOutline& outline) {
  // Features are taken from the moment-placed drawing at the feature size, while DrawNormalised
  // uses ink-box placement at any size.
  const GreyPicture picture = DrawShape(outline, kShapeImageSize, detail::DrawOutlineByMoments);
  if (picture.pixels.empty()) return std::nullopt;
  return FeaturesOfPicture(picture);
}

int CoarseScore(const CoarseVector& a, const CoarseVector& b) {
  int sum = 0;
  // An integer dot product of the quantised vectors, for cheap ranking; larger means more alike.
  for (int i = 0; i < kCoarseLength; ++i) sum += a[i] * b[i];
  return sum;
}

double Similarity(const FineVector& a, const FineVector& b) {
  double sum = 0;
  for (int i = 0; i < kFineLength; ++i) sum += static_cast<double>(a[i]) * b[i];
  // Both vectors are unit length and non-negative, so the dot product is a cosine in [0, 1]; the
  // clamp only removes rounding overshoot.
  return std::clamp(sum, 0.0, 1.0);
}

}  // namespace shapematch
