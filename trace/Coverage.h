// How closely a trace follows its image: the filled traced outline sampled on
// the pixel grid and compared with the ink.
#pragma once

#include <cstdint>
#include <vector>

#include "trace/MonoImage.h"
#include "trace/TracedPath.h"

namespace trace {

// A point in continuous image coordinates: pixel (i, j) covers
// [i, i + 1) x [j, j + 1).
struct PointF {
  double x = 0;
  double y = 0;
};

using Polygon = std::vector<PointF>;

// The closed subpaths of a path as polygons in continuous coordinates (a
// path point is a pixel centre or a pixel corner, as its grid says, in its
// units), every curve cut into stepsPerCurve lines. Empty when memory runs
// out.
std::vector<Polygon> TracedPolygons(const TracedPath& path, int stepsPerCurve);

// For every pixel, row by row, how many of its n x n sample points lie inside
// the polygons under the even-odd rule (0 ... n * n). Empty when memory runs out.
std::vector<std::uint16_t> EvenOddCoverage(const std::vector<Polygon>& polygons, std::int32_t width,
                                           std::int32_t height, int n);

// The area in pixels where coverage (from EvenOddCoverage with the same n)
// and the ink of image differ: the sum over pixels of |covered share - ink|;
// -1 when coverage is not one value per pixel.
double DifferingArea(const Bitmap& image, const std::vector<std::uint16_t>& coverage, int n);

}  // namespace trace
