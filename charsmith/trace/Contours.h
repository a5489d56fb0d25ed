// Second stage of tracing: following the boundary pixels of the edge map
// into chains of pixel positions, one per boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "charsmith/trace/MonoImage.h"

namespace trace {

// Image coordinates: x the column, y the row from the top.
struct ChainPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const ChainPoint&) const = default;
};

enum class WalkEnd {
  BackAtStart,  // stepped onto the start pixel again
  DeadEnd,      // no ink neighbour: an isolated pixel
  StepLimit,    // took more steps than any walk can (a guard; see FollowBoundary)
};

struct Chain {
  bool closed = false;  // ends next to its start pixel: only closed chains are fitted
  WalkEnd end = WalkEnd::BackAtStart;
  std::vector<ChainPoint> points;  // walking order, point 0 the start pixel
};

using ChainList = std::vector<Chain>;

// Direction numbers 0 ... 7 run clockwise on the screen from east.
inline constexpr std::int32_t kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
inline constexpr std::int32_t kStepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Walks the ink of edgeMap from (x, y), heading east, always trying the
// neighbour behind on the left first and turning clockwise, until the walk
// steps back onto the start, finds no ink neighbour, or has taken maxSteps
// steps. Every pixel stepped onto is recorded (the start once). closed: more
// than 2 points, the last next to the start, and the walk came back to it.
//
// The next pixel depends only on the pixel the walk came from and the one it
// is on, and from the next pair the previous one can be recovered (the first
// ink counter-clockwise round the current pixel), so the walk permutes these
// pairs: it always comes back to its start, within 8 steps per ink pixel of
// the map. maxSteps is a guard that holds even should that ever fail.
Chain FollowBoundary(const Bitmap& edgeMap, std::int32_t x, std::int32_t y, std::size_t maxSteps);

// The step guard for a walk over a map with inkCount ink pixels.
constexpr std::size_t WalkStepLimit(std::size_t inkCount) { return 8 * inkCount + 8; }

// Scans the edge map top to bottom, left to right, follows the boundary from
// every ink pixel found and takes the walked pixels out of the map; keeps the
// chains of more than minimumLength points, in the order found. nullopt when
// memory runs out.
std::optional<ChainList> CollectContours(Bitmap edgeMap, std::size_t minimumLength);

}  // namespace trace
