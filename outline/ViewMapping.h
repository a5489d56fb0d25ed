// How a glyph view maps working units (y up) to the pixels of its client
// area (y down): a zoom ratio of n working units to d pixels, scrolled by
// whole working units from the canvas' top-left corner. The mapping is a
// plain value so that hit tests and their tests need no window.
#pragma once

#include <cstdint>

#include "outline/EmGeometry.h"
#include "outline/GlyphOutline.h"
#include "outline/Selection.h"

namespace outline {

struct ViewMapping {
  std::int32_t n = 1;  // working units ...
  std::int32_t d = 1;  // ... shown on this many pixels
  // The working-unit point that lands on client pixel (0, 0).
  std::int32_t originX = 0;
  std::int32_t originY = 0;

  // Both directions round to the nearest integer, halves away from zero
  // (what the system's MulDiv gives), so a pixel maps back to the working
  // unit it shows when d <= n.
  PolyPoint ToDevice(std::int32_t x, std::int32_t y) const;
  PolyPoint ToWorking(std::int32_t deviceX, std::int32_t deviceY) const;

  // Maps the two corners of a working-unit rectangle separately: left/top
  // of the result is where (left, top) lands. Since y flips, the result's
  // top lies below its bottom on screen.
  DeviceRect ToDevice(const Rect32& r) const;
};

// The mapping of a view with zoom ratio n/d (both positive) scrolled by
// (scrollX, scrollY) working units: at scroll (0, 0) the canvas' top-left
// corner sits at the client's top-left pixel.
ViewMapping MakeViewMapping(const EmGeometry& em, std::int32_t n, std::int32_t d, std::int32_t scrollX,
                            std::int32_t scrollY);

// The canvas in client pixels, clipped to the client rectangle; empty when
// the canvas is scrolled out of sight. Mouse tools react only inside it.
DeviceRect VisibleCanvas(const ViewMapping& mapping, const EmGeometry& em, const DeviceRect& client);

}  // namespace outline
