/*
 * Bitmap helpers: allocating all-ink rows, setting the bits past the last pixel to paper, and an
 * ink count taken pixel by pixel so that padding is never counted.
 */
#include "trace/MonoImage.h"

#include <bit>

namespace trace {

Bitmap Bitmap::Filled(std::int32_t width, std::int32_t height) {
  Bitmap b;
  b.width = width;
  b.height = height;
  b.stride = RowStride(width);
  b.bits.assign(b.stride * static_cast<std::size_t>(height), 0);
  return b;
}

void Bitmap::PadWithPaper() {
  const std::size_t used = static_cast<std::size_t>(width) / 8;
  const int spare = width & 7;
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = Row(y);
    std::size_t i = used;
    // For width 10, spare is 2: byte 1 keeps its two pixel bits and 0xFF >> 2 = 0x3F sets its six
    // padding bits, and every later byte becomes 0xFF.
    if (spare != 0) row[i++] |= static_cast<std::uint8_t>(0xFF >> spare);
    for (; i < stride; ++i) row[i] = 0xFF;
  }
}

std::size_t Bitmap::InkCount() const {
  std::size_t count = 0;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) count += IsInk(x, y) ? 1 : 0;
  return count;
}

}  // namespace trace
