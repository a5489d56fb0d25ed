// Curves flattened into 20 straight pieces, as the DXF and CGM drawings
// carry them: the cubic's points at t = k/20 from a table of single-precision
// Bernstein weights.
#pragma once

#include <array>

#include "shapeout/TextPath.h"

namespace shapeout {

inline constexpr int kCurvePieces = 20;

// Weights (1-t)^3, 3t(1-t)^2, 3t^2(1-t), t^3 at t = k/20, k = 0 ... 20.
const std::array<std::array<float, 4>, kCurvePieces + 1>& BernsteinWeights();

struct CurvePoint {
  double x = 0;
  double y = 0;
};

// The cubic from node a's anchor through a's outgoing and b's incoming
// controls to b's anchor at t = k/20, each control point first multiplied
// by scale (a single-precision factor).
CurvePoint CubicPoint(const PathNode& a, const PathNode& b, int k, double scale = 1.0);

}  // namespace shapeout
