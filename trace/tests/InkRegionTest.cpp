// Every ink region of an image comes out of either trace with area: where
// strokes touch a frame, touch each other at a corner or pass it by a gap
// of a pixel or two, no boundary may be cut short or walked out and back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "trace/Contours.h"
#include "trace/EdgeMap.h"
#include "trace/Trace.h"
#include "trace/tests/TraceFixtures.h"
#include "trace/tests/TraceTestSupport.h"

namespace trace {
namespace {

using namespace trace_fixtures;

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  if (t < 0 || t > 1) return 1e9;  // butt ends
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// A 200 x 200 box with a frame `frame` pixels thick, a bold X (strokes
// 2 x halfWidth wide from (30, 30) to (169, 169) and from (169, 30) to
// (30, 169), butt ends) and a disc in the X's upper wedge. The ends of the X
// lie 4 pixels inside a frame of 16, a pixel or two inside one of 18 or 19,
// and touch one of 20 or more, at first by a pixel or two.
Bitmap XInABox(std::int32_t frame, double halfWidth) {
  return MakeBitmap(200, 200, [=](std::int32_t x, std::int32_t y) {
    if (x < frame || y < frame || x >= 200 - frame || y >= 200 - frame) return true;
    const double cx = x + 0.5, cy = y + 0.5;
    if (SegmentDistance(cx, cy, 30, 30, 169, 169) <= halfWidth ||
        SegmentDistance(cx, cy, 169, 30, 30, 169) <= halfWidth)
      return true;
    return (cx - 100) * (cx - 100) + (cy - 45) * (cy - 45) <= 100;
  });
}

// Two bars side by side, `gap` pixels apart, inside a frame 12 pixels thick
// that the left bar touches on its top.
Bitmap BarsInAFrame(std::int32_t gap) {
  return MakeBitmap(120, 120, [=](std::int32_t x, std::int32_t y) {
    if (x < 12 || y < 12 || x >= 108 || y >= 108) return true;
    const bool left = x >= 30 && x < 50 && y < 90;
    const bool right = x >= 50 + gap && x < 70 + gap && y >= 30 && y < 90;
    return left || right;
  });
}

// Squares that meet only at their corners: a diagonal chain of four, and a
// pair of frames of which one holds the other by a corner.
Bitmap CornerSquares() {
  return MakeBitmap(160, 160, [](std::int32_t x, std::int32_t y) {
    for (std::int32_t k = 0; k < 4; ++k) {
      if (x >= 10 + 30 * k && x < 40 + 30 * k && y >= 10 + 30 * k && y < 40 + 30 * k) return true;
    }
    return x >= 100 && x < 150 && y >= 10 && y < 60 && !(x >= 110 && x < 140 && y >= 20 && y < 50);
  });
}

// A square cut along its diagonal by a line of paper a pixel wide, so the two
// halves touch at every step of the cut; and a 45-degree bar beside a
// frame, one pixel of paper between them measured along the rows.
Bitmap DiagonalCuts() {
  return MakeBitmap(160, 160, [](std::int32_t x, std::int32_t y) {
    if (x >= 10 && x < 70 && y >= 10 && y < 70) return x + y != 79;
    if (x >= 150 || y >= 150) return true;
    const std::int32_t d = x - y;
    return d >= 10 && d < 30 && x < 148 && y > 80;
  });
}

struct Region {
  std::int32_t x = 0;  // its first pixel in scan order
  std::int32_t y = 0;
  std::size_t pixels = 0;
  double covered = 0;  // pixels' worth of the region inside the traced path
};

// The ink regions of image (ink joined by sides and corners, as both traces
// join it) with how much of each the filled path covers, 4 x 4 samples a pixel.
std::vector<Region> CoveredRegions(const Bitmap& image, const TracedPath& path) {
  constexpr int kSamples = 4;
  const auto coverage =
      EvenOddCoverage(TracedPolygons(path, 32), image.width, image.height, kSamples);
  const auto w = static_cast<std::size_t>(image.width);
  std::vector<bool> seen(w * static_cast<std::size_t>(image.height), false);
  std::vector<Region> regions;
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      if (!image.IsInk(x, y) || seen[y * w + x]) continue;
      Region r{x, y};
      std::vector<ChainPoint> stack{{x, y}};
      seen[y * w + x] = true;
      while (!stack.empty()) {
        const ChainPoint p = stack.back();
        stack.pop_back();
        ++r.pixels;
        r.covered += coverage[p.y * w + p.x] / double(kSamples * kSamples);
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
          for (std::int32_t dx = -1; dx <= 1; ++dx) {
            const std::int32_t u = p.x + dx, v = p.y + dy;
            if (!image.Contains(u, v) || !image.IsInk(u, v) || seen[v * w + u]) continue;
            seen[v * w + u] = true;
            stack.push_back({u, v});
          }
        }
      }
      regions.push_back(r);
    }
  }
  return regions;
}

struct Case {
  std::string name;
  Bitmap image;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const std::int32_t frame : {16, 18, 19, 20, 21, 22, 24}) {
    for (const double halfWidth : {13.0, 14.0}) {
      cases.push_back({"X, frame " + std::to_string(frame) + ", half width " + std::to_string(halfWidth),
                       XInABox(frame, halfWidth)});
    }
  }
  for (const std::int32_t gap : {1, 2}) cases.push_back({"bars " + std::to_string(gap) + " apart", BarsInAFrame(gap)});
  cases.push_back({"corner squares", CornerSquares()});
  cases.push_back({"diagonal cuts", DiagonalCuts()});
  return cases;
}

// Every region of thick strokes keeps nearly all its area: the default trace
// runs through the centres of the boundary pixels and so loses half a pixel
// round each region, the exact one nothing.
TEST(InkRegions, EveryRegionComesOutWithItsArea) {
  for (const Case& c : Cases()) {
    for (const bool exact : {false, true}) {
      SCOPED_TRACE(c.name + (exact ? ", exact" : ", default"));
      const auto path = TraceBitmapAs(c.image, exact);
      ASSERT_TRUE(path.has_value());
      for (const Region& r : CoveredRegions(c.image, *path)) {
        EXPECT_GT(r.covered, (exact ? 0.97 : 0.85) * static_cast<double>(r.pixels))
            << "region at " << r.x << "," << r.y << " of " << r.pixels << " pixels";
      }
    }
  }
}

// The chains close round their boundaries: none is walked out and back
// (which encloses no area) where the image has a boundary of some area.
TEST(InkRegions, EveryChainOfAThickBoundaryEnclosesArea) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    auto chains = CollectContours(c.image, *BuildEdgeMap(c.image), 10);
    ASSERT_TRUE(chains.has_value());
    for (const Chain& chain : *chains) {
      EXPECT_TRUE(chain.closed);
      EXPECT_GT(TwiceSignedArea(chain.points), static_cast<std::int64_t>(chain.points.size()))
          << "chain from " << chain.points[0].x << "," << chain.points[0].y;
    }
  }
}

}  // namespace
}  // namespace trace
