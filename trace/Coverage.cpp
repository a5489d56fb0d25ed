/*
 * Measures how closely a traced path matches its bitmap, in three steps run in order.
 * TracedPolygons flattens each closed subpath into a polygon in continuous pixel coordinates.
 * EvenOddCoverage scan-converts those polygons at n x n samples per pixel into per-pixel counts.
 * DifferingArea turns the counts into shares and sums their absolute difference from the ink. The
 * same n must reach both of the last two calls, since the counts are divided by n squared; an
 * empty result from running out of memory makes DifferingArea return -1 for any image with pixels.
 */
#include "trace/Coverage.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace trace {

std::vector<Polygon> TracedPolygons(const TracedPath& path, int stepsPerCurve) try {
  std::vector<Polygon> polygons;
  // Points on the centre grid are moved half a pixel, so pixel (i, j)'s centre lands at (i + 0.5,
  // j + 0.5); corner-grid points already lie on pixel boundaries.
  const double offset = path.grid == PathGrid::PixelCentres ? 0.5 : 0.0;
  const double unit = 1.0 / std::max(1, path.unitsPerPixel);
  const auto centre = [offset, unit](PathPoint p) { return PointF{p.x * unit + offset, p.y * unit + offset}; };
  for (const SubpathRange& sub : ClosedSubpaths(path)) {
    Polygon polygon;
    for (std::size_t j = 0; j < sub.count; ++j) {
      const PathNode& a = path.nodes[sub.first + j];
      // The modulo closes the polygon: the last node's segment runs back to the first node.
      const PathNode& b = path.nodes[sub.first + (j + 1) % sub.count];
      polygon.push_back(centre(a.anchor));
      if (!IsCurveSegment(a, b)) continue;
      const PointF p[4] = {centre(a.anchor), centre(a.out), centre(b.in), centre(b.anchor)};
      // Only inner points are added, because the end point is pushed as the next node's anchor;
      // stepsPerCurve 4 gives t = 0.25, 0.5, 0.75, and 1 or less adds none, leaving a straight
      // edge.
      for (int k = 1; k < stepsPerCurve; ++k) {
        const double t = static_cast<double>(k) / stepsPerCurve;
        const double s = 1 - t;
        const double w[4] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
        polygon.push_back({w[0] * p[0].x + w[1] * p[1].x + w[2] * p[2].x + w[3] * p[3].x,
                           w[0] * p[0].y + w[1] * p[1].y + w[2] * p[2].y + w[3] * p[3].y});
      }
    }
    polygons.push_back(std::move(polygon));
  }
  return polygons;
} catch (const std::bad_alloc&) {
  return {};
}

std::vector<std::uint16_t> EvenOddCoverage(const std::vector<Polygon>& polygons, std::int32_t width,
                                           std::int32_t height, int n) try {
  std::vector<std::uint16_t> coverage(static_cast<std::size_t>(width) * height, 0);
  const std::int64_t rows = static_cast<std::int64_t>(height) * n;
  const std::int64_t columns = static_cast<std::int64_t>(width) * n;
  // Crossings of every edge with the horizontal lines through the sample
  // rows (y = (r + 0.5) / n), bucketed by row.
  std::vector<std::vector<double>> crossings(static_cast<std::size_t>(rows));
  for (const Polygon& polygon : polygons) {
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      PointF a = polygon[i];
      PointF b = polygon[(i + 1) % polygon.size()];
      // A horizontal edge crosses no sample row and would divide by zero below.
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      // Sample rows whose centre lies in [a.y, b.y).
      const std::int64_t first =
          std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(a.y * n - 0.5)));
      const std::int64_t end =
          std::min<std::int64_t>(rows, static_cast<std::int64_t>(std::ceil(b.y * n - 0.5)));
      for (std::int64_t r = first; r < end; ++r) {
        const double y = (static_cast<double>(r) + 0.5) / n;
        crossings[static_cast<std::size_t>(r)].push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
  }
  for (std::int64_t r = 0; r < rows; ++r) {
    auto& xs = crossings[static_cast<std::size_t>(r)];
    // Sorted crossings pair up into inside spans under the even-odd rule; the k + 1 bound ignores
    // an unpaired last crossing.
    std::sort(xs.begin(), xs.end());
    std::uint16_t* row = coverage.data() + static_cast<std::size_t>(r / n) * static_cast<std::size_t>(width);
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Sample columns whose centre lies in [xs[k], xs[k + 1]).
      const std::int64_t from =
          std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(xs[k] * n - 0.5)));
      const std::int64_t to =
          std::min<std::int64_t>(columns, static_cast<std::int64_t>(std::ceil(xs[k + 1] * n - 0.5)));
      // c / n maps each sample column to its pixel, so a pixel gains at most n per sample row and
      // n x n in all.
      for (std::int64_t c = from; c < to; ++c) ++row[c / n];
    }
  }
  return coverage;
} catch (const std::bad_alloc&) {
  return {};
}

double DifferingArea(const Bitmap& image, const std::vector<std::uint16_t>& coverage, int n) {
  if (coverage.size() != static_cast<std::size_t>(image.width) * image.height) return -1;
  const double samples = static_cast<double>(n) * n;
  double area = 0;
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      // With n = 4 and 12 samples inside, the share is 0.75; over an ink pixel this adds 0.25, and
      // over paper 0.75.
      const double covered = coverage[static_cast<std::size_t>(y) * image.width + x] / samples;
      area += std::fabs(covered - (image.IsInk(x, y) ? 1.0 : 0.0));
    }
  }
  return area;
}

}  // namespace trace
