// The selection shared by the editor windows: which contours are selected, in
// the order they were picked, their union box and the handle rectangles of
// the last drawing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "outline/GlyphOutline.h"

namespace outline {

// Handle rectangles are in device pixels, same RECT sense.
using DeviceRect = Rect32;

struct SelectionState {
  static constexpr std::size_t kMaxSelected = 1024;

  std::vector<std::uint16_t> selected;  // contour indices, selection order
  Rect32 unionBox;
  std::array<DeviceRect, 8> handles{};  // handle kinds 2 ... 9

  std::size_t Count() const { return selected.size(); }
  bool Empty() const { return selected.empty(); }
  void Clear() { selected.clear(); }
};

}  // namespace outline
