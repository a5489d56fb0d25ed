// The SVG file: the text path in its own 500-unit space, flipped so that y
// runs down as SVG draws it, one filled path per character.
#include <algorithm>

#include "shapeout/Writers.h"

namespace shapeout {
namespace {

// The height of the drawing space, as in the CGM picture.
constexpr int kSpaceHeight = 999;

std::string EscapeXml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters are not allowed in XML 1.0 text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') break;
        out += c;
    }
  }
  return out;
}

void AppendPoint(std::string& d, PathPoint p) {
  d += std::to_string(p.x);
  d += ' ';
  d += std::to_string(kSpaceHeight - p.y);
}

void AppendSegment(std::string& d, const PathNode& from, const PathNode& to) {
  if (IsCurve(from, to)) {
    d += " C";
    AppendPoint(d, from.out);
    d += ' ';
    AppendPoint(d, to.in);
    d += ' ';
  } else {
    d += " L";
  }
  AppendPoint(d, to.anchor);
}

void AppendSubpath(std::string& d, const TextPath& path, SubpathRange range) {
  const PathNode& first = path.nodes[range.first];
  if (!d.empty()) d += ' ';
  d += 'M';
  AppendPoint(d, first.anchor);
  for (std::size_t i = range.first + 1; i <= range.last; ++i)
    AppendSegment(d, path.nodes[i - 1], path.nodes[i]);
  if (first.Has(NodeFlag::SubpathClosed)) {
    const PathNode& last = path.nodes[range.last];
    if (IsCurve(last, first)) AppendSegment(d, last, first);
    d += " Z";
  }
}

}  // namespace

std::string WriteSvg(const TextPath& path, const DrawingInfo& info) {
  // The text's own width and the full height of the space, widened where
  // the outlines reach beyond them.
  const PathBounds b = Bounds(path);
  const int left = std::min(0, b.xMin);
  const int right = std::max(path.width, b.xMax);
  const int top = std::min(0, kSpaceHeight - b.yMax);
  const int bottom = std::max(kSpaceHeight, kSpaceHeight - b.yMin);
  const std::string w = std::to_string(right - left), h = std::to_string(bottom - top);

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" + h +
         "\" viewBox=\"" + std::to_string(left) + " " + std::to_string(top) + " " + w + " " + h + "\">\n";
  out += "<title>" + EscapeXml(info.titleUtf8) + "</title>\n";
  out += "<g fill=\"#000000\" fill-rule=\"nonzero\" stroke=\"none\">\n";
  std::string d;
  for (const SubpathRange& range : Subpaths(path)) {
    AppendSubpath(d, path, range);
    if (path.nodes[range.last].Has(NodeFlag::GlyphEnd)) {
      out += "<path d=\"" + d + "\"/>\n";
      d.clear();
    }
  }
  if (!d.empty()) out += "<path d=\"" + d + "\"/>\n";
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace shapeout
