#include "platform/core/GlyphOutlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/OutlineFontBuilder.h"

namespace {

using core::CurveRecord;
using core::CurveType;
using core::FixedVector;
using core::OutlineFace;
using core::OutlineFontError;
using core::OutlinePolygon;
using fixture::FontContour;
using fixture::OutlineFontSpec;
using fixture::OutlineGlyph;

constexpr std::int32_t F(double v) { return static_cast<std::int32_t>(v * 65536); }
FixedVector P(double x, double y) { return {F(x), F(y)}; }

class GlyphOutlinesTest : public ::testing::Test {
 protected:
  const fixture::FontFolder folder_{"glyphoutlines"};
  const std::string fonts_ = folder_.Fonts();

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = fonts_ + "/" + name;
    EXPECT_TRUE(fixture::WriteBytes(path, bytes));
    return path;
  }

  // One glyph mapped at U+4E2D with these contours, opened at the em.
  std::optional<OutlineFace> OpenGlyph(const std::vector<FontContour>& contours, int pixelEm,
                                       bool cff = false) {
    OutlineFontSpec spec;
    spec.cff = cff;
    spec.unitsPerEm = cff ? 1000 : 1024;
    spec.glyphs = {OutlineGlyph{0x4E2D, 0, contours}};
    const std::string path = Write(cff ? "glyph.otf" : "glyph.ttf", fixture::BuildOutlineFont(spec));
    OutlineFontError error;
    auto face = OutlineFace::Open({path, 0}, pixelEm, &error);
    EXPECT_EQ(error, OutlineFontError::None) << core::OutlineFontErrorText(error);
    return face;
  }
};

// --- Records of quadratic outlines ---

struct RecordCase {
  const char* label;
  FontContour contour;
  OutlinePolygon expected;  // at twice the font's em (upem 1024, em 2048)
};

TEST_F(GlyphOutlinesTest, TrueTypeContoursBecomeNativeRecords) {
  const RecordCase cases[] = {
      {"lines: the way back to the start is implied",
       {{100, 0}, {500, 0}, {500, 400}, {100, 400}},
       {P(200, 0), {{CurveType::Line, {P(1000, 0), P(1000, 800), P(200, 800)}}}}},
      {"a run of control points ends on the next node",
       {{0, 0}, {100, 200, false}, {300, 200, false}, {400, 0}, {200, -100}},
       {P(0, 0),
        {{CurveType::QSpline, {P(200, 400), P(600, 400), P(800, 0)}}, {CurveType::Line, {P(400, -200)}}}}},
      {"a closing curve is recorded, ending on the start",
       {{0, 0}, {400, 0}, {200, 300, false}},
       {P(0, 0), {{CurveType::Line, {P(800, 0)}}, {CurveType::QSpline, {P(400, 600), P(0, 0)}}}}},
      {"a contour beginning with a control point starts at its last node",
       {{0, 100, false}, {100, 0}, {200, 100}},
       {P(400, 200), {{CurveType::QSpline, {P(0, 200), P(200, 0)}}}}},
      {"control points only: the start is the midpoint of the last and first",
       {{0, 100, false}, {100, 0, false}, {200, 100, false}, {100, 201, false}},
       {P(100, 301), {{CurveType::QSpline, {P(0, 200), P(200, 0), P(400, 200), P(200, 402), P(100, 301)}}}}},
  };
  for (const RecordCase& c : cases) {
    auto face = OpenGlyph({c.contour}, 2048);
    ASSERT_TRUE(face) << c.label;
    auto polygons = face->GlyphOutline(0xA4A4);  // 中 in Big5, through code page 950
    ASSERT_EQ(polygons.size(), 1u) << c.label;
    EXPECT_EQ(polygons[0], c.expected) << c.label;
  }
}

TEST_F(GlyphOutlinesTest, FractionsOfAPixelSurvive) {
  // upem 1024 at em 100: 1 unit is 100/1024 pixel.
  auto face = OpenGlyph({{{1, 3}, {1023, 3}, {1023, 1021}}}, 100);
  ASSERT_TRUE(face);
  auto polygons = face->GlyphOutline(0xA4A4);
  ASSERT_EQ(polygons.size(), 1u);
  // FreeType scales to 1/64 pixel; the 16.16 value keeps that exactly.
  EXPECT_EQ(polygons[0].start.x, std::lround(100.0 / 1024 * 64) * 1024);
  EXPECT_EQ(polygons[0].start.y, std::lround(300.0 / 1024 * 64) * 1024);
}

// --- Metrics ---

TEST_F(GlyphOutlinesTest, MetricsFollowTheWindowsRules) {
  struct Case {
    std::uint16_t upem, winAscent, winDescent;
    std::int16_t hheaAscender, hheaDescender, lineGap;
    int em;
    core::TextMetrics expected;
  } cases[] = {
      {1024, 900, 124, 900, -124, 0, 1024, {1024, 900, 124, 1024, 0, 0}},
      {1000, 880, 120, 880, -120, 0, 2048, {2048, 1802, 246, 2048, 0, 0}},
      {1000, 1000, 300, 800, -200, 0, 1000, {1000, 1000, 300, 1300, 300, 0}},
      // The line gap counts only beyond what the win metrics add to hhea's.
      {1000, 900, 200, 800, -200, 300, 1000, {1000, 900, 200, 1100, 100, 200}},
      // Zero win metrics fall back to hhea.
      {2048, 0, 0, 1800, -400, 0, 1024, {1024, 900, 200, 1100, 76, 0}},
  };
  for (const Case& c : cases) {
    OutlineFontSpec spec;
    spec.unitsPerEm = c.upem;
    spec.winAscent = c.winAscent;
    spec.winDescent = c.winDescent;
    spec.hheaAscender = c.hheaAscender;
    spec.hheaDescender = c.hheaDescender;
    spec.hheaLineGap = c.lineGap;
    const std::string path = Write("metrics.ttf", fixture::BuildOutlineFont(spec));
    auto face = OutlineFace::Open({path, 0}, c.em);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Metrics(), c.expected) << c.upem << " " << c.winAscent << " " << c.em;
  }
}

// --- Codes ---

TEST_F(GlyphOutlinesTest, CodesReachTheFontsCmaps) {
  const FontContour box = {{0, 0}, {100, 0}, {100, 100}};
  OutlineFontSpec unicode;
  unicode.family = "Unicode Font";
  unicode.glyphs = {{0x4E2D, 0, {box}}, {0x0041, 0, {box}}, {0x20AC, 0, {box}}, {0xE000, 0, {box}}};
  OutlineFontSpec big5;
  big5.family = "Big5 Font";
  big5.glyphs = {{0, 0xA4A4, {box}}, {0, 0xFA40, {box}}};
  const std::string unicodePath = Write("unicode.ttf", fixture::BuildOutlineFont(unicode));
  const std::string big5Path = Write("big5.ttf", fixture::BuildOutlineFont(big5));
  auto u = OutlineFace::Open({unicodePath, 0}, 1024);
  auto b = OutlineFace::Open({big5Path, 0}, 1024);
  ASSERT_TRUE(u && b);

  struct Case {
    const OutlineFace* face;
    std::uint16_t code;
    unsigned glyph;
  } cases[] = {
      {&*u, 0xA4A4, 1},  // 中 through code page 950
      {&*u, 0x0041, 2},  // A
      {&*u, 0x0080, 3},  // the euro sign of code page 1252
      {&*u, 0x0081, 0},  // nothing in code page 1252
      {&*u, 0xA4A5, 0},  // a character the font lacks
      {&*b, 0xA4A4, 1},  // the font's own Big5 cmap
      {&*b, 0xFA40, 2},  // ... which also reaches codes code page 950 leaves out
      {&*b, 0x0041, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.face->GlyphIndex(c.code), c.glyph) << std::hex << c.code;
    EXPECT_EQ(c.face->GlyphOutline(c.code).empty(), c.glyph == 0) << std::hex << c.code;
  }
  // User-defined codes: through the mapping given, else as code page 950 has them.
  u->SetEudcMapping([](std::uint16_t code) { return code == 0xFA40 ? U'\uE000' : U'\0'; });
  EXPECT_EQ(u->GlyphIndex(0xFA40), 4u);
  EXPECT_EQ(core::ReferenceCodeToUnicode(0xC6A1), U'\uF6B1');
  EXPECT_FALSE(core::ReferenceCodeToUnicode(0xFA40));
  EXPECT_EQ(core::ReferenceCodeToUnicode(0xA4A4), U'中');
  EXPECT_EQ(core::ReferenceCodeToUnicode(0x20), U' ');
  EXPECT_EQ(core::ReferenceCodeToUnicode(0xE9), U'é');
  EXPECT_FALSE(core::ReferenceCodeToUnicode(0x8D));
  EXPECT_FALSE(core::ReferenceCodeToUnicode(0xA3FF));  // not a valid trail byte
}

// --- CFF ---

// Points along the polygon's records, 64 per quadratic piece.
std::vector<std::pair<double, double>> SampleRecords(const OutlinePolygon& polygon) {
  std::vector<std::pair<double, double>> out;
  double x = polygon.start.x / 65536.0, y = polygon.start.y / 65536.0;
  for (const CurveRecord& r : polygon.curves) {
    if (r.type == CurveType::Line) {
      for (const auto& p : r.points) x = p.x / 65536.0, y = p.y / 65536.0, out.emplace_back(x, y);
      continue;
    }
    EXPECT_EQ(r.points.size(), 2u);
    const double cx = r.points[0].x / 65536.0, cy = r.points[0].y / 65536.0;
    const double ex = r.points[1].x / 65536.0, ey = r.points[1].y / 65536.0;
    for (int k = 1; k <= 64; ++k) {
      const double t = k / 64.0, u = 1 - t;
      out.emplace_back(u * u * x + 2 * u * t * cx + t * t * ex, u * u * y + 2 * u * t * cy + t * t * ey);
    }
    x = ex, y = ey;
  }
  return out;
}

TEST_F(GlyphOutlinesTest, CubicOutlinesArriveAsCloseQuadratics) {
  // A quarter circle of radius 800 and an S-curve back to its start, as a
  // cubic charstring.
  struct Cubic {
    double p[4][2];
  };
  const Cubic cubics[] = {
      {{{800, 0}, {800, 442}, {442, 800}, {0, 800}}},
      {{{0, 800}, {-600, 500}, {700, 100}, {800, 0}}},
  };
  FontContour contour = {{800, 0}, {800, 442, false},  {442, 800, false},
                         {0, 800}, {-600, 500, false}, {700, 100, false}};
  auto face = OpenGlyph({contour}, 1000, /*cff=*/true);
  ASSERT_TRUE(face);
  auto polygons = face->GlyphOutline(0xA4A4);
  ASSERT_EQ(polygons.size(), 1u);
  const OutlinePolygon& polygon = polygons[0];
  EXPECT_EQ(polygon.start, P(800, 0));
  for (const CurveRecord& r : polygon.curves) EXPECT_EQ(r.type, CurveType::QSpline);
  EXPECT_GT(polygon.curves.size(), 2u);  // more than one piece per cubic
  EXPECT_LT(polygon.curves.size(), 40u);
  EXPECT_EQ(polygon.curves.back().points.back(), P(800, 0));

  // Every point of the quadratic pieces lies within a quarter pixel of the cubics.
  std::vector<std::pair<double, double>> exact;
  for (const Cubic& c : cubics)
    for (int k = 0; k <= 4000; ++k) {
      const double t = k / 4000.0, u = 1 - t;
      const double b[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
      exact.emplace_back(b[0] * c.p[0][0] + b[1] * c.p[1][0] + b[2] * c.p[2][0] + b[3] * c.p[3][0],
                         b[0] * c.p[0][1] + b[1] * c.p[1][1] + b[2] * c.p[2][1] + b[3] * c.p[3][1]);
    }
  double worst = 0;
  for (auto [x, y] : SampleRecords(polygon)) {
    double nearest = 1e9;
    for (auto [ex, ey] : exact) nearest = std::min(nearest, std::hypot(x - ex, y - ey));
    worst = std::max(worst, nearest);
  }
  EXPECT_LE(worst, 0.3);
}

TEST_F(GlyphOutlinesTest, StraightCubicIsOnePiece) {
  FontContour contour = {{0, 0}, {100, 100, false}, {200, 200, false}, {300, 300}, {300, 0}};
  auto face = OpenGlyph({contour}, 1000, /*cff=*/true);
  ASSERT_TRUE(face);
  auto polygons = face->GlyphOutline(0xA4A4);
  ASSERT_EQ(polygons.size(), 1u);
  ASSERT_GE(polygons[0].curves.size(), 1u);
  EXPECT_EQ(polygons[0].curves[0], (CurveRecord{CurveType::QSpline, {P(150, 150), P(300, 300)}}));
}

// --- Collections ---

TEST_F(GlyphOutlinesTest, CollectionFacesByIndex) {
  OutlineFontSpec first, second;
  first.family = "Collection One";
  first.glyphs = {{0x4E2D, 0, {{{0, 0}, {100, 0}, {100, 100}}}}};
  second.family = "Collection Two";
  second.glyphs = {{0x4E2D, 0, {{{0, 0}, {300, 0}, {300, 300}, {0, 300}}}}};
  const std::string path = Write("pair.ttc", fixture::BuildFontCollection({first, second}));
  auto one = OutlineFace::Open({path, 0}, 1024);
  auto two = OutlineFace::Open({path, 1}, 1024);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->GlyphOutline(0xA4A4)[0].curves[0].points.size(), 2u);
  EXPECT_EQ(two->GlyphOutline(0xA4A4)[0].curves[0].points.size(), 3u);
  OutlineFontError error;
  EXPECT_FALSE(OutlineFace::Open({path, 2}, 1024, &error));
  EXPECT_EQ(error, OutlineFontError::CannotOpen);
}

// --- Finding faces through fontconfig ---

TEST_F(GlyphOutlinesTest, FacesAreFoundByNameWeightAndStyle) {
  const FontContour box = {{0, 0}, {100, 0}, {100, 100}};
  OutlineFontSpec regular, bold, cff, collection;
  regular.family = bold.family = "Fixture Sung";
  regular.glyphs = bold.glyphs = {{0x4E2D, 0, {box}}};
  bold.style = "Bold";
  bold.weightClass = 700;
  cff.family = "Fixture Cubic";
  cff.cff = true;
  cff.unitsPerEm = 1000;
  cff.glyphs = regular.glyphs;
  collection.family = "Fixture Second";
  collection.glyphs = regular.glyphs;
  const std::string regularPath = Write("sung.ttf", fixture::BuildOutlineFont(regular));
  const std::string boldPath = Write("sung-bold.ttf", fixture::BuildOutlineFont(bold));
  const std::string cffPath = Write("cubic.otf", fixture::BuildOutlineFont(cff));
  const std::string ttcPath = Write("pair.ttc", fixture::BuildFontCollection({cff, collection}));
  ASSERT_TRUE(folder_.Use());

  EXPECT_EQ(core::FindOutlineFontFile("Fixture Sung", 400, false), (core::FontFileLocation{regularPath, 0}));
  EXPECT_EQ(core::FindOutlineFontFile("Fixture Sung", 700, false), (core::FontFileLocation{boldPath, 0}));
  EXPECT_EQ(core::FindOutlineFontFile("Fixture Second", 400, false), (core::FontFileLocation{ttcPath, 1}));
  auto cubic = core::FindOutlineFontFile("Fixture Cubic", 400, false);
  ASSERT_TRUE(cubic);
  EXPECT_TRUE(cubic->path == cffPath || cubic->path == ttcPath) << cubic->path;
  EXPECT_FALSE(core::FindOutlineFontFile("No Such Family", 400, false));
  EXPECT_FALSE(core::FindOutlineFontFile("", 400, false));

  auto glyph = core::LoadNativeGlyph({"Fixture Cubic", 400, false}, 0xA4A4, 1000);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->polygons.size(), 1u);
  OutlineFontError error;
  EXPECT_FALSE(core::LoadNativeGlyph({"No Such Family", 400, false}, 0xA4A4, 1000, {}, &error));
  EXPECT_EQ(error, OutlineFontError::NoSuchFace);
}

// --- Styles the font does not have ---

TEST_F(GlyphOutlinesTest, MissingItalicAndBoldAreSimulated) {
  OutlineFontSpec spec;
  spec.glyphs = {{0x4E2D, 0, {{{0, 0}, {512, 0}, {512, 512}, {0, 512}}}}};
  const std::string path = Write("plain.ttf", fixture::BuildOutlineFont(spec));
  auto plain = OutlineFace::Open({path, 0}, 1024);
  auto italic = OutlineFace::Open({path, 0}, 1024, nullptr, 400, true);
  auto bold = OutlineFace::Open({path, 0}, 1024, nullptr, 700, false);
  ASSERT_TRUE(plain && italic && bold);
  const auto base = plain->GlyphOutline(0xA4A4)[0];
  const auto slanted = italic->GlyphOutline(0xA4A4)[0];
  // The top edge moves right by about a fifth of its height; the baseline stays.
  EXPECT_EQ(slanted.start, base.start);
  const FixedVector top = slanted.curves[0].points[1];
  EXPECT_NEAR(top.x / 65536.0, 512 + 0.2126 * 512, 0.5);
  EXPECT_EQ(top.y, F(512));
  // Emboldening keeps the origin corner and makes the square wider and
  // taller by a 24th of the em.
  const auto heavy = bold->GlyphOutline(0xA4A4)[0];
  EXPECT_EQ(heavy.start, base.start);
  EXPECT_NEAR(heavy.curves[0].points[1].x / 65536.0, 512 + 1024 / 24.0, 0.5);
  EXPECT_NEAR(heavy.curves[0].points[1].y / 65536.0, 512 + 1024 / 24.0, 0.5);
}

// --- Bad fonts and requests ---

TEST_F(GlyphOutlinesTest, BadFilesAndRequestsAreErrors) {
  OutlineFontSpec spec;
  spec.glyphs = {{0x4E2D, 0, {{{0, 0}, {100, 0}, {100, 100}}}}};
  auto bytes = fixture::BuildOutlineFont(spec);
  const std::string good = Write("good.ttf", bytes);
  const std::string garbage = Write("garbage.ttf", std::vector<std::uint8_t>(300, 0x5A));
  bytes.resize(bytes.size() / 3);
  const std::string cut = Write("cut.ttf", bytes);
  fixture::WriteText(fonts_ + "/bitmap.bdf", fixture::BitmapFontText("Bitmap"));

  struct Case {
    std::string path;
    int em;
    OutlineFontError expected;
  } cases[] = {
      {fonts_ + "/missing.ttf", 1024, OutlineFontError::CannotOpen},
      {garbage, 1024, OutlineFontError::CannotOpen},
      {fonts_ + "/bitmap.bdf", 1024, OutlineFontError::NotScalable},
      {good, 0, OutlineFontError::BadEm},
      {good, core::kMaxPixelEm + 1, OutlineFontError::BadEm},
  };
  for (const Case& c : cases) {
    OutlineFontError error = OutlineFontError::None;
    EXPECT_FALSE(OutlineFace::Open({c.path, 0}, c.em, &error)) << c.path;
    EXPECT_EQ(error, c.expected) << c.path;
  }
  // A font cut short either does not open or gives no outline; it never
  // reads past its data.
  if (auto face = OutlineFace::Open({cut, 0}, 1024)) face->GlyphOutline(0xA4A4);
}

}  // namespace
