/*
 * Builds an SVG document as text: a header and viewBox sized to the image, then one even-odd path
 * whose d attribute holds an M, the segments and a Z for each closed subpath. Coordinates are
 * exact fractions of the path's units, written over a doubled denominator so that the half-pixel
 * shift of a pixel-centre grid stays a whole number. A failed allocation yields an empty string,
 * which WriteTracedPathSvg reports as out of memory before it opens the file.
 */
#include "trace/PathSvg.h"

#include <algorithm>
#include <new>

#include "platform/core/File.h"

namespace trace {
namespace {

// value / units, with as many decimals as it needs, at most four.
void AppendFraction(std::string& out, std::int64_t value, std::int64_t units) {
  // The sign is written apart and the magnitude divided, so both signs truncate alike: -5 over 4
  // gives -1.25.
  if (value < 0) out += '-';
  const std::int64_t magnitude = value < 0 ? -value : value;
  out += std::to_string(magnitude / units);
  std::int64_t rest = magnitude % units;
  if (rest == 0) return;
  out += '.';
  // Decimal digits of rest / units until nothing is left or four are written.
  for (int digits = 0; rest != 0 && digits < 4; ++digits) {
    rest *= 10;
    out += static_cast<char>('0' + rest / units);
    rest %= units;
  }
}

// A pixel corner is the point itself; a pixel centre lies half a pixel
// right of and below it.
void AppendPoint(std::string& out, PathPoint p, const TracedPath& path) {
  const std::int64_t units = std::max(1, path.unitsPerPixel);
  // Worked: units 4, centre grid, x 6 (1.5 pixels) gives (12 + 4) / 8 = 2, the point plus half a
  // pixel.
  const std::int64_t half = path.grid == PathGrid::PixelCentres ? units : 0;
  AppendFraction(out, 2 * p.x + half, 2 * units);
  out += ' ';
  AppendFraction(out, 2 * p.y + half, 2 * units);
}

void AppendSegment(std::string& out, const PathNode& from, const PathNode& to, const TracedPath& path) {
  // A straight segment needs only its end point; a curve also takes from's outgoing control and
  // to's incoming control.
  if (!IsCurveSegment(from, to)) {
    out += 'L';
    AppendPoint(out, to.anchor, path);
    return;
  }
  out += 'C';
  AppendPoint(out, from.out, path);
  out += ' ';
  AppendPoint(out, to.in, path);
  out += ' ';
  AppendPoint(out, to.anchor, path);
}

}  // namespace

std::string TracedPathSvg(const TracedPath& path, std::int32_t width, std::int32_t height) try {
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " +
         w + " " + h + "\">\n";
  out += "<path fill=\"black\" fill-rule=\"evenodd\" d=\"";
  bool firstSubpath = true;
  for (const SubpathRange& sub : ClosedSubpaths(path)) {
    if (!firstSubpath) out += '\n';
    firstSubpath = false;
    const PathNode* nodes = path.nodes.data() + sub.first;
    out += 'M';
    AppendPoint(out, nodes[0].anchor, path);
    // The count - 1 segments between neighbouring nodes; the one back to node 0 follows.
    for (std::size_t j = 0; j + 1 < sub.count; ++j) AppendSegment(out, nodes[j], nodes[j + 1], path);
    // A straight closing segment is the one Z draws.
    if (IsCurveSegment(nodes[sub.count - 1], nodes[0]))
      AppendSegment(out, nodes[sub.count - 1], nodes[0], path);
    out += 'Z';
  }
  out += "\"/>\n</svg>\n";
  return out;
} catch (const std::bad_alloc&) {
  return {};
}

bool WriteTracedPathSvg(const TracedPath& path, std::int32_t width, std::int32_t height,
                        const std::string& filePath, std::string* error) {
  const std::string text = TracedPathSvg(path, width, height);
  if (text.empty()) {
    if (error) *error = "記憶體不足無法完成這項功能。";
    return false;
  }
  core::File file;
  if (!file.Open(filePath, core::FileAccess::CreateReadWrite, core::FileShare::DenyWrite) ||
      !file.Write(text.data(), text.size())) {
    // A failure to open and a failure to write both report the file's last error text.
    if (error) *error = file.LastError().Text();
    return false;
  }
  file.Close();
  return true;
}

}  // namespace trace
