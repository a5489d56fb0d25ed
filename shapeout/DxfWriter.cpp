// The DXF file: the template's header, tables and blocks with the drawing
// limits of the text, then one POLYLINE on layer 3 per subpath, curves in 20
// straight pieces. Long texts make files of tens of megabytes, nearly all of
// it vertices: they are formatted straight into one buffer of a fixed size,
// which goes to its sink whenever it fills.
#include <cstring>
#include <memory>

#include "shapeout/DrawingText.h"
#include "shapeout/DxfTemplate.h"
#include "shapeout/Flatten.h"
#include "shapeout/Writers.h"

namespace shapeout {
namespace {

constexpr double kScale = kDxfUnitsPerUnit;

constexpr std::string_view kVertexStart = "  0\r\nVERTEX\r\n  8\r\n3\r\n  10\r\n";
constexpr std::string_view kVertexY = "\r\n  20\r\n";
constexpr std::string_view kLineEnd = "\r\n";
// A vertex never takes more than this.
constexpr std::size_t kMostVertexBytes =
    kVertexStart.size() + kVertexY.size() + kLineEnd.size() + 2 * kMaxFixedChars;

class DxfStream {
 public:
  explicit DxfStream(const ByteSink& sink) : sink_(sink), buffer_(new char[kDrawingPieceBytes]) {}

  // Lines are template lines and group codes, far shorter than a piece.
  void Line(std::string_view text) {
    Room(text.size() + kLineEnd.size());
    Put(text);
    Put(kLineEnd);
  }

  void NumberLine(double value) {
    Room(kMaxFixedChars + kLineEnd.size());
    end_ = FormatFixedTo(end_, value);
    Put(kLineEnd);
  }

  void Vertex(double x, double y) {
    Room(kMostVertexBytes);
    Put(kVertexStart);
    end_ = FormatFixedTo(end_, x);
    Put(kVertexY);
    end_ = FormatFixedTo(end_, y);
    Put(kLineEnd);
  }

  void Anchor(const PathNode& node) { Vertex(node.anchor.x * kScale, node.anchor.y * kScale); }

  // Hands over what is left; false when the sink refused any piece.
  bool Finish() {
    Flush();
    return ok_;
  }

 private:
  void Put(std::string_view bytes) {
    std::memcpy(end_, bytes.data(), bytes.size());
    end_ += bytes.size();
  }

  // Room for bytes more (never more than a piece).
  void Room(std::size_t bytes) {
    if (static_cast<std::size_t>(buffer_.get() + kDrawingPieceBytes - end_) < bytes) Flush();
  }

  void Flush() {
    if (end_ != buffer_.get() && ok_) ok_ = sink_(std::string_view(buffer_.get(), end_ - buffer_.get()));
    end_ = buffer_.get();
  }

  const ByteSink& sink_;
  std::unique_ptr<char[]> buffer_;
  char* end_ = buffer_.get();
  bool ok_ = true;
};

// A segment repeats its start point, so each segment boundary gives two
// equal vertices; a curve gives t = 0 ... 19/20 and then its end.
void Segment(DxfStream& out, const PathNode& from, const PathNode& to) {
  if (IsCurve(from, to)) {
    for (int k = 0; k < kCurvePieces; ++k) {
      const CurvePoint p = CubicPoint(from, to, k, kScale);
      out.Vertex(p.x, p.y);
    }
  } else {
    out.Anchor(from);
  }
  out.Anchor(to);
}

void Polyline(DxfStream& out, const TextPath& path, SubpathRange range) {
  out.Line("  0\r\nPOLYLINE\r\n  8\r\n3\r\n  6\r\nCONTINUOUS\r\n 66\r\n  1");
  const PathNode& first = path.nodes[range.first];
  out.Anchor(first);
  for (std::size_t i = range.first + 1; i <= range.last; ++i) Segment(out, path.nodes[i - 1], path.nodes[i]);
  if (first.Has(NodeFlag::SubpathClosed)) Segment(out, path.nodes[range.last], first);
  out.Line("  0\r\nSEQEND");
}

}  // namespace

bool WriteDxf(const TextPath& path, const DrawingInfo& info, const ByteSink& sink) {
  DxfStream out(sink);
  const std::span<const std::string_view> lines = DxfTemplateLines();
  for (std::string_view line : lines.first(kDxfLimitsFirst)) out.Line(line);
  // The limits: the chosen size in inches, times half a unit per byte.
  const double size = info.pointSizeTenths * static_cast<double>(kInchesPerTenthPoint);
  const double width = static_cast<double>(info.textBytes) * 0.5 * size;
  out.Line("  9\r\n$LIMMIN\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n  9\r\n$LIMMAX\r\n 10");
  out.NumberLine(width);
  out.Line(" 20");
  out.NumberLine(size);
  for (std::string_view line : lines.subspan(kDxfLimitsEnd)) out.Line(line);
  for (const SubpathRange& range : Subpaths(path)) Polyline(out, path, range);
  out.Line("  0\r\nENDSEC\r\n  0\r\nEOF");
  return out.Finish();
}

std::string WriteDxf(const TextPath& path, const DrawingInfo& info) {
  // Sized from the vertex count: path coordinates scale to at most
  // "-32.768000", so a vertex takes at most this; the template about 6 KB.
  constexpr std::size_t kPathVertexBytes = kVertexStart.size() + kVertexY.size() + kLineEnd.size() + 2 * 10;
  std::size_t vertices = 0;
  const std::vector<SubpathRange> subpaths = Subpaths(path);
  for (const SubpathRange& range : subpaths) {
    const PathNode& first = path.nodes[range.first];
    vertices += 1;
    for (std::size_t i = range.first + 1; i <= range.last; ++i)
      vertices += IsCurve(path.nodes[i - 1], path.nodes[i]) ? kCurvePieces + 1 : 2;
    if (first.Has(NodeFlag::SubpathClosed))
      vertices += IsCurve(path.nodes[range.last], first) ? kCurvePieces + 1 : 2;
  }
  std::string bytes;
  bytes.reserve(16384 + subpaths.size() * 64 + vertices * kPathVertexBytes);
  WriteDxf(path, info, [&bytes](std::string_view piece) {
    bytes.append(piece);
    return true;
  });
  return bytes;
}

}  // namespace shapeout
