/*
 * Builds the working-unit em, its frame and a quarter-em canvas from a font's em size and Windows
 * ascent and descent.
 */
#include "outline/EmGeometry.h"

namespace outline {
namespace {

std::int16_t I16(std::int32_t v) { return static_cast<std::int16_t>(v); }

}  // namespace

std::int16_t EmScale(std::uint16_t unitsPerEm) {
  // Zero would divide by zero; ems of 1024 or more keep scale 1. Integer division truncates: 256
  // gives 4, 300 gives 3.
  if (unitsPerEm >= 1024 || unitsPerEm == 0) return 1;
  return I16(1024 / unitsPerEm);
}

EmGeometry MakeEmGeometry(std::uint16_t unitsPerEm, std::uint16_t usWinAscent, std::uint16_t usWinDescent) {
  EmGeometry g;
  g.unitsPerEm = unitsPerEm;
  g.emScale = EmScale(unitsPerEm);
  const std::int32_t k = g.emScale;
  g.workingEm = I16(unitsPerEm * k);
  g.emBox = {0, I16(k * (1 - static_cast<std::int32_t>(usWinDescent))), I16(k * (unitsPerEm - 1)),
             I16(k * usWinAscent)};
  g.margin = I16(g.workingEm >> 2);
  g.canvasBox = {I16(g.emBox.left - g.margin), I16(g.emBox.bottom - g.margin), I16(g.emBox.right + g.margin),
                 I16(g.emBox.top + g.margin)};
  return g;
}

}  // namespace outline
