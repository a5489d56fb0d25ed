// The drawing files, each built whole in memory from a text path: EPS (also
// written for Illustrator), DXF, binary CGM and SVG.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "shapeout/TextPath.h"

namespace shapeout {

// What the files say about the text besides its outlines.
struct DrawingInfo {
  std::size_t textBytes = 0;  // length of the Big5 text
  int pointSizeTenths = 360;  // the size the font dialog reported
  std::string titleUtf8;      // the text, for formats that keep a title
};

// The single-precision scale factors the formats were defined with.
inline constexpr float kPointsPerUnit = 1.0f / 15;  // EPS: units to points
inline constexpr float kDxfUnitsPerUnit = 0.001f;   // DXF: units to drawing units
inline constexpr float kInchesPerTenthPoint = 1.0f / 720;

std::string WriteEps(const TextPath& path, const DrawingInfo& info);
std::string WriteDxf(const TextPath& path, const DrawingInfo& info);
std::string WriteCgm(const TextPath& path, const DrawingInfo& info);
std::string WriteSvg(const TextPath& path, const DrawingInfo& info);

// Where a drawing written piece by piece goes; false refuses the piece and
// ends the writing.
using ByteSink = std::function<bool(std::string_view bytes)>;
// The size of the pieces a streamed drawing comes in (the last is shorter).
inline constexpr std::size_t kDrawingPieceBytes = 256 * 1024;
// The DXF file in pieces, never more of it in memory than one piece: a long
// text's file runs to tens of megabytes. False when the sink refused a piece.
bool WriteDxf(const TextPath& path, const DrawingInfo& info, const ByteSink& sink);

// The EPS bounding box: the extremes of the drawing's outlines in points,
// curves included (a curve's bulge, not its control points).
struct EpsBox {
  double left = 0, bottom = 0, right = 0, top = 0;
};
EpsBox EpsBoundingBox(const TextPath& path);

// The CGM picture's extent: the conventional 500 units per byte of text,
// widened where the drawing reaches beyond it, never wrapping around in 16
// bits.
struct VdcExtent {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 999;
};
VdcExtent CgmExtent(const TextPath& path, const DrawingInfo& info);

}  // namespace shapeout
