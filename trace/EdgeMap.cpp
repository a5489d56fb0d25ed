#include "trace/EdgeMap.h"

#include <new>

namespace trace {

std::optional<Bitmap> BuildEdgeMap(const Bitmap& image) {
  try {
    // Work on paper bits (1 = paper) a byte at a time: a pixel stays ink in
    // the edge map when it or one of its neighbours is paper.
    Bitmap paper = image;
    paper.PadWithPaper();
    Bitmap edge = paper;
    const std::size_t stride = paper.stride;
    for (std::int32_t y = 0; y < paper.height; ++y) {
      const std::uint8_t* row = paper.Row(y);
      const std::uint8_t* above = y > 0 ? paper.Row(y - 1) : nullptr;
      const std::uint8_t* below = y + 1 < paper.height ? paper.Row(y + 1) : nullptr;
      std::uint8_t* out = edge.Row(y);
      for (std::size_t i = 0; i < stride; ++i) {
        const unsigned c = row[i];
        if (c == 0xFF) continue;
        const unsigned leftByte = i > 0 ? row[i - 1] : 0xFF;
        const unsigned rightByte = i + 1 < stride ? row[i + 1] : 0xFF;
        const unsigned left = (c >> 1) | ((leftByte & 1u) << 7);
        const unsigned right = ((c << 1) & 0xFFu) | (rightByte >> 7);
        const unsigned up = above ? above[i] : 0xFFu;
        const unsigned down = below ? below[i] : 0xFFu;
        const unsigned interior = ~(c | left | right | up | down) & 0xFFu;
        out[i] = static_cast<std::uint8_t>(c | interior);
      }
    }
    return edge;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace trace
