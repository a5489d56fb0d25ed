// The DXF file: the template's header, tables and blocks with the drawing
// limits of the text, then one POLYLINE on layer 3 per subpath, curves in 20
// straight pieces.
#include "shapeout/DrawingText.h"
#include "shapeout/DxfTemplate.h"
#include "shapeout/Flatten.h"
#include "shapeout/Writers.h"
#include "shapeout/resources/ResourceIds.h"

namespace shapeout {
namespace {

constexpr double kScale = kDxfUnitsPerUnit;

void AppendVertex(std::string& out, double x, double y) {
  out += "  0\r\nVERTEX\r\n  8\r\n3\r\n  10\r\n";
  AppendLine(out, FormatFixed(x));
  AppendLine(out, "  20");
  AppendLine(out, FormatFixed(y));
}

void AppendAnchor(std::string& out, const PathNode& node) {
  AppendVertex(out, node.anchor.x * kScale, node.anchor.y * kScale);
}

// A segment repeats its start point, so each segment boundary gives two
// equal vertices; a curve gives t = 0 ... 19/20 and then its end.
void AppendSegment(std::string& out, const PathNode& from, const PathNode& to) {
  if (IsCurve(from, to)) {
    for (int k = 0; k < kCurvePieces; ++k) {
      const CurvePoint p = CubicPoint(from, to, k, kScale);
      AppendVertex(out, p.x, p.y);
    }
  } else {
    AppendAnchor(out, from);
  }
  AppendAnchor(out, to);
}

void AppendPolyline(std::string& out, const TextPath& path, SubpathRange range) {
  for (const char* line : {"  0", "POLYLINE", "  8", "3", "  6", "CONTINUOUS", " 66", "  1"})
    AppendLine(out, line);
  const PathNode& first = path.nodes[range.first];
  AppendAnchor(out, first);
  for (std::size_t i = range.first + 1; i <= range.last; ++i)
    AppendSegment(out, path.nodes[i - 1], path.nodes[i]);
  if (first.Has(NodeFlag::SubpathClosed)) AppendSegment(out, path.nodes[range.last], first);
  AppendLine(out, "  0");
  AppendLine(out, "SEQEND");
}

}  // namespace

std::string WriteDxf(const TextPath& path, const DrawingInfo& info) {
  std::string out;
  out.reserve(16384 + path.nodes.size() * 1024);
  for (int id = kStrDxfTemplateFirst; id < kStrDxfLimitsFirst; ++id) AppendLine(out, DxfTemplateLine(id));
  // The limits: the chosen size in inches, times half a unit per byte.
  const double size = info.pointSizeTenths * static_cast<double>(kInchesPerTenthPoint);
  const double width = static_cast<double>(info.textBytes) * 0.5 * size;
  for (const std::string& line :
       {std::string("  9"), std::string("$LIMMIN"), std::string(" 10"), std::string("0.0"),
        std::string(" 20"), std::string("0.0"), std::string("  9"), std::string("$LIMMAX"),
        std::string(" 10"), FormatFixed(width), std::string(" 20"), FormatFixed(size)})
    AppendLine(out, line);
  for (int id = kStrDxfLimitsLast + 1; id <= kStrDxfTemplateLast; ++id) AppendLine(out, DxfTemplateLine(id));
  for (const SubpathRange& range : Subpaths(path)) AppendPolyline(out, path, range);
  for (const char* line : {"  0", "ENDSEC", "  0", "EOF"}) AppendLine(out, line);
  return out;
}

}  // namespace shapeout
