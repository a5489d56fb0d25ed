#include "trace/ExactFit.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace trace {
namespace {

// +1 where the loop turns right (clockwise on the screen) at corner i, -1
// where it turns left.
int Turn(const std::vector<ChainPoint>& c, std::size_t i) {
  const std::size_t n = c.size();
  const ChainPoint& a = c[(i + n - 1) % n];
  const ChainPoint& b = c[i];
  const ChainPoint& d = c[(i + 1) % n];
  const std::int64_t cross =
      static_cast<std::int64_t>(b.x - a.x) * (d.y - b.y) - static_cast<std::int64_t>(b.y - a.y) * (d.x - b.x);
  return cross > 0 ? 1 : -1;
}

int Sign(std::int32_t v) { return (v > 0) - (v < 0); }

// Sides shorter than this on either end of a same-way pair make it a bump,
// not a corner.
constexpr std::int32_t kBreakSide = 2;

// A same-way pair of turns around a side this short or shorter, inside a
// piece, is a bump or notch of grain.
constexpr std::int32_t kBumpSide = 2;

// The fit runs on a grid kFine times finer than the pixels, where the
// staircase of pixel corners can be smoothed without leaving whole numbers,
// and the path keeps that grid: rounded to whole pixels, a long edge would
// move by up to half a pixel along its whole length.
constexpr std::int32_t kFine = 4;

// The points of a piece on the fine grid, each inner one the weighted mean
// (1, 2, 1) of itself and its neighbours: a staircase's inner and outer
// corners meet on the line between them, which is the edge the ink stands
// for, so the fit's tolerance measures how far it strays from that line
// rather than the steps. The ends, on corners of the ink, stay exact.
std::vector<ChainPoint> FinePoints(const std::vector<ChainPoint>& points) {
  std::vector<ChainPoint> fine(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0 || i + 1 == points.size()) {
      fine[i] = {points[i].x * kFine, points[i].y * kFine};
    } else {
      fine[i] = {points[i - 1].x + 2 * points[i].x + points[i + 1].x,
                 points[i - 1].y + 2 * points[i].y + points[i + 1].y};
    }
  }
  return fine;
}

// The squared distance a clean piece of the loop may stray: in proportion
// to the loop's larger side, between the tight tolerance and the clean one.
double CleanTolerance(const EdgeLoop& loop, const ExactSettings& settings) {
  const auto& c = loop.corners;
  const auto [left, right] =
      std::minmax_element(c.begin(), c.end(), [](ChainPoint a, ChainPoint b) { return a.x < b.x; });
  const auto [top, bottom] =
      std::minmax_element(c.begin(), c.end(), [](ChainPoint a, ChainPoint b) { return a.y < b.y; });
  const double distance = settings.cleanScale * std::max(right->x - left->x, bottom->y - top->y);
  const double tight = settings.fit.tolerance;
  return std::max(tight, std::min(distance * distance, settings.cleanTolerance));
}

// Appends the subpath of one loop.
void FitLoop(const EdgeLoop& loop, const ExactSettings& settings, TracedPath& path) {
  const std::size_t n = loop.corners.size();
  if (n < 4) return;
  const std::vector<bool> breaks = MarkBreaks(loop);
  const double cleanTolerance = CleanTolerance(loop, settings);
  std::size_t first = 0;
  while (!breaks[first]) ++first;  // a closed loop of sides always has breaks
  const std::size_t firstNode = path.nodes.size();
  std::size_t nodeIndex = firstNode;
  std::size_t from = first;
  do {
    std::size_t to = (from + 1) % n;
    while (!breaks[to]) to = (to + 1) % n;
    const std::vector<ChainPoint> points = LoopPoints(loop, from, to);
    const bool clean = static_cast<double>(CountBumps(loop, from, to)) <=
                       settings.cleanBumpShare * static_cast<double>(points.size() - 1);
    const double tolerance = clean ? cleanTolerance : settings.fit.tolerance;
    FitPiece(ThinPiece(FinePoints(points), settings.fit.thinningDistance * kFine), tolerance * kFine * kFine,
             path, nodeIndex);
    from = to;
  } while (from != first);
  CloseFittedSubpath(path, firstNode, nodeIndex);
}

}  // namespace

std::vector<bool> MarkBreaks(const EdgeLoop& loop) {
  const auto& c = loop.corners;
  const std::size_t n = c.size();
  std::vector<bool> breaks(n, false);
  if (n == 0) return breaks;
  std::vector<int> turns(n);
  std::vector<std::int32_t> sides(n);  // side i runs from corner i to corner i + 1
  for (std::size_t i = 0; i < n; ++i) {
    turns[i] = Turn(c, i);
    const ChainPoint& a = c[i];
    const ChainPoint& b = c[(i + 1) % n];
    sides[i] = std::abs(b.x - a.x) + std::abs(b.y - a.y);
  }
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t next = (i + 1) % n;
    if (turns[i] != turns[next]) continue;
    // A one-pixel bump or notch turns the same way twice too, but between
    // sides a pixel long; a corner has sides of some length on both ends.
    if (std::min(sides[(i + n - 1) % n], sides[next]) < kBreakSide) continue;
    breaks[i] = breaks[next] = true;
    any = true;
  }
  // A loop of short sides only (a speck): its same-way turns.
  if (!any) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t next = (i + 1) % n;
      if (turns[i] == turns[next]) breaks[i] = breaks[next] = true;
    }
  }
  return breaks;
}

std::size_t CountBumps(const EdgeLoop& loop, std::size_t from, std::size_t to) {
  const auto& c = loop.corners;
  const std::size_t n = c.size();
  if (n == 0) return 0;
  std::size_t bumps = 0;
  for (std::size_t i = from; i != to; i = (i + 1) % n) {
    const std::size_t next = (i + 1) % n;
    if (next == to) break;
    const std::int32_t side = std::abs(c[next].x - c[i].x) + std::abs(c[next].y - c[i].y);
    if (side <= kBumpSide && Turn(c, i) == Turn(c, next)) ++bumps;
  }
  return bumps;
}

std::vector<ChainPoint> LoopPoints(const EdgeLoop& loop, std::size_t from, std::size_t to) {
  const auto& c = loop.corners;
  const std::size_t n = c.size();
  std::vector<ChainPoint> points{c[from]};
  for (std::size_t i = from; i != to; i = (i + 1) % n) {
    const ChainPoint a = c[i];
    const ChainPoint b = c[(i + 1) % n];
    const std::int32_t dx = Sign(b.x - a.x), dy = Sign(b.y - a.y);
    for (ChainPoint p = a; p != b;) {
      p.x += dx;
      p.y += dy;
      points.push_back(p);
    }
  }
  return points;
}

std::optional<TracedPath> FitEdgeLoops(const EdgeLoopList& loops, const ExactSettings& settings) try {
  TracedPath path;
  path.grid = PathGrid::PixelCorners;
  path.unitsPerPixel = kFine;
  for (const EdgeLoop& loop : loops) {
    if (std::abs(TwiceLoopArea(loop)) > 2 * settings.noiseArea) FitLoop(loop, settings, path);
  }
  path.bounds = PathBoundingBox(path);
  return path;
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

}  // namespace trace
