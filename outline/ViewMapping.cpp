/*
 * Converts between working units and client pixels with a rounding multiply-divide, builds a
 * mapping from the em geometry, zoom and scroll, and clips the canvas to the client area. ToDevice
 * subtracts the origin, then scales by d/n; ToWorking scales by n/d, then adds the origin. Both
 * negate the scale for y because working y grows upward and device y downward. The two conversions
 * are therefore inverse up to rounding.
 */
#include "outline/ViewMapping.h"

#include <algorithm>

namespace outline {
namespace {

// a * b / c rounded to nearest, halves away from zero, in 64 bits.
std::int32_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  // A zero divisor gives 0 instead of dividing; MakeViewMapping keeps n and d at 1 or more, so its
  // mappings never reach this.
  if (c == 0) return 0;
  const std::int64_t p = a * b;
  std::int64_t q = p / c;
  const std::int64_t r = p % c;
  const std::int64_t absR = r < 0 ? -r : r;
  const std::int64_t absC = c < 0 ? -c : c;
  // The truncated quotient moves one step away from zero when the remainder is at least half the
  // divisor: 7 / 2 gives q 3, r 1, and 2 >= 2, so 4. For -7 / 2, q is -3 and the signs differ, so
  // -4.
  if (2 * absR >= absC) q += ((p < 0) != (c < 0)) ? -1 : 1;
  return static_cast<std::int32_t>(q);
}

}  // namespace

PolyPoint ViewMapping::ToDevice(std::int32_t x, std::int32_t y) const {
  // The y divisor is n but the factor is -d, so one working unit up is d/n pixels down.
  return {MulDiv(static_cast<std::int64_t>(x) - originX, d, n),
          MulDiv(static_cast<std::int64_t>(y) - originY, -static_cast<std::int64_t>(d), n)};
}

PolyPoint ViewMapping::ToWorking(std::int32_t deviceX, std::int32_t deviceY) const {
  // MulDiv runs before the origin is added, so only the scaled part is rounded; the origin is a
  // whole working unit.
  return {static_cast<std::int32_t>(originX + static_cast<std::int64_t>(MulDiv(deviceX, n, d))),
          static_cast<std::int32_t>(
              originY + static_cast<std::int64_t>(MulDiv(deviceY, n, -static_cast<std::int64_t>(d))))};
}

DeviceRect ViewMapping::ToDevice(const Rect32& r) const {
  const PolyPoint a = ToDevice(r.left, r.top);
  const PolyPoint b = ToDevice(r.right, r.bottom);
  return {a.x, a.y, b.x, b.y};
}

ViewMapping MakeViewMapping(const EmGeometry& em, std::int32_t n, std::int32_t d, std::int32_t scrollX,
                            std::int32_t scrollY) {
  ViewMapping m;
  // Non-positive zoom terms become 1, so neither direction divides by zero or flips the image.
  m.n = n > 0 ? n : 1;
  m.d = d > 0 ? d : 1;
  m.originX = scrollX - em.emBox.left - em.margin;
  m.originY = em.emBox.top + em.margin - scrollY;
  return m;
}

DeviceRect VisibleCanvas(const ViewMapping& mapping, const EmGeometry& em, const DeviceRect& client) {
  const PolyPoint topLeft = mapping.ToDevice(em.canvasBox.left, em.canvasBox.top);
  const PolyPoint bottomRight = mapping.ToDevice(em.canvasBox.right, em.canvasBox.bottom);
  const DeviceRect r{std::max(topLeft.x, client.left), std::max(topLeft.y, client.top),
                     std::min(bottomRight.x, client.right), std::min(bottomRight.y, client.bottom)};
  // When the clipped rectangle is empty, a default rectangle is returned instead of the inverted
  // one the max/min produced.
  return r.IsEmpty() ? DeviceRect{} : r;
}

}  // namespace outline
