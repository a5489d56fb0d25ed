// The binary CGM file: one picture in the text path's own units, every
// closed subpath a POLYGON of 16-bit points, curves in 20 straight pieces.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "shapeout/Flatten.h"
#include "shapeout/Writers.h"

namespace shapeout {
namespace {

// Command headers: class in bits 15-12, id in bits 11-5, parameter length
// in bits 4-0, 31 for the long form with partitions.
constexpr std::uint16_t Header(int elementClass, int id, int length) {
  return static_cast<std::uint16_t>(elementClass << 12 | id << 5 | length);
}
constexpr int kLongForm = 31;
constexpr std::size_t kMaxPartitionBytes = 32767;
constexpr std::size_t kFullPartitionBytes = 32764;  // whole points only
constexpr std::uint16_t kMorePartitions = 0x8000;

class CgmOut {
 public:
  void Word(int value) {
    bytes_.push_back(static_cast<char>((value >> 8) & 0xFF));
    bytes_.push_back(static_cast<char>(value & 0xFF));
  }
  void Words(std::initializer_list<int> values) {
    for (int v : values) Word(v);
  }
  void Octet(int value) { bytes_.push_back(static_cast<char>(value)); }
  void String(std::string_view s) {
    Octet(static_cast<int>(s.size()));
    bytes_.append(s);
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

struct Point16 {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

Point16 Anchor(const PathNode& n) { return {n.anchor.x, n.anchor.y}; }

// Curve points are truncated toward zero.
void AddCurve(std::vector<Point16>& points, const PathNode& from, const PathNode& to, int lastK) {
  for (int k = 0; k <= lastK; ++k) {
    const CurvePoint p = CubicPoint(from, to, k);
    points.push_back({static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)});
  }
}

std::vector<Point16> SubpathPoints(const TextPath& path, SubpathRange range) {
  std::vector<Point16> points;
  for (std::size_t i = range.first + 1; i <= range.last; ++i) {
    const PathNode& prev = path.nodes[i - 1];
    const PathNode& node = path.nodes[i];
    if (IsCurve(prev, node))
      AddCurve(points, prev, node, kCurvePieces - 1);
    else
      points.push_back(Anchor(prev));
  }
  const PathNode& first = path.nodes[range.first];
  const PathNode& last = path.nodes[range.last];
  if (!first.Has(NodeFlag::SubpathClosed)) {
    points.push_back(Anchor(last));
  } else if (IsCurve(last, first)) {
    AddCurve(points, last, first, kCurvePieces);
  } else {
    points.push_back(Anchor(last));
    points.push_back(Anchor(first));
  }
  return points;
}

void WritePointElement(CgmOut& out, std::uint16_t header, const Point16* points, std::size_t count) {
  out.Word(header);
  std::size_t remaining = count * 4;
  const Point16* p = points;
  auto writePoints = [&](std::size_t bytes) {
    for (std::size_t b = 0; b < bytes; b += 4, ++p) out.Words({p->x, p->y});
  };
  while (remaining > kMaxPartitionBytes) {
    out.Word(kMorePartitions | kFullPartitionBytes);
    writePoints(kFullPartitionBytes);
    remaining -= kFullPartitionBytes;
  }
  out.Word(static_cast<int>(remaining));
  writePoints(remaining);
}

// A polygon longer than one element can hold becomes a fan of polygons
// that all start at its first point: each new piece repeats the last point
// of the one before, so the extra edges run both ways and cancel when the
// pieces are filled together.
void WritePolygon(CgmOut& out, const std::vector<Point16>& points) {
  const std::uint16_t header = Header(4, 7, kLongForm);
  if (points.size() <= kCgmMaxPolygonPoints) {
    WritePointElement(out, header, points.data(), points.size());
    return;
  }
  std::size_t next = kCgmMaxPolygonPoints;  // first point not yet written
  WritePointElement(out, header, points.data(), next);
  std::vector<Point16> piece;
  while (next < points.size()) {
    const std::size_t take = std::min(points.size() - next, kCgmMaxPolygonPoints - 2);
    piece.assign({points.front(), points[next - 1]});
    piece.insert(piece.end(), points.begin() + next, points.begin() + next + take);
    WritePointElement(out, header, piece.data(), piece.size());
    next += take;
  }
}

}  // namespace

VdcExtent CgmExtent(const TextPath& path, const DrawingInfo& info) {
  VdcExtent e;
  e.x1 = static_cast<int>(std::min<std::size_t>(info.textBytes, 1'000'000) * 500);
  e.x1 = std::min(e.x1, kPathCoordinateMax);
  const PathBounds b = Bounds(path);
  e.x0 = std::min(e.x0, b.xMin);
  e.y0 = std::min(e.y0, b.yMin);
  e.x1 = std::max(e.x1, b.xMax);
  e.y1 = std::max(e.y1, b.yMax);
  return e;
}

std::string WriteCgm(const TextPath& path, const DrawingInfo& info) {
  CgmOut out;
  out.Word(Header(0, 1, 11));  // BEGIN METAFILE
  out.String("Pictor 1.0");
  out.Octet(0);
  out.Word(Header(1, 2, 18));  // METAFILE DESCRIPTION
  out.String("Norvane Tech. CO.");
  out.Words({Header(1, 1, 2), 1});                         // METAFILE VERSION
  out.Words({Header(1, 3, 2), 0});                         // VDC TYPE integer
  out.Words({Header(1, 4, 2), 16});                        // INTEGER PRECISION
  out.Words({Header(1, 5, 6), 1, 16, 16});                 // REAL PRECISION fixed 16.16
  out.Words({Header(1, 6, 2), 16});                        // INDEX PRECISION
  out.Words({Header(1, 7, 2), 16});                        // COLOUR PRECISION
  out.Words({Header(1, 8, 2), 16});                        // COLOUR INDEX PRECISION
  out.Words({Header(1, 9, 2), 255});                       // MAXIMUM COLOUR INDEX
  out.Words({Header(1, 10, 12), 0, 0, 0, 255, 255, 255});  // COLOUR VALUE EXTENT
  out.Word(Header(0, 3, 0));                               // BEGIN PICTURE
  out.Words({Header(2, 1, 2), 0});                         // SCALING MODE abstract
  out.Words({Header(2, 2, 2), 0});                         // COLOUR SELECTION MODE indexed
  out.Words({Header(2, 3, 2), 1});                         // LINE WIDTH SPECIFICATION MODE scaled
  const VdcExtent e = CgmExtent(path, info);
  out.Words({Header(2, 6, 8), e.x0, e.y0, e.x1, e.y1});  // VDC EXTENT
  out.Word(Header(0, 4, 0));                             // BEGIN PICTURE BODY
  out.Words({Header(5, 3, 4), 100, 100});                // LINE WIDTH
  for (const SubpathRange& range : Subpaths(path)) {
    const std::vector<Point16> points = SubpathPoints(path, range);
    if (path.nodes[range.first].Has(NodeFlag::SubpathClosed))
      WritePolygon(out, points);
    else
      WritePointElement(out, Header(4, 1, kLongForm), points.data(), points.size());
  }
  out.Word(Header(0, 5, 0));  // END PICTURE
  out.Word(Header(0, 2, 0));  // END METAFILE
  return out.Take();
}

}  // namespace shapeout
