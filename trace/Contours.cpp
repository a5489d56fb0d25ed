#include "trace/Contours.h"

#include "trace/PixelEdges.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace trace {
Chain LoopChain(const EdgeLoop& loop) {
  Chain chain;
  const auto& c = loop.corners;
  if (c.empty()) return chain;
  // The loop's top-most, left-most corner; its first side is the one heading
  // east from it round the ink, or west into it along the top of a hole.
  const ChainPoint top = *std::min_element(c.begin(), c.end(), [](ChainPoint a, ChainPoint b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  const bool hole = TwiceLoopArea(loop) < 0;
  std::vector<ChainPoint> pixels;  // the pixel on the ink side of every unit side
  std::size_t first = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const ChainPoint a = c[i];
    const ChainPoint b = c[(i + 1) % c.size()];
    const std::int32_t dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
    // The ink lies on the right of every side: below it heading east, left
    // of it heading south, above it heading west, right of it heading north.
    const std::int32_t offsetX = dy > 0 || dx < 0 ? -1 : 0;
    const std::int32_t offsetY = dx < 0 || dy < 0 ? -1 : 0;
    for (ChainPoint p = a; p != b; p.x += dx, p.y += dy) {
      const ChainPoint next{p.x + dx, p.y + dy};
      if (hole ? next == top && dx < 0 : p == top && dx > 0) first = pixels.size();
      pixels.push_back({p.x + offsetX, p.y + offsetY});
    }
  }
  std::rotate(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(first), pixels.end());
  auto& points = chain.points;
  for (const ChainPoint& p : pixels) {
    if (points.empty() || points.back() != p) points.push_back(p);
  }
  while (points.size() > 1 && points.back() == points.front()) points.pop_back();
  if (hole) std::reverse(points.begin() + 1, points.end());
  chain.end = points.size() == 1 ? WalkEnd::DeadEnd : WalkEnd::BackAtStart;
  const ChainPoint& last = points.back();
  chain.closed = points.size() > 2 && std::abs(last.x - points[0].x) <= 1 && std::abs(last.y - points[0].y) <= 1;
  return chain;
}

std::optional<ChainList> CollectContours(const Bitmap& image, Bitmap edgeMap, std::size_t minimumLength) {
  try {
    const auto loops = WalkPixelEdges(image);
    if (!loops) return std::nullopt;
    ChainList all;
    all.reserve(loops->size());
    for (const EdgeLoop& loop : *loops) all.push_back(LoopChain(loop));
    std::stable_sort(all.begin(), all.end(), [](const Chain& a, const Chain& b) {
      const ChainPoint p = a.points.front(), q = b.points.front();
      return p.y != q.y ? p.y < q.y : p.x < q.x;
    });
    ChainList chains;
    for (Chain& chain : all) {
      const bool fresh = std::any_of(chain.points.begin(), chain.points.end(),
                                     [&](ChainPoint p) { return edgeMap.IsInk(p.x, p.y); });
      if (!fresh) continue;
      for (const ChainPoint& p : chain.points) edgeMap.SetPaper(p.x, p.y);
      if (chain.points.size() > minimumLength) chains.push_back(std::move(chain));
    }
    return chains;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace trace
