// Glyph outlines of installed fonts in the native TrueType record form: for
// each contour a polygon with its start point and a list of line and
// quadratic spline records, coordinates in 16.16 fixed point, pixels at the
// requested em, y up from the baseline, x from the glyph origin. Outlines are
// taken unhinted from FreeType; cubic (CFF) outlines arrive converted to
// quadratic records. The text metrics of the font at that em come with them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/CodePage950.h"
#include "platform/core/Fonts.h"

namespace core {

// A 16.16 fixed-point point.
struct FixedVector {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const FixedVector&) const = default;
};

enum class CurveType : std::uint16_t {
  Line = 1,     // each point is the end of a straight segment
  QSpline = 2,  // all points but the last are control points; the last is on the curve
};

struct CurveRecord {
  CurveType type = CurveType::Line;
  std::vector<FixedVector> points;
  bool operator==(const CurveRecord&) const = default;
};

// One closed contour: it starts at start (on the curve), runs through its
// records and closes back to start. A spline that closes the contour ends at
// start; a closing straight segment is implied, not recorded.
struct OutlinePolygon {
  FixedVector start;
  std::vector<CurveRecord> curves;
  bool operator==(const OutlinePolygon&) const = default;
};

// Metrics of the font at the em, in whole pixels, as a Windows font of that
// em height reports them: ascent and descent from the OS/2 usWinAscent and
// usWinDescent (hhea when they are zero), rounded.
struct TextMetrics {
  int emHeight = 0;
  int ascent = 0;
  int descent = 0;
  int height = 0;           // ascent + descent
  int internalLeading = 0;  // height - emHeight
  int externalLeading = 0;
  bool operator==(const TextMetrics&) const = default;
};

// Where a glyph sits at the em, in whole pixels, the way GetGlyphOutline
// reports it: the black box is the outline's bounding box widened to whole
// pixels, its origin the box's top-left corner measured from the glyph
// origin (y up), the cell increment the rounded advance. All zero for a code
// the font has no glyph for.
struct GlyphMetrics {
  int blackBoxX = 0;
  int blackBoxY = 0;
  int originX = 0;
  int originY = 0;
  int cellIncX = 0;
  int cellIncY = 0;
  bool operator==(const GlyphMetrics&) const = default;
};

// The font a reference glyph is taken from.
struct OutlineFontRequest {
  std::string faceName;
  int weight = 400;  // 100-900
  bool italic = false;
};

enum class OutlineFontError {
  None = 0,
  NoSuchFace,   // no installed outline font has that family name
  CannotOpen,   // the file is missing or is not a font FreeType can read
  NotScalable,  // a bitmap font
  BadEm,        // pixel em outside 1..kMaxPixelEm
  NoFreeType,   // the library could not be started
};

const char* OutlineFontErrorText(OutlineFontError error);

// Outline coordinates must stay inside 16.16: twice the em fits comfortably.
inline constexpr int kMaxPixelEm = 16384;

// The file of the installed outline font (TrueType or CFF) with this family
// name closest to weight and italic. "新細明體" finds the best Traditional
// Chinese Ming face when it is not installed itself.
std::optional<FontFileLocation> FindOutlineFontFile(const std::string& faceName, int weight, bool italic);

// A font face opened at a pixel em. When the request asks for italic or bold
// and the file is neither, the outlines are slanted or emboldened the way a
// Windows font of that request would be.
class OutlineFace {
 public:
  static std::optional<OutlineFace> Open(const FontFileLocation& file, int pixelEm,
                                         OutlineFontError* error = nullptr, int weight = 400,
                                         bool italic = false);
  static std::optional<OutlineFace> Find(const OutlineFontRequest& font, int pixelEm,
                                         OutlineFontError* error = nullptr);

  OutlineFace(OutlineFace&&) noexcept;
  OutlineFace& operator=(OutlineFace&&) noexcept;
  ~OutlineFace();

  const TextMetrics& Metrics() const;
  int UnitsPerEm() const;

  // Where user-defined Big5 codes land in Unicode (code page 950 leaves
  // most of them out); without it only code page 950 is asked.
  void SetEudcMapping(EudcToUnicodeHook eudc);

  // The outline of a code: 0x00-0xFF a single-byte code (Windows code page
  // 1252), 0x100 and above a Big5 code (the font's own Big5 cmap, else its
  // Unicode cmap through the EUDC mapping and code page 950). Empty when the
  // font has no glyph for the code or the glyph cannot be loaded. metrics,
  // when given, receives the glyph's placement (also for a glyph without
  // contours, such as a space).
  std::vector<OutlinePolygon> GlyphOutline(std::uint16_t code, GlyphMetrics* metrics = nullptr) const;

  // The glyph index of a code, 0 when the font has none.
  unsigned GlyphIndex(std::uint16_t code) const;

 private:
  struct Impl;
  explicit OutlineFace(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

struct NativeGlyph {
  TextMetrics metrics;
  std::vector<OutlinePolygon> polygons;
};

// Finds the font, opens it at the em and outlines the code. nullopt when the
// font cannot be had; an empty polygon list when the code has no outline.
std::optional<NativeGlyph> LoadNativeGlyph(const OutlineFontRequest& font, std::uint16_t code, int pixelEm,
                                           const EudcToUnicodeHook& eudc = {},
                                           OutlineFontError* error = nullptr);

// The Unicode character of a code as GlyphOutline reads it; nullopt for a
// code that neither the EUDC mapping nor code page 950 (or 1252) defines.
std::optional<char32_t> ReferenceCodeToUnicode(std::uint16_t code, const EudcToUnicodeHook& eudc = {});

}  // namespace core
