#include "shapeout/Flatten.h"

namespace shapeout {
namespace {

constexpr std::array<std::array<float, 4>, kCurvePieces + 1> MakeWeights() {
  std::array<std::array<float, 4>, kCurvePieces + 1> w{};
  for (int k = 0; k <= kCurvePieces; ++k) {
    const double t = static_cast<double>(k) / kCurvePieces;
    const double u = 1 - t;
    w[k] = {static_cast<float>(u * u * u), static_cast<float>(3 * t * u * u),
            static_cast<float>(3 * t * t * u), static_cast<float>(t * t * t)};
  }
  return w;
}

constexpr auto kWeights = MakeWeights();

}  // namespace

const std::array<std::array<float, 4>, kCurvePieces + 1>& BernsteinWeights() { return kWeights; }

CurvePoint CubicPoint(const PathNode& a, const PathNode& b, int k, double scale) {
  const auto& w = kWeights[k];
  const double xs[4] = {a.anchor.x * scale, a.out.x * scale, b.in.x * scale, b.anchor.x * scale};
  const double ys[4] = {a.anchor.y * scale, a.out.y * scale, b.in.y * scale, b.anchor.y * scale};
  CurvePoint p;
  for (int i = 0; i < 4; ++i) {
    p.x += w[i] * xs[i];
    p.y += w[i] * ys[i];
  }
  return p;
}

}  // namespace shapeout
