#include "charsmith/trace/Contours.h"

#include <cstdlib>
#include <new>

namespace trace {
namespace {

struct WalkState {
  std::int32_t x;
  std::int32_t y;
  int direction;  // the step that led here
};

bool IsEdge(const Bitmap& map, std::int32_t x, std::int32_t y) {
  return map.Contains(x, y) && map.IsInk(x, y);
}

// The first ink neighbour in the clockwise search that starts behind on the
// left of the heading; -1 when there is none.
int NextDirection(const Bitmap& map, const WalkState& s) {
  for (int k = 5; k <= 12; ++k) {
    const int d = (s.direction + k) & 7;
    if (IsEdge(map, s.x + kStepX[d], s.y + kStepY[d])) return d;
  }
  return -1;
}

}  // namespace

Chain FollowBoundary(const Bitmap& edgeMap, std::int32_t x, std::int32_t y, std::size_t maxSteps) {
  Chain chain;
  const ChainPoint start{x, y};
  chain.points.push_back(start);
  WalkState state{x, y, 0};
  for (std::size_t steps = 0;; ++steps) {
    if (steps == maxSteps) {
      chain.end = WalkEnd::StepLimit;
      break;
    }
    const int d = NextDirection(edgeMap, state);
    if (d < 0) {
      chain.end = WalkEnd::DeadEnd;
      break;
    }
    state = {state.x + kStepX[d], state.y + kStepY[d], d};
    if (state.x == start.x && state.y == start.y) {
      chain.end = WalkEnd::BackAtStart;
      break;
    }
    chain.points.push_back({state.x, state.y});
  }

  const ChainPoint& last = chain.points.back();
  chain.closed = chain.end == WalkEnd::BackAtStart && chain.points.size() > 2 &&
                 std::abs(last.x - start.x) <= 1 && std::abs(last.y - start.y) <= 1;
  return chain;
}

std::optional<ChainList> CollectContours(Bitmap edgeMap, std::size_t minimumLength) {
  try {
    edgeMap.PadWithPaper();
    const std::size_t stepLimit = WalkStepLimit(edgeMap.InkCount());
    ChainList chains;
    for (std::int32_t y = 0; y < edgeMap.height; ++y) {
      const std::uint8_t* row = edgeMap.Row(y);
      for (std::size_t i = 0; i < edgeMap.stride; ++i) {
        if (row[i] == 0xFF) continue;  // eight paper pixels
        for (int bit = 0; bit < 8; ++bit) {
          // Re-read the byte: a walk may just have taken pixels out of it.
          if ((row[i] & kPixelMask[bit]) != 0) continue;
          const auto x = static_cast<std::int32_t>(i * 8 + static_cast<std::size_t>(bit));
          Chain chain = FollowBoundary(edgeMap, x, y, stepLimit);
          for (const ChainPoint& p : chain.points) edgeMap.SetPaper(p.x, p.y);
          if (chain.points.size() > minimumLength) chains.push_back(std::move(chain));
        }
      }
    }
    return chains;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace trace
