#include "platform/core/GlyphOutlines.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/core/CodePage950.h"

namespace core {
namespace {

// --- Codes to characters ---

// Windows code page 1252 at 0x80-0x9F; 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// --- FreeType handles ---

struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;

int RoundScaled(long value, int pixelEm, int unitsPerEm) {
  const long long scaled = static_cast<long long>(value) * pixelEm;
  const long long half = unitsPerEm / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / unitsPerEm : -((-scaled + half) / unitsPerEm));
}

TextMetrics ComputeMetrics(FT_Face face, int pixelEm) {
  const int upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  long ascent = face->ascender;
  long descent = -face->descender;
  long lineGap = 0;
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (hhea) {
    ascent = hhea->Ascender;
    descent = -hhea->Descender;
  }
  if (os2 && os2->version != 0xFFFF && (os2->usWinAscent + os2->usWinDescent) != 0) {
    const long hheaHeight = ascent + descent;
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
    if (hhea) lineGap = std::max(0L, hhea->Line_Gap - ((ascent + descent) - hheaHeight));
  } else if (hhea) {
    lineGap = std::max<long>(0, hhea->Line_Gap);
  }
  TextMetrics m;
  m.emHeight = pixelEm;
  m.ascent = RoundScaled(ascent, pixelEm, upem);
  m.descent = RoundScaled(descent, pixelEm, upem);
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - pixelEm;
  m.externalLeading = RoundScaled(lineGap, pixelEm, upem);
  return m;
}

int FaceWeight(FT_Face face) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 100 && os2->usWeightClass <= 1000)
    return os2->usWeightClass;
  return (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
}

// --- Outline records ---

constexpr std::int64_t kFixedMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kFixedMin = std::numeric_limits<std::int32_t>::min();

std::int32_t ClampFixed(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp(v, kFixedMin, kFixedMax));
}

// Points in 16.16 kept wide while records are built.
struct WidePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

WidePoint FromFreeType(const FT_Vector& v) {
  return {static_cast<std::int64_t>(v.x) * 1024, static_cast<std::int64_t>(v.y) * 1024};
}

FixedVector ToFixed(WidePoint p) { return {ClampFixed(p.x), ClampFixed(p.y)}; }

// A cubic is replaced by pieces of equal parameter length, each by the
// quadratic through its end points with the control point
// (3 (P1 + P2) - P0 - P3) / 4. That quadratic is off by at most
// sqrt(3)/36 |P3 - 3 P2 + 3 P1 - P0|, and the third difference of a piece
// shrinks with the cube of its length, so the piece count follows from the
// tolerance directly.
constexpr double kCubicTolerance = 0.25 * 65536;  // a quarter pixel, in 16.16
constexpr int kMaxCubicPieces = 64;

int CubicPieces(WidePoint p0, WidePoint p1, WidePoint p2, WidePoint p3) {
  const double dx = static_cast<double>(p3.x - 3 * p2.x + 3 * p1.x - p0.x);
  const double dy = static_cast<double>(p3.y - 3 * p2.y + 3 * p1.y - p0.y);
  const double error = std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
  if (error <= kCubicTolerance) return 1;
  const int pieces = static_cast<int>(std::ceil(std::cbrt(error / kCubicTolerance)));
  return std::clamp(pieces, 1, kMaxCubicPieces);
}

struct PointD {
  double x = 0;
  double y = 0;
};

PointD CubicAt(const PointD (&p)[4], double t) {
  const double u = 1 - t;
  const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
  return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
          b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

PointD CubicDerivativeAt(const PointD (&p)[4], double t) {
  const double u = 1 - t;
  const double d0 = 3 * u * u, d1 = 6 * u * t, d2 = 3 * t * t;
  return {d0 * (p[1].x - p[0].x) + d1 * (p[2].x - p[1].x) + d2 * (p[3].x - p[2].x),
          d0 * (p[1].y - p[0].y) + d1 * (p[2].y - p[1].y) + d2 * (p[3].y - p[2].y)};
}

std::int64_t RoundWide(double v) {
  return static_cast<std::int64_t>(std::llround(std::clamp(v, -9.0e15, 9.0e15)));
}

class PolygonBuilder {
 public:
  explicit PolygonBuilder(WidePoint start) : current_(start) { polygon_.start = ToFixed(start); }

  void LineTo(WidePoint p) {
    if (polygon_.curves.empty() || polygon_.curves.back().type != CurveType::Line)
      polygon_.curves.push_back({CurveType::Line, {}});
    polygon_.curves.back().points.push_back(ToFixed(p));
    current_ = p;
  }

  // Control points (each pair implying the on-curve midpoint), then the end.
  void QSplineTo(const std::vector<WidePoint>& controls, WidePoint end) {
    CurveRecord record{CurveType::QSpline, {}};
    for (const WidePoint& c : controls) record.points.push_back(ToFixed(c));
    record.points.push_back(ToFixed(end));
    polygon_.curves.push_back(std::move(record));
    current_ = end;
  }

  void CubicTo(WidePoint c1, WidePoint c2, WidePoint end) {
    const int pieces = CubicPieces(current_, c1, c2, end);
    const PointD p[4] = {{double(current_.x), double(current_.y)},
                         {double(c1.x), double(c1.y)},
                         {double(c2.x), double(c2.y)},
                         {double(end.x), double(end.y)}};
    PointD q0 = p[0];
    PointD d0 = CubicDerivativeAt(p, 0);
    for (int i = 1; i <= pieces; ++i) {
      const double t = static_cast<double>(i) / pieces;
      const double h = 1.0 / pieces;
      const PointD q3 = i == pieces ? p[3] : CubicAt(p, t);
      const PointD d3 = CubicDerivativeAt(p, t);
      // The piece's own inner control points, from the end tangents.
      const PointD q1{q0.x + d0.x * h / 3, q0.y + d0.y * h / 3};
      const PointD q2{q3.x - d3.x * h / 3, q3.y - d3.y * h / 3};
      const WidePoint control{RoundWide((3 * (q1.x + q2.x) - q0.x - q3.x) / 4),
                              RoundWide((3 * (q1.y + q2.y) - q0.y - q3.y) / 4)};
      const WidePoint pieceEnd = i == pieces ? end : WidePoint{RoundWide(q3.x), RoundWide(q3.y)};
      QSplineTo({control}, pieceEnd);
      q0 = q3;
      d0 = d3;
    }
  }

  OutlinePolygon Take() { return std::move(polygon_); }

 private:
  OutlinePolygon polygon_;
  WidePoint current_;
};

// One contour of a FreeType outline as a polygon. The start is the first
// point when it is on the curve, else the last point when that one is, else
// the midpoint between them (a contour of control points only).
OutlinePolygon ConvertContour(const FT_Outline& outline, int first, int last) {
  const int n = last - first + 1;
  auto tag = [&](int i) { return FT_CURVE_TAG(outline.tags[first + (i % n)]); };
  auto point = [&](int i) { return FromFreeType(outline.points[first + (i % n)]); };

  WidePoint start;
  int from = 0;   // first point walked after the start
  int count = 0;  // points walked before closing back to the start
  if (tag(0) == FT_CURVE_TAG_ON) {
    start = point(0);
    from = 1;
    count = n - 1;
  } else if (tag(n - 1) == FT_CURVE_TAG_ON) {
    start = point(n - 1);
    from = 0;
    count = n - 1;
  } else {
    const WidePoint a = point(n - 1), b = point(0);
    start = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    from = 0;
    count = n;
  }

  PolygonBuilder builder(start);
  std::vector<WidePoint> conics;
  std::vector<WidePoint> cubics;
  auto finishAt = [&](WidePoint end) {
    if (cubics.size() == 2) {
      builder.CubicTo(cubics[0], cubics[1], end);
    } else if (!cubics.empty() || !conics.empty()) {
      conics.insert(conics.end(), cubics.begin(), cubics.end());
      builder.QSplineTo(conics, end);
    } else {
      builder.LineTo(end);
    }
    conics.clear();
    cubics.clear();
  };

  for (int k = 0; k < count; ++k) {
    const int i = from + k;
    const WidePoint p = point(i);
    switch (tag(i)) {
      case FT_CURVE_TAG_ON: finishAt(p); break;
      case FT_CURVE_TAG_CONIC:
        conics.insert(conics.end(), cubics.begin(), cubics.end());
        cubics.clear();
        conics.push_back(p);
        break;
      default:  // FT_CURVE_TAG_CUBIC
        // Cubic control points come in pairs between nodes; anything else
        // (never made by a sound font) is read as quadratic control points.
        if (!conics.empty() || cubics.size() == 2) {
          conics.insert(conics.end(), cubics.begin(), cubics.end());
          cubics.clear();
          conics.push_back(p);
        } else {
          cubics.push_back(p);
        }
        break;
    }
  }
  // The way back to the start: a curve is recorded, a straight line implied.
  if (!conics.empty() || !cubics.empty()) finishAt(start);
  return builder.Take();
}

std::vector<OutlinePolygon> ConvertOutline(const FT_Outline& outline) {
  std::vector<OutlinePolygon> polygons;
  int first = 0;
  for (int c = 0; c < outline.n_contours; ++c) {
    const int last = outline.contours[c];
    if (last < first || last >= outline.n_points) break;  // FreeType checks this; so do we
    polygons.push_back(ConvertContour(outline, first, last));
    first = last + 1;
  }
  return polygons;
}

// The black box in whole pixels (26.6 bounds floored and ceiled) and the
// unhinted advance rounded to a pixel.
GlyphMetrics MeasureGlyph(FT_GlyphSlot slot) {
  GlyphMetrics m;
  m.cellIncX = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
  if (slot->outline.n_points == 0) return m;
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  const long left = box.xMin >> 6, bottom = box.yMin >> 6;
  const long right = (box.xMax + 63) >> 6, top = (box.yMax + 63) >> 6;
  m.blackBoxX = static_cast<int>(right - left);
  m.blackBoxY = static_cast<int>(top - bottom);
  m.originX = static_cast<int>(left);
  m.originY = static_cast<int>(top);
  return m;
}

// --- Finding a face ---

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
};

// CFF-flavoured OpenType fonts, which the TrueType lookup leaves out.
std::optional<FontFileLocation> FindCffFontFile(const std::string& faceName, int weight, bool italic) {
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
  FcPatternAddString(pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("CFF"));
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_VARIABLE, nullptr));
  if (!objects) return std::nullopt;
  std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
  if (!set) return std::nullopt;
  std::optional<FontFileLocation> best;
  int bestDistance = 0;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcBool variable = FcFalse;
    if (FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable) continue;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    int index = 0, slant = FC_SLANT_ROMAN;
    double fcWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    int wholeWeight = 0;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &wholeWeight) == FcResultMatch)
      fcWeight = wholeWeight;
    else
      FcPatternGetDouble(font, FC_WEIGHT, 0, &fcWeight);
    const int openTypeWeight = static_cast<int>(FcWeightToOpenTypeDouble(fcWeight));
    const bool slanted = slant != FC_SLANT_ROMAN;
    const int distance = std::abs(openTypeWeight - weight) + (slanted != italic ? 1000 : 0);
    if (!best || distance < bestDistance) {
      best = FontFileLocation{reinterpret_cast<const char*>(file), index};
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

const char* OutlineFontErrorText(OutlineFontError error) {
  switch (error) {
    case OutlineFontError::None: return "no error";
    case OutlineFontError::NoSuchFace: return "no installed outline font has this name";
    case OutlineFontError::CannotOpen: return "the font file cannot be read";
    case OutlineFontError::NotScalable: return "the font has no outlines";
    case OutlineFontError::BadEm: return "the em size is out of range";
    case OutlineFontError::NoFreeType: return "the font library cannot be started";
  }
  return "unknown error";
}

std::optional<char32_t> ReferenceCodeToUnicode(std::uint16_t code, const EudcToUnicodeHook& eudc) {
  if (code < 0x80) return code;
  if (code < 0xA0) {
    const char16_t c = kCp1252High[code - 0x80];
    if (c == 0) return std::nullopt;
    return c;
  }
  if (code <= 0xFF) return code;
  if (eudc)
    if (char32_t c = eudc(code)) return c;
  if (char32_t c = Big5CodeToUnicode(code)) return c;
  return std::nullopt;
}

std::optional<FontFileLocation> FindOutlineFontFile(const std::string& faceName, int weight, bool italic) {
  if (faceName.empty()) return std::nullopt;
  const std::string family = ResolveFaceName(faceName);
  if (auto file = FindFaceFile(family, weight, italic)) return file;
  return FindCffFontFile(family, weight, italic);
}

struct OutlineFace::Impl {
  LibraryPtr library;
  FacePtr face;
  TextMetrics metrics;
  bool slant = false;
  FT_Pos emboldenStrength = 0;  // 26.6
  EudcToUnicodeHook eudc;
};

OutlineFace::OutlineFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OutlineFace::OutlineFace(OutlineFace&&) noexcept = default;
OutlineFace& OutlineFace::operator=(OutlineFace&&) noexcept = default;
OutlineFace::~OutlineFace() = default;

std::optional<OutlineFace> OutlineFace::Open(const FontFileLocation& file, int pixelEm,
                                             OutlineFontError* error, int weight, bool italic) {
  auto fail = [&](OutlineFontError e) -> std::optional<OutlineFace> {
    if (error) *error = e;
    return std::nullopt;
  };
  if (error) *error = OutlineFontError::None;
  if (pixelEm < 1 || pixelEm > kMaxPixelEm) return fail(OutlineFontError::BadEm);
  if (file.faceIndex < 0) return fail(OutlineFontError::CannotOpen);

  auto impl = std::make_unique<Impl>();
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return fail(OutlineFontError::NoFreeType);
  impl->library.reset(library);
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.faceIndex, &face) != 0)
    return fail(OutlineFontError::CannotOpen);
  impl->face.reset(face);
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return fail(OutlineFontError::NotScalable);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelEm)) != 0) return fail(OutlineFontError::BadEm);

  impl->metrics = ComputeMetrics(face, pixelEm);
  impl->slant = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
  if (weight >= 600 && FaceWeight(face) < 600) impl->emboldenStrength = (pixelEm * 64L) / 24;
  return OutlineFace(std::move(impl));
}

std::optional<OutlineFace> OutlineFace::Find(const OutlineFontRequest& font, int pixelEm,
                                             OutlineFontError* error) {
  auto file = FindOutlineFontFile(font.faceName, font.weight, font.italic);
  if (!file) {
    if (error) *error = OutlineFontError::NoSuchFace;
    return std::nullopt;
  }
  return Open(*file, pixelEm, error, font.weight, font.italic);
}

void OutlineFace::SetEudcMapping(EudcToUnicodeHook eudc) { impl_->eudc = std::move(eudc); }

const TextMetrics& OutlineFace::Metrics() const { return impl_->metrics; }

int OutlineFace::UnitsPerEm() const { return impl_->face->units_per_EM; }

unsigned OutlineFace::GlyphIndex(std::uint16_t code) const {
  FT_Face face = impl_->face.get();
  // A font with its own Big5 cmap answers Big5 codes itself.
  if (code > 0xFF && FT_Select_Charmap(face, FT_ENCODING_BIG5) == 0)
    if (FT_UInt index = FT_Get_Char_Index(face, code)) return index;
  if (auto character = ReferenceCodeToUnicode(code, impl_->eudc);
      character && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0)
    if (FT_UInt index = FT_Get_Char_Index(face, *character)) return index;
  // Symbol fonts keep single-byte codes at U+F020-U+F0FF.
  if (code <= 0xFF && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
    if (FT_UInt index = FT_Get_Char_Index(face, 0xF000u | code)) return index;
    if (FT_UInt index = FT_Get_Char_Index(face, code)) return index;
  }
  return 0;
}

std::vector<OutlinePolygon> OutlineFace::GlyphOutline(std::uint16_t code, GlyphMetrics* metrics) const {
  if (metrics) *metrics = GlyphMetrics{};
  const unsigned index = GlyphIndex(code);
  if (index == 0) return {};
  FT_Face face = impl_->face.get();
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return {};
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {};
  FT_Outline& outline = face->glyph->outline;
  if (impl_->slant) {
    // The slant FreeType's own oblique style uses, about 12 degrees.
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&outline, &shear);
  }
  if (impl_->emboldenStrength > 0)
    FT_Outline_EmboldenXY(&outline, impl_->emboldenStrength, impl_->emboldenStrength);
  if (metrics) *metrics = MeasureGlyph(face->glyph);
  return ConvertOutline(outline);
}

std::optional<NativeGlyph> LoadNativeGlyph(const OutlineFontRequest& font, std::uint16_t code, int pixelEm,
                                           const EudcToUnicodeHook& eudc, OutlineFontError* error) {
  auto face = OutlineFace::Find(font, pixelEm, error);
  if (!face) return std::nullopt;
  face->SetEudcMapping(eudc);
  return NativeGlyph{face->Metrics(), face->GlyphOutline(code)};
}

}  // namespace core
