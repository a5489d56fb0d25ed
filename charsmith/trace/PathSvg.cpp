#include "charsmith/trace/PathSvg.h"

#include <new>

#include "platform/core/File.h"

namespace trace {
namespace {

// A pixel centre: the integer coordinate plus one half.
void AppendCentre(std::string& out, std::int32_t v) {
  const std::int64_t twice = 2 * static_cast<std::int64_t>(v) + 1;
  if (twice < 0) out += '-';
  const std::int64_t magnitude = twice < 0 ? -twice : twice;
  out += std::to_string(magnitude / 2);
  out += ".5";
}

void AppendPoint(std::string& out, PathPoint p, PathGrid grid) {
  if (grid == PathGrid::PixelCorners) {
    out += std::to_string(p.x) + ' ' + std::to_string(p.y);
    return;
  }
  AppendCentre(out, p.x);
  out += ' ';
  AppendCentre(out, p.y);
}

void AppendSegment(std::string& out, const PathNode& from, const PathNode& to, PathGrid grid) {
  if (!IsCurveSegment(from, to)) {
    out += 'L';
    AppendPoint(out, to.anchor, grid);
    return;
  }
  out += 'C';
  AppendPoint(out, from.out, grid);
  out += ' ';
  AppendPoint(out, to.in, grid);
  out += ' ';
  AppendPoint(out, to.anchor, grid);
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
    AppendPoint(out, nodes[0].anchor, path.grid);
    for (std::size_t j = 0; j + 1 < sub.count; ++j) AppendSegment(out, nodes[j], nodes[j + 1], path.grid);
    // A straight closing segment is the one Z draws.
    if (IsCurveSegment(nodes[sub.count - 1], nodes[0]))
      AppendSegment(out, nodes[sub.count - 1], nodes[0], path.grid);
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
    if (error) *error = file.LastError().Text();
    return false;
  }
  file.Close();
  return true;
}

}  // namespace trace
