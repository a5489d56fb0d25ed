#include "trace/PixelEdges.h"

#include <new>

namespace trace {
namespace {

// Headings east, south, west, north: clockwise on the screen, so a right
// turn is +1 and a left turn +3 (mod 4).
constexpr std::int32_t kHeadX[4] = {1, 0, -1, 0};
constexpr std::int32_t kHeadY[4] = {0, 1, 0, -1};
// From a corner, the pixel ahead on the right and the one ahead on the left
// of each heading.
constexpr std::int32_t kAheadRightX[4] = {0, -1, -1, 0};
constexpr std::int32_t kAheadRightY[4] = {0, 0, -1, -1};
constexpr std::int32_t kAheadLeftX[4] = {0, 0, -1, -1};
constexpr std::int32_t kAheadLeftY[4] = {-1, 0, 0, -1};

class EdgeWalker {
 public:
  explicit EdgeWalker(const Bitmap& image)
      : image_(image),
        width_(static_cast<std::size_t>(image.width)),
        walked_(width_ * (static_cast<std::size_t>(image.height) + 1), 0) {}

  void Run(EdgeLoopList& loops) {
    const std::int32_t h = image_.height;
    const std::size_t bytes = (width_ + 7) / 8;
    const int spare = image_.width & 7;
    const std::uint8_t lastMask = spare == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF << (8 - spare));
    // Every loop has a horizontal side; each is found where a pixel and the
    // one above it differ, whole bytes of equal pixels passed over.
    for (std::int32_t y = 0; y <= h; ++y) {
      const std::uint8_t* above = y > 0 ? image_.Row(y - 1) : nullptr;
      const std::uint8_t* below = y < h ? image_.Row(y) : nullptr;
      for (std::size_t i = 0; i < bytes; ++i) {
        std::uint8_t differ =
            static_cast<std::uint8_t>((above ? above[i] : 0xFF) ^ (below ? below[i] : 0xFF));
        if (i + 1 == bytes) differ &= lastMask;
        while (differ != 0) {
          const int bit = __builtin_clz(static_cast<unsigned>(differ)) - 24;
          differ &= static_cast<std::uint8_t>(~(0x80u >> bit));
          const std::int32_t x = static_cast<std::int32_t>(i * 8) + bit;
          if (walked_[Side(x, y)]) continue;
          // Ink below: walk east along the side's top; ink above: west.
          loops.push_back(below && Ink(x, y) ? Walk(x, y, 0) : Walk(x + 1, y, 2));
        }
      }
    }
  }

 private:
  std::size_t Side(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
  }

  bool Ink(std::int32_t x, std::int32_t y) const { return image_.Contains(x, y) && image_.IsInk(x, y); }

  // Walks one loop from corner (x, y) along heading, with ink on the right,
  // until it is back there with the same heading.
  EdgeLoop Walk(const std::int32_t startX, const std::int32_t startY, const int startHeading) {
    EdgeLoop loop;
    std::int32_t x = startX, y = startY;
    int heading = startHeading;
    // A loop crosses no side twice: the bound only guards against a fault.
    const std::size_t limit =
        2 * (walked_.size() + static_cast<std::size_t>(image_.height) * (width_ + 1)) + 4;
    for (std::size_t steps = 0; steps < limit; ++steps) {
      if (heading == 0) walked_[Side(x, y)] = 1;
      if (heading == 2) walked_[Side(x - 1, y)] = 1;
      x += kHeadX[heading];
      y += kHeadY[heading];
      const bool left = Ink(x + kAheadLeftX[heading], y + kAheadLeftY[heading]);
      const bool right = Ink(x + kAheadRightX[heading], y + kAheadRightY[heading]);
      // Ink ahead on the left is followed round whether or not there is ink
      // ahead on the right: that is the turn that joins corner-touching ink.
      const int next = left ? (heading + 3) % 4 : right ? heading : (heading + 1) % 4;
      if (next != heading) loop.corners.push_back({x, y});
      heading = next;
      if (x == startX && y == startY && heading == startHeading) break;
    }
    return loop;
  }

  const Bitmap& image_;
  std::size_t width_;
  std::vector<std::uint8_t> walked_;  // horizontal sides already walked, row y above pixel row y
};

}  // namespace

std::optional<EdgeLoopList> WalkPixelEdges(const Bitmap& image) try {
  EdgeLoopList loops;
  if (image.width <= 0 || image.height <= 0) return loops;
  EdgeWalker(image).Run(loops);
  return loops;
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

std::int64_t TwiceLoopArea(const EdgeLoop& loop) {
  const auto& c = loop.corners;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const ChainPoint& a = c[i];
    const ChainPoint& b = c[(i + 1) % c.size()];
    sum += static_cast<std::int64_t>(a.x) * b.y - static_cast<std::int64_t>(b.x) * a.y;
  }
  return sum;
}

}  // namespace trace
