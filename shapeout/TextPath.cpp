/*
 * Builds a TextPath from Big5 text. LayOutText decodes each character and asks the GlyphSource
 * whether its glyph is damaged and what its outline and metrics are. It picks an advance, then
 * converts the polygons with a GlyphConverter. The converter rounds 16.16 points to whole units at
 * the character's origin, raises quadratic splines to cubics and checks that every coordinate fits
 * 16 bits before anything is appended. FontGlyphSource chooses per code between the linked EUDC
 * file and the face. Subpaths and Bounds read the finished path for the writers.
 */
#include "shapeout/TextPath.h"

#include <algorithm>
#include <cstdlib>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcLink.h"
#include "platform/core/CodePage950.h"

namespace shapeout {
namespace {

using core::FixedVector;

// Divisions truncate toward zero, as the 32-bit fixed arithmetic the
// drawing formats were first written with did.
FixedVector Third(FixedVector a, FixedVector q) {
  // The cubic control nearest a is (a + 2q) / 3, e.g. a.x = 0, q.x = 0x30000 gives 0x20000. The
  // 64-bit sum keeps 2q from overflowing.
  return {static_cast<std::int32_t>((std::int64_t{a.x} + 2 * std::int64_t{q.x}) / 3),
          static_cast<std::int32_t>((std::int64_t{a.y} + 2 * std::int64_t{q.y}) / 3)};
}

FixedVector Midpoint(FixedVector a, FixedVector b) {
  // Summed in 64 bits so two large values do not overflow; (-3 + 0) / 2 truncates to -1.
  return {static_cast<std::int32_t>((std::int64_t{a.x} + b.x) / 2),
          static_cast<std::int32_t>((std::int64_t{a.y} + b.y) / 2)};
}

// A node before it is known to fit 16 bits.
struct WideNode {
  // Plain ints, so a coordinate past 16 bits is still seen by Fits before it is narrowed.
  std::uint16_t flags = 0;
  int x = 0, y = 0, inX = 0, inY = 0, outX = 0, outY = 0;
  void Set(NodeFlag flag) { flags |= static_cast<std::uint16_t>(flag); }
};

class GlyphConverter {
 public:
  GlyphConverter(int offsetX, int offsetY) : offsetX_(offsetX), offsetY_(offsetY) {}

  void AddPolygon(const core::OutlinePolygon& polygon) {
    current_ = polygon.start;
    // Every polygon is taken as closed: its first node carries SubpathStart and SubpathClosed.
    NewNode(polygon.start).Set(NodeFlag::SubpathStart);
    nodes_.back().Set(NodeFlag::SubpathClosed);
    for (const core::CurveRecord& record : polygon.curves) {
      // A QSpline record with fewer than two points cannot make a curve piece, so its points
      // become straight nodes, like any other record.
      if (record.type == core::CurveType::QSpline && record.points.size() >= 2)
        AddSpline(record.points);
      else
        for (const FixedVector& p : record.points) NewNode(p);
    }
    // The last node may be the start node itself when no record added nodes; it then carries
    // start, end and closed at once.
    nodes_.back().Set(NodeFlag::SubpathEnd);
    nodes_.back().Set(NodeFlag::SubpathClosed);
    ++subpaths_;
  }

  // Every coordinate fits the path's 16-bit nodes.
  bool Fits() const {
    auto in = [](int v) { return v >= kPathCoordinateMin && v <= kPathCoordinateMax; };
    return std::all_of(nodes_.begin(), nodes_.end(), [&](const WideNode& n) {
      return in(n.x) && in(n.y) && in(n.inX) && in(n.inY) && in(n.outX) && in(n.outY);
    });
  }

  void AppendTo(TextPath& path) const {
    for (const WideNode& w : nodes_) {
      PathNode n;
      n.flags = w.flags;
      n.anchor = {static_cast<std::int16_t>(w.x), static_cast<std::int16_t>(w.y)};
      n.in = {static_cast<std::int16_t>(w.inX), static_cast<std::int16_t>(w.inY)};
      n.out = {static_cast<std::int16_t>(w.outX), static_cast<std::int16_t>(w.outY)};
      path.nodes.push_back(n);
    }
    // Callers add at least one polygon, and each adds a node, so back() exists here.
    path.nodes.back().Set(NodeFlag::GlyphEnd);
    path.subpathCount += subpaths_;
  }

 private:
  // Rounding happens before the offset, e.g. 0x18000 (1.5) rounds to 2, plus the character's x.
  int X(std::int32_t v) const { return RoundFixed(v) + offsetX_; }
  int Y(std::int32_t v) const { return RoundFixed(v) + offsetY_; }

  WideNode& NewNode(FixedVector anchor) {
    WideNode n;
    n.x = X(anchor.x);
    n.y = Y(anchor.y);
    nodes_.push_back(n);
    // current_ keeps the unrounded 16.16 anchor so the next curve's first control is derived from
    // the exact point.
    current_ = anchor;
    return nodes_.back();
  }

  // Each quadratic piece (P0, Q, M) raised exactly to a cubic.
  void CurveTo(FixedVector q, FixedVector end) {
    const FixedVector c1 = Third(current_, q);
    const FixedVector c2 = Third(end, q);
    // from is fully written before NewNode, whose push_back may reallocate nodes_ and leave the
    // reference dangling.
    WideNode& from = nodes_.back();
    from.outX = X(c1.x);
    from.outY = Y(c1.y);
    from.Set(NodeFlag::CurveOut);
    WideNode& to = NewNode(end);
    to.inX = X(c2.x);
    to.inY = Y(c2.y);
    to.Set(NodeFlag::CurveIn);
  }

  void AddSpline(const std::vector<FixedVector>& q) {
    const std::size_t n = q.size();
    // Between two consecutive off-curve points lies an implied on-curve midpoint. For q = [A, B,
    // C, D] the pieces are (A, mid(A,B)), (B, mid(B,C)) and then (C, D), so the last point is the
    // end.
    for (std::size_t i = 0; i + 2 < n; ++i) CurveTo(q[i], Midpoint(q[i], q[i + 1]));
    CurveTo(q[n - 2], q[n - 1]);
  }

  int offsetX_, offsetY_;
  FixedVector current_;
  std::vector<WideNode> nodes_;
  int subpaths_ = 0;
};

}  // namespace

int RoundFixed(std::int32_t value) {
  // Half away from zero: half a unit is added to the magnitude before the shift, e.g. -0x18000
  // becomes -(0x20000 >> 16) = -2.
  const std::int64_t magnitude = (std::llabs(value) + 0x8000) >> 16;
  return static_cast<int>(value < 0 ? -magnitude : magnitude);
}

std::vector<SubpathRange> Subpaths(const TextPath& path) {
  std::vector<SubpathRange> ranges;
  std::size_t first = 0;
  for (std::size_t i = 0; i < path.nodes.size(); ++i) {
    if (path.nodes[i].Has(NodeFlag::SubpathStart)) first = i;
    // Only an end node closes a range; a single-node polygon gives a range {i, i}.
    if (path.nodes[i].Has(NodeFlag::SubpathEnd)) ranges.push_back({first, i});
  }
  return ranges;
}

FontGlyphSource::FontGlyphSource(core::OutlineFace face, std::optional<core::OutlineFace> eudc)
    : FontGlyphSource(std::move(face), std::nullopt, std::move(eudc), std::nullopt) {}

FontGlyphSource::FontGlyphSource(core::OutlineFace face, std::optional<GlyphCheck> faceCheck,
                                 std::optional<core::OutlineFace> eudc, std::optional<GlyphCheck> eudcCheck)
    : face_(std::move(face)),
      faceCheck_(std::move(faceCheck)),
      eudc_(std::move(eudc)),
      eudcCheck_(std::move(eudcCheck)) {
  // Face and EUDC file both map user-defined codes to their Private Use Area points.
  const core::EudcToUnicodeHook pua = [](std::uint16_t code) -> char32_t {
    return fontstore::Big5ToPua(code);
  };
  face_.SetEudcMapping(pua);
  if (eudc_) eudc_->SetEudcMapping(pua);
}

std::vector<core::OutlinePolygon> FontGlyphSource::Glyph(std::uint16_t code,
                                                         core::GlyphMetrics& metrics) const {
  if (eudc_ && fontstore::IsEudcCode(code)) {
    core::GlyphMetrics drawnMetrics;
    // The EUDC metrics are read into a separate variable, so an empty EUDC glyph falls through to
    // the face without touching metrics.
    std::vector<core::OutlinePolygon> drawn = eudc_->GlyphOutline(code, &drawnMetrics);
    if (!drawn.empty()) {
      metrics = drawnMetrics;
      return drawn;
    }
  }
  return face_.GlyphOutline(code, &metrics);
}

std::optional<std::string> FontGlyphSource::Damage(std::uint16_t code) const {
  // A character drawn in the EUDC file is judged there: a damaged one is
  // named, not silently replaced by the face's glyph.
  if (eudc_ && fontstore::IsEudcCode(code))
    if (const unsigned id = eudc_->GlyphIndex(code)) {
      if (eudcCheck_)
        if (auto problem = eudcCheck_->Problem(id)) return "in the linked EUDC file, " + *problem;
      core::GlyphMetrics metrics;
      // A non-empty EUDC outline is what Glyph will draw, so the face's glyph is not judged; an
      // empty one falls through to the face as Glyph does.
      if (!eudc_->GlyphOutline(code, &metrics).empty()) return std::nullopt;
    }
  if (!faceCheck_) return std::nullopt;
  const unsigned id = face_.GlyphIndex(code);
  // Glyph 0 is the face's missing glyph and is not judged.
  if (id == 0) return std::nullopt;
  return faceCheck_->Problem(id);
}

std::optional<FontGlyphSource> OpenFace(const std::string& faceName, core::OutlineFontError* error) {
  const auto file = core::FindOutlineFontFile(faceName, 400, false);
  if (!file) {
    if (error) *error = core::OutlineFontError::NoSuchFace;
    return std::nullopt;
  }
  auto face = core::OutlineFace::Open(*file, kPathEm, error);
  if (!face) return std::nullopt;
  std::string linked = fontstore::ReadEudcLink(faceName);
  // The face's own link comes first, then the system default's.
  if (linked.empty()) linked = fontstore::ReadEudcLink(fontstore::kSystemDefaultEudcFont);
  std::optional<core::OutlineFace> eudc;
  std::optional<GlyphCheck> eudcCheck;
  if (!linked.empty()) {
    const core::FontFileLocation location{linked, 0};
    eudc = core::OutlineFace::Open(location, kPathEm);
    if (eudc) eudcCheck = GlyphCheck::Open(location);
  }
  // The face's check may be nullopt, leaving its glyphs unjudged.
  return FontGlyphSource(std::move(*face), GlyphCheck::Open(*file), std::move(eudc), std::move(eudcCheck));
}

char32_t CodeCharacter(std::uint16_t code) {
  // A single-byte code below 0x80 is its own code point.
  if (code < 0x80) return code;
  if (fontstore::IsEudcCode(code)) return fontstore::Big5ToPua(code);
  return core::Big5CodeToUnicode(code);
}

TextPath LayOutText(const GlyphSource& glyphs, std::string_view big5Text) {
  TextPath path;
  int x = 0;
  for (std::size_t pos = 0; pos < big5Text.size();) {
    const std::size_t next = core::NextBig5Char(big5Text, pos);
    std::uint16_t code = static_cast<std::uint8_t>(big5Text[pos]);
    if (next - pos == 2)
      code = static_cast<std::uint16_t>(code << 8 | static_cast<std::uint8_t>(big5Text[pos + 1]));
    pos = next;

    core::GlyphMetrics m;
    std::optional<std::string> damage = glyphs.Damage(code);
    // Glyph is still called for a damaged character, because its metrics give the width of the
    // empty place.
    std::vector<core::OutlinePolygon> polygons = glyphs.Glyph(code, m);
    int advance = m.cellIncX;
    if (damage) {
      // Its place stays empty, as wide as the font's advance for it.
      polygons.clear();
      // A damaged glyph's advance outside 1 to 2000 (four ems) becomes kMissingAdvance.
      if (advance <= 0 || advance > kPathEm * 4) advance = kMissingAdvance;
    } else if (polygons.empty()) {
      if (advance == 0) advance = kMissingAdvance;
    } else {
      // The 16-bit formula of the first exporter: the middle of advance and
      // black box, shifted by the box's left edge.
      advance = static_cast<std::int16_t>((m.cellIncX + m.blackBoxX) / 2 + m.originX);
    }
    // The character that would pass 32767 ends the layout, and every character after it is dropped
    // too.
    if (x + advance > kPathCoordinateMax) {
      path.truncated = true;
      break;
    }
    PlacedCharacter placed{code, x, advance, false};
    if (!polygons.empty()) {
      GlyphConverter converter(x, kPathBaseline);
      for (const core::OutlinePolygon& polygon : polygons) converter.AddPolygon(polygon);
      // A glyph reaching beyond 16 bits would wrap around to the far side.
      if (!converter.Fits()) {
        path.truncated = true;
        break;
      }
      // Nodes are appended only after the fit check, so a glyph never enters the path in part.
      converter.AppendTo(path);
      placed.outlined = true;
    }
    if (damage) path.leftOut.push_back({code, std::move(*damage)});
    path.characters.push_back(placed);
    x += advance;
  }
  path.width = x;
  return path;
}

std::optional<TextPath> BuildTextPath(const GlyphSource& glyphs, std::string_view big5Text) {
  TextPath path = LayOutText(glyphs, big5Text);
  // nullopt when no character added nodes, even if characters were laid out.
  if (path.nodes.empty()) return std::nullopt;
  return path;
}

PathBounds Bounds(const TextPath& path) {
  // The box starts inverted so the first point sets all four sides; an empty path returns the zero
  // box instead.
  PathBounds b{kPathCoordinateMax, kPathCoordinateMax, kPathCoordinateMin, kPathCoordinateMin};
  auto take = [&](PathPoint p) {
    b.xMin = std::min<int>(b.xMin, p.x);
    b.yMin = std::min<int>(b.yMin, p.y);
    b.xMax = std::max<int>(b.xMax, p.x);
    b.yMax = std::max<int>(b.yMax, p.y);
  };
  for (const PathNode& n : path.nodes) {
    take(n.anchor);
    if (n.Has(NodeFlag::CurveIn)) take(n.in);
    if (n.Has(NodeFlag::CurveOut)) take(n.out);
  }
  if (path.nodes.empty()) return {};
  return b;
}

}  // namespace shapeout
