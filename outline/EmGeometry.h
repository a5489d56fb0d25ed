// The em of the open EUDC file in working units: the frame drawn around the
// character and the canvas that can be drawn on around it.
#pragma once

#include <cstdint>

namespace outline {

struct EmBox {
  std::int16_t left = 0;
  std::int16_t bottom = 0;
  std::int16_t right = 0;
  std::int16_t top = 0;
  bool operator==(const EmBox&) const = default;
};

struct EmGeometry {
  std::uint16_t unitsPerEm = 1024;
  std::int16_t emScale = 1;  // working units per font unit
  std::int16_t workingEm = 1024;
  EmBox emBox;                // the character's frame
  std::int16_t margin = 256;  // a quarter em around the frame
  EmBox canvasBox;            // the frame plus the margin on every side
};

// Working units per font unit: small ems are scaled up to about 1024 units so
// that editing has the same resolution whatever the file's em.
std::int16_t EmScale(std::uint16_t unitsPerEm);

EmGeometry MakeEmGeometry(std::uint16_t unitsPerEm, std::uint16_t usWinAscent, std::uint16_t usWinDescent);

}  // namespace outline
