// The shape of a glyph as a small vector that compares across styles: the
// glyph is drawn in grey into a fixed square, placed by the moments of its
// ink (the ink's centre in the middle, each axis scaled to four standard
// deviations of the ink, which one long stroke moves far less than it moves
// the ink box); at every edge the grey's gradient is split between the
// two nearest of eight directions, and each direction's strength is pooled
// over a grid of overlapping zones (a tent blur). A square root of every
// value evens out thick and thin strokes, and the vector is scaled to unit
// length, so the cosine of two vectors is their similarity (0 to 1).
//
// Two grids: a coarse one (4 x 4 zones, stored in bytes) for the full scan
// over every candidate, and a fine one (8 x 8 zones) for ranking the best
// few hundred again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace shapematch {

// A point of a TrueType outline: on the curve, or the control point of a
// quadratic spline (two control points in a row imply the on-curve point
// halfway between them). Any unit; y upward.
struct ShapePoint {
  double x = 0;
  double y = 0;
  bool onCurve = true;
};
using ShapeContour = std::vector<ShapePoint>;
using ShapeOutline = std::vector<ShapeContour>;

inline constexpr int kDirections = 8;
inline constexpr int kCoarseZones = 4;
inline constexpr int kFineZones = 8;
inline constexpr int kCoarseLength = kDirections * kCoarseZones * kCoarseZones;
inline constexpr int kFineLength = kDirections * kFineZones * kFineZones;

using CoarseVector = std::array<std::uint8_t, kCoarseLength>;
using FineVector = std::array<float, kFineLength>;

struct ShapeFeatures {
  CoarseVector coarse{};
  FineVector fine{};
};

// The side of the square a shape is drawn into before its features are taken.
inline constexpr int kShapeImageSize = 64;

// A grey picture, one byte a pixel (0 paper, 255 ink), rows from the top.
struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The features of a drawn outline; nullopt when it has no ink.
std::optional<ShapeFeatures> FeaturesOfOutline(const ShapeOutline& outline);

// The features of a grey picture of kShapeImageSize squared pixels in which
// the shape is already normalised; nullopt when it has no edges. Without
// withFine, the fine vector is left zero (indexing needs only the coarse).
std::optional<ShapeFeatures> FeaturesOfPicture(const GreyPicture& picture, bool withFine = true);

// The outline drawn into a size x size picture, its ink box scaled to fill
// the square less a margin, keeping its proportions (for showing it); empty
// when no ink.
GreyPicture DrawNormalised(const ShapeOutline& outline, int size);

// Coarse score: the dot product of two coarse vectors (larger is nearer).
int CoarseScore(const CoarseVector& a, const CoarseVector& b);

// Cosine of two fine vectors, clamped to 0..1.
double Similarity(const FineVector& a, const FineVector& b);

}  // namespace shapematch
