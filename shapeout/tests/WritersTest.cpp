// The bytes of each format for small paths built by hand.
#include "shapeout/Writers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <sstream>

#include "shapeout/DrawingText.h"
#include "shapeout/DxfTemplate.h"
#include "shapeout/Flatten.h"
#include "shapeout/resources/ResourceIds.h"
#include "shapeout/tests/TestSupport.h"

namespace shapeout {
namespace {

constexpr auto U(NodeFlag f) { return static_cast<std::uint16_t>(f); }

// A closed rectangle of four nodes, one character.
void AddRectangle(TextPath& path, int x0, int y0, int x1, int y1, bool glyphEnd = true) {
  const std::uint16_t closed = U(NodeFlag::SubpathClosed);
  path.nodes.push_back({static_cast<std::uint16_t>(U(NodeFlag::SubpathStart) | closed),
                        {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0)},
                        {},
                        {}});
  path.nodes.push_back({0, {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y0)}, {}, {}});
  path.nodes.push_back({0, {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)}, {}, {}});
  std::uint16_t last = U(NodeFlag::SubpathEnd) | closed;
  if (glyphEnd) last |= U(NodeFlag::GlyphEnd);
  path.nodes.push_back({last, {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y1)}, {}, {}});
  ++path.subpathCount;
  path.width = std::max(path.width, x1);
}

// A closed subpath of one node and one curve back to it, as long as asked:
// each extra node adds a curve (20 CGM points).
void AddCurvyLoop(TextPath& path, int curves) {
  for (int i = 0; i < curves; ++i) {
    PathNode n;
    n.anchor = {static_cast<std::int16_t>(i % 400), static_cast<std::int16_t>(400 + (i % 7))};
    n.in = n.anchor;
    n.out = n.anchor;
    n.flags = U(NodeFlag::CurveIn) | U(NodeFlag::CurveOut);
    if (i == 0) n.flags |= U(NodeFlag::SubpathStart) | U(NodeFlag::SubpathClosed);
    path.nodes.push_back(n);
  }
  path.nodes.back().flags |= U(NodeFlag::SubpathEnd) | U(NodeFlag::SubpathClosed) | U(NodeFlag::GlyphEnd);
  ++path.subpathCount;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool HasBareLineFeed(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return true;
  return false;
}

// ---- numbers --------------------------------------------------------------

TEST(NumberFormatTest, WritesSixDecimalsWithAPointWhateverTheLocale) {
  // A locale with a decimal comma, where one is installed, must not leak in.
  const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (!comma) comma = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {400 * static_cast<double>(kPointsPerUnit), "26.666668"},
      {-0.5, "-0.500000"},
      {0, "0.000000"},
      {360 * static_cast<double>(kInchesPerTenthPoint), "0.500000"},
      {1234567.0000004, "1234567.000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value), c.text);
  std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberFormatTest, AgreesWithPrintfOnTheNumbersTheWritersMake) {
  // Path units through the single-precision factors and the curve weights,
  // halves of the last digit included.
  std::vector<double> values = {0.0000005, -0.0000005, 0.0000015, 2.5e-7, 1e9 + 0.5e-6};
  for (int n = -3000; n <= 33000; n += 7) {
    values.push_back(n * static_cast<double>(kPointsPerUnit));
    values.push_back(n * static_cast<double>(kDxfUnitsPerUnit));
    for (const auto& w : BernsteinWeights())
      values.push_back(w[1] * (n * static_cast<double>(kDxfUnitsPerUnit)));
  }
  for (double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f", v);
    ASSERT_EQ(FormatFixed(v), expected) << v;
  }
}

// ---- EPS --------------------------------------------------------------

TEST(EpsWriterTest, HeaderBoxAndBodyOfTwoContoursFilledOnce) {
  TextPath path;
  AddRectangle(path, 30, 400, 300, 700, false);  // outline
  AddRectangle(path, 100, 500, 200, 600);        // hole, same character
  const std::string eps = WriteEps(path, {2, 360, ""});
  EXPECT_FALSE(HasBareLineFeed(eps));
  const auto lines = Lines(eps);
  ASSERT_GT(lines.size(), 20u);
  const std::vector<std::string> header(lines.begin(), lines.begin() + 11);
  EXPECT_EQ(
      header,
      (std::vector<std::string>{
          "%%Creator:Norvane Pictor(TM) 1.1", "%%Title:Pictor.AI", "%%CreationDate:11/15/91 10:27 PM",
          "%%DocumentFonts:Courier", "%%BoundingBox:1 1 200 199", "%%Template:", "%%TemplateBox:1 1 200 199",
          "%%PageOrigin:0 0", "%%PrinterName:", "%%PrinterRect:18 783 592 7", "%%EndComments"}));
  // The hole: a move, three straight segments as curves, the closing C, and
  // the one fill of the character.
  const std::vector<std::string> tail(lines.end() - 8, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "6.666667 33.333335 m",
                      "6.666667 33.333335 6.666667 33.333335 13.333334 33.333335 c",
                      "13.333334 33.333335 13.333334 33.333335 13.333334 40.000002 c",
                      "13.333334 40.000002 13.333334 40.000002 6.666667 40.000002 c",
                      "6.666667 40.000002 6.666667 33.333335 6.666667 33.333335 C",
                      "f",
                      "%%Trailer",
                      "_E end",
                  }));
  int moves = 0, fills = 0;
  for (const std::string& l : lines) {
    moves += l.ends_with(" m");
    fills += l == "f";
  }
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(fills, 1);
  EXPECT_NE(eps.find("\r\n2.000000 26.666668 m\r\n"), std::string::npos);
}

TEST(EpsWriterTest, CurvesTakeTheirControlPoints) {
  TextPath path;
  PathNode a{U(NodeFlag::SubpathStart) | U(NodeFlag::SubpathClosed) | U(NodeFlag::CurveOut),
             {0, 400},
             {},
             {15, 430}};
  PathNode b{
      U(NodeFlag::CurveIn) | U(NodeFlag::SubpathEnd) | U(NodeFlag::SubpathClosed) | U(NodeFlag::GlyphEnd),
      {60, 400},
      {45, 430},
      {}};
  path.nodes = {a, b};
  path.subpathCount = 1;
  const auto lines = Lines(WriteEps(path, {1, 360, ""}));
  EXPECT_EQ(lines[lines.size() - 6], "0.000000 26.666668 m");
  EXPECT_EQ(lines[lines.size() - 5], "1.000000 28.666668 3.000000 28.666668 4.000000 26.666668 c");
  EXPECT_EQ(lines[lines.size() - 4], "4.000000 26.666668 0.000000 26.666668 0.000000 26.666668 C");
}

TEST(EpsWriterTest, BoxCoversTheDrawingOfLongTexts) {
  // 70 bytes: 70 x 500 no longer fits 16 bits, the box must still be wide.
  TextPath path;
  for (int i = 0; i < 35; ++i) AddRectangle(path, i * 900 + 10, 330, i * 900 + 890, 840);
  const EpsBox box = EpsBoundingBox(path, {70, 360, ""});
  EXPECT_EQ(box.right, 7000);
  // Outlines reaching beyond the conventional box widen it.
  TextPath odd;
  AddRectangle(odd, -30, -45, 3100, 3200);
  const EpsBox wide = EpsBoundingBox(odd, {2, 360, ""});
  // -30 and -45 units are a hair beyond -2 and -3 points: 1/15 in single
  // precision is slightly above 1/15.
  EXPECT_EQ(wide.left, -3);
  EXPECT_EQ(wide.bottom, -4);
  EXPECT_EQ(wide.right, 207);
  EXPECT_EQ(wide.top, 214);
  const std::string eps = WriteEps(odd, {2, 360, ""});
  EXPECT_NE(eps.find("%%BoundingBox:-3 -4 207 214\r\n"), std::string::npos);
}

// ---- DXF --------------------------------------------------------------

TEST(DxfWriterTest, TemplateHoldsItsLinesWithTheEmptyValues) {
  int count = 0;
  std::vector<int> empty;
  for (int id = kStrDxfTemplateFirst; id <= kStrDxfTemplateLast; ++id, ++count)
    if (DxfTemplateLine(id).empty()) empty.push_back(id);
  EXPECT_EQ(count, 674);
  EXPECT_EQ(empty, (std::vector<int>{625, 637, 641, 971, 991, 1011, 1031, 1051}));
  EXPECT_EQ(DxfTemplateLine(kStrDxfTemplateFirst), "  0");
  EXPECT_EQ(DxfTemplateLine(624), "  1");  // $DIMBLK's empty value follows
  EXPECT_EQ(DxfTemplateLine(623), "$DIMBLK");
  EXPECT_EQ(DxfTemplateLine(kStrDxfTemplateLast), "ENTITIES");
}

TEST(DxfWriterTest, LimitsFollowTheSizeAndTheRectangleRepeatsEachCorner) {
  TextPath path;
  AddRectangle(path, 0, 400, 500, 900);
  const std::string dxf = WriteDxf(path, {4, 360, ""});
  EXPECT_FALSE(HasBareLineFeed(dxf));
  const auto lines = Lines(dxf);
  // Template 400-425, the limits, template 438-1073.
  ASSERT_GT(lines.size(), 674u);
  const std::vector<std::string> limits(lines.begin() + 26, lines.begin() + 38);
  EXPECT_EQ(limits, (std::vector<std::string>{"  9", "$LIMMIN", " 10", "0.0", " 20", "0.0", "  9", "$LIMMAX",
                                              " 10", "1.000000", " 20", "0.500000"}));
  EXPECT_EQ(lines[225], "");  // string 625, $DIMBLK's value
  EXPECT_EQ(lines[673], "ENTITIES");
  std::vector<std::string> entities(lines.begin() + 674, lines.end());
  std::vector<std::string> expected = {"  0", "POLYLINE", "  8", "3", "  6", "CONTINUOUS", " 66", "  1"};
  const char* corners[][2] = {
      {"0.000000", "0.400000"}, {"0.500000", "0.400000"}, {"0.500000", "0.900000"}, {"0.000000", "0.900000"}};
  auto vertex = [&](int c) {
    for (std::string l : {"  0", "VERTEX", "  8", "3", "  10"}) expected.push_back(l);
    expected.push_back(corners[c][0]);
    expected.push_back("  20");
    expected.push_back(corners[c][1]);
  };
  vertex(0);
  for (int c : {0, 1, 1, 2, 2, 3, 3, 0}) vertex(c);
  for (std::string l : {"  0", "SEQEND", "  0", "ENDSEC", "  0", "EOF"}) expected.push_back(l);
  EXPECT_EQ(entities, expected);
}

// ---- CGM --------------------------------------------------------------

std::vector<testing::CgmElement> Decode(const std::string& cgm) {
  std::string why;
  auto elements = testing::DecodeCgm(cgm, &why);
  EXPECT_TRUE(elements) << why;
  return elements ? *elements : std::vector<testing::CgmElement>{};
}

std::string Words(std::initializer_list<int> words) {
  std::string s;
  for (int w : words) {
    s += static_cast<char>((w >> 8) & 0xFF);
    s += static_cast<char>(w & 0xFF);
  }
  return s;
}

TEST(CgmWriterTest, ElementsAreLaidOutWordForWord) {
  TextPath path;
  AddRectangle(path, 10, 380, 110, 580);
  const std::string cgm = WriteCgm(path, {2, 360, ""});
  ASSERT_GE(cgm.size(), 12u);
  EXPECT_EQ(cgm.substr(0, 14), std::string("\x00\x2B\x0APictor 1.0\x00\x10", 14));
  const auto elements = Decode(cgm);
  struct Expected {
    std::uint16_t header;
    std::string parameters;
  };
  const Expected expected[] = {
      {0x002B, std::string("\x0APictor 1.0", 11)},
      {0x1052, std::string("\x11Norvane Tech. CO.")},
      {0x1022, Words({1})},
      {0x1062, Words({0})},
      {0x1082, Words({16})},
      {0x10A6, Words({1, 16, 16})},
      {0x10C2, Words({16})},
      {0x10E2, Words({16})},
      {0x1102, Words({16})},
      {0x1122, Words({255})},
      {0x114C, Words({0, 0, 0, 255, 255, 255})},
      {0x0060, ""},
      {0x2022, Words({0})},
      {0x2042, Words({0})},
      {0x2062, Words({1})},
      {0x20C8, Words({0, 0, 1000, 999})},
      {0x0080, ""},
      {0x5064, Words({100, 100})},
      {0x40FF, Words({10, 380, 110, 380, 110, 580, 10, 580, 10, 380})},
      {0x00A0, ""},
      {0x0040, ""},
  };
  ASSERT_EQ(elements.size(), std::size(expected));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    EXPECT_EQ(elements[i].header, expected[i].header) << i;
    EXPECT_EQ(elements[i].parameters, expected[i].parameters) << i;
  }
  EXPECT_EQ(elements[18].partitionWords, (std::vector<std::uint16_t>{20}));
}

TEST(CgmWriterTest, LongPolygonsArePartitionedAndSplitWithoutLosingPoints) {
  struct Case {
    int curves;
    std::vector<std::vector<std::uint16_t>> partitions;  // per POLYGON element
  };
  // Every curve gives 20 points; the closing curve 21.
  const Case cases[] = {
      {450, {{0x8000 | 32764, 3240}}},   // 9001 points
      {819, {{0x8000 | 32764, 32760}}},  // 16381 points
      {1000,
       {{0x8000 | 32764, 0x8000 | 32764, 4},  // 20001 points: 16383 ...
        {14480}}},                            // ... and 2 + 3618
  };
  for (const Case& c : cases) {
    TextPath path;
    AddCurvyLoop(path, c.curves);
    const std::size_t points = static_cast<std::size_t>(c.curves - 1) * 20 + 21;
    const auto elements = Decode(WriteCgm(path, {2, 360, ""}));
    std::vector<testing::CgmElement> polygons;
    for (const auto& e : elements)
      if (e.header == 0x40FF) polygons.push_back(e);
    ASSERT_EQ(polygons.size(), c.partitions.size()) << c.curves;
    std::size_t written = 0;
    std::vector<testing::Polygon> pieces;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
      EXPECT_EQ(polygons[i].partitionWords, c.partitions[i]) << c.curves << " element " << i;
      pieces.push_back(testing::CgmPoints(polygons[i]));
      EXPECT_LE(pieces.back().points.size(), kCgmMaxPolygonPoints);
      written += pieces.back().points.size() - (i == 0 ? 0 : 2);
    }
    EXPECT_EQ(written, points) << c.curves;
    // The pieces are a fan from the first point: each later one starts at
    // it and at the previous piece's last point.
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].points[0], pieces[0].points[0]);
      EXPECT_EQ(pieces[i].points[1], pieces[i - 1].points.back());
    }
  }
}

TEST(CgmWriterTest, ExtentCoversTheDrawingOfLongTexts) {
  TextPath path;
  for (int i = 0; i < 36; ++i) AddRectangle(path, i * 900 + 10, 330, i * 900 + 890, 840);
  // 72 bytes: 36000 would wrap in 16 bits; the drawing ends at 32390.
  const VdcExtent e = CgmExtent(path, {72, 360, ""});
  EXPECT_EQ(e.x0, 0);
  EXPECT_EQ(e.y0, 0);
  EXPECT_EQ(e.x1, kPathCoordinateMax);
  EXPECT_EQ(e.y1, 999);
  const auto elements = Decode(WriteCgm(path, {72, 360, ""}));
  ASSERT_GT(elements.size(), 15u);
  EXPECT_EQ(elements[15].parameters, Words({0, 0, 32767, 999}));
  TextPath odd;
  AddRectangle(odd, -40, -5, 300, 1200);
  const VdcExtent wide = CgmExtent(odd, {1, 360, ""});
  EXPECT_EQ(wide.x0, -40);
  EXPECT_EQ(wide.y0, -5);
  EXPECT_EQ(wide.x1, 500);
  EXPECT_EQ(wide.y1, 1200);
}

// ---- SVG --------------------------------------------------------------

TEST(SvgWriterTest, OnePathPerCharacterFlippedIntoTheSameSpace) {
  TextPath path;
  AddRectangle(path, 0, 400, 300, 700, false);
  AddRectangle(path, 100, 500, 200, 600);
  AddRectangle(path, 500, 400, 800, 700);
  path.width = 1000;
  const std::string svg = WriteSvg(path, {4, 360, "A&<B>"});
  EXPECT_NE(svg.find("viewBox=\"0 0 1000 999\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<title>A&amp;&lt;B&gt;</title>"), std::string::npos);
  EXPECT_NE(svg.find("<path d=\"M0 599 L300 599 L300 299 L0 299 Z M100 499 L200 499 L200 399 "
                     "L100 399 Z\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<path d=\"M500 599 L800 599 L800 299 L500 299 Z\"/>"), std::string::npos);
}

}  // namespace
}  // namespace shapeout
