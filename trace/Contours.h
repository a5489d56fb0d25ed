// Second stage of tracing: the boundary pixels of the edge map as chains of
// pixel positions, one per boundary, each boundary followed along the sides
// of its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "trace/MonoImage.h"

namespace trace {

struct EdgeLoop;

// Image coordinates: x the column, y the row from the top.
struct ChainPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const ChainPoint&) const = default;
};

enum class WalkEnd {
  BackAtStart,  // stepped onto the start pixel again
  DeadEnd,      // no ink neighbour: an isolated pixel
};

struct Chain {
  bool closed = false;  // ends next to its start pixel: only closed chains are fitted
  WalkEnd end = WalkEnd::BackAtStart;
  std::vector<ChainPoint> points;  // walking order, point 0 the start pixel
};

using ChainList = std::vector<Chain>;

// The ink pixels along one boundary of the image's ink, in walking order,
// from a loop of pixel sides (WalkPixelEdges): the pixel on the ink side of
// every side, each pixel once per run. Outer boundaries keep the loop's
// clockwise order; a hole's loop is turned round so that it too runs
// clockwise on the screen. Point 0 stays the pixel of the loop's first side,
// its top-most, left-most pixel.
Chain LoopChain(const EdgeLoop& loop);

// Every boundary of the image's ink as a chain of its edge-map pixels, in the
// order of their first pixels, top to bottom, left to right. Each boundary is
// followed along the sides of its pixels, so a boundary pixel shared with
// another boundary (a stroke touching a frame, ink touching at a corner, a
// one-pixel gap) sends neither walk astray. A chain whose pixels an earlier
// chain has all taken out of the edge map adds nothing (the hole of a ring
// one pixel thick, which lies on its outer chain). Keeps the chains of more
// than minimumLength points. nullopt when memory runs out.
std::optional<ChainList> CollectContours(const Bitmap& image, Bitmap edgeMap, std::size_t minimumLength);

}  // namespace trace
