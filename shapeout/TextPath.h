// The outlines of a line of text as one path of straight and cubic segments,
// the drawing every export format writes. The space is fixed whatever size
// the user chose: an em of 500 units, the base line at y = 400 with y up,
// x from 0 growing with every character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GlyphOutlines.h"
#include "shapeout/GlyphCheck.h"

namespace shapeout {

inline constexpr int kPathEm = 500;
inline constexpr int kPathBaseline = 400;
// Coordinates are 16-bit: a character that would reach past this is left
// out, with every character after it.
inline constexpr int kPathCoordinateMax = 32767;
inline constexpr int kPathCoordinateMin = -32768;
// The advance of a character that has no outline and no advance of its own.
inline constexpr int kMissingAdvance = 250;

// Node flags; a node carries several of them at once.
enum class NodeFlag : std::uint16_t {
  CurveIn = 0x0001,   // the segment arriving here is a curve
  CurveOut = 0x0002,  // the segment leaving here is a curve
  SubpathStart = 0x0010,
  SubpathEnd = 0x0020,
  SubpathClosed = 0x0100,  // on the first and last node of a closed subpath
  GlyphEnd = 0x0400,       // last node of one character
};

struct PathPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const PathPoint&) const = default;
};

struct PathNode {
  std::uint16_t flags = 0;
  PathPoint anchor;
  PathPoint in;   // incoming control, meaningful with CurveIn
  PathPoint out;  // outgoing control, meaningful with CurveOut

  bool Has(NodeFlag flag) const { return (flags & static_cast<std::uint16_t>(flag)) != 0; }
  void Set(NodeFlag flag) { flags |= static_cast<std::uint16_t>(flag); }
  bool operator==(const PathNode&) const = default;
};

// Where one character of the text went.
struct PlacedCharacter {
  std::uint16_t code = 0;  // a byte, or a Big5 code lead byte high
  int x = 0;               // its origin on the base line
  int advance = 0;
  bool outlined = false;  // it added nodes
};

// A character whose glyph is damaged: it is not drawn, its place stays.
struct LeftOutCharacter {
  std::uint16_t code = 0;
  std::string reason;  // what is wrong with the glyph, in English
};

struct TextPath {
  std::vector<PathNode> nodes;
  int subpathCount = 0;
  std::vector<PlacedCharacter> characters;  // every character laid out, in order
  int width = 0;                            // x after the last character laid out
  bool truncated = false;                   // characters were left out at the 16-bit limit
  std::vector<LeftOutCharacter> leftOut;    // characters not drawn for their damaged glyphs
};

// Where the segment from node a to node b (the next node, or the subpath's
// first node when a closes it) is a curve.
inline bool IsCurve(const PathNode& a, const PathNode& b) {
  return a.Has(NodeFlag::CurveOut) || b.Has(NodeFlag::CurveIn);
}

// One subpath: nodes [first, last] of the path.
struct SubpathRange {
  std::size_t first = 0;
  std::size_t last = 0;
};
std::vector<SubpathRange> Subpaths(const TextPath& path);

// The glyphs a path is built from: the native outline of a code at the
// path's em (500 pixels) and the glyph's placement.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual std::vector<core::OutlinePolygon> Glyph(std::uint16_t code, core::GlyphMetrics& metrics) const = 0;
  // Why the glyph of code must not be drawn (its data is damaged); nullopt
  // when it can be.
  virtual std::optional<std::string> Damage(std::uint16_t /*code*/) const { return std::nullopt; }
};

// An installed font as a glyph source. User-defined codes the user has drawn
// in the face's EUDC file (its own link, else the default one) come from that
// file, as every other program draws them; every other code, and an EUDC
// code not drawn there, from the face (at its Private Use Area code point
// when the face has no Big5 cmap).
// Each glyph is judged from the file's bytes before it is drawn, where the
// file can be read table by table (GlyphCheck).
class FontGlyphSource : public GlyphSource {
 public:
  explicit FontGlyphSource(core::OutlineFace face, std::optional<core::OutlineFace> eudc = std::nullopt);
  FontGlyphSource(core::OutlineFace face, std::optional<GlyphCheck> faceCheck,
                  std::optional<core::OutlineFace> eudc, std::optional<GlyphCheck> eudcCheck);
  std::vector<core::OutlinePolygon> Glyph(std::uint16_t code, core::GlyphMetrics& metrics) const override;
  std::optional<std::string> Damage(std::uint16_t code) const override;

 private:
  core::OutlineFace face_;
  std::optional<GlyphCheck> faceCheck_;
  std::optional<core::OutlineFace> eudc_;
  std::optional<GlyphCheck> eudcCheck_;
};

// The face opened at the path's em, with its linked EUDC file; nullopt when
// the face cannot be had (a linked file that cannot be read is left out).
std::optional<FontGlyphSource> OpenFace(const std::string& faceName, core::OutlineFontError* error = nullptr);

// Lays out Big5 text (single bytes and lead/trail pairs) on the base line.
// A character whose glyph is damaged is left out (and listed in leftOut);
// its place stays, as wide as the font says it is.
TextPath LayOutText(const GlyphSource& glyphs, std::string_view big5Text);
// The same, with nullopt for a path without nodes (empty text, only
// spaces, no glyphs).
std::optional<TextPath> BuildTextPath(const GlyphSource& glyphs, std::string_view big5Text);

// The Unicode character of a code as the text was typed: a user-defined
// code at its Private Use Area code point; 0 for none.
char32_t CodeCharacter(std::uint16_t code);

// The rounding of a 16.16 value to an integer: half away from zero.
int RoundFixed(std::int32_t value);

// The smallest box holding every anchor and control point of the path.
struct PathBounds {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
PathBounds Bounds(const TextPath& path);

}  // namespace shapeout
