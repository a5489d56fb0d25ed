// The bytes of each format for small paths built by hand.
#include "shapeout/Writers.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A closed subpath along axis-parallel edges between the corners, each edge
// cut into curves `step` units long whose control points sit on their
// anchors: straight as drawn, 20 CGM points a curve.
void AddStraightCurves(TextPath& path, const std::vector<PathPoint>& corners, int step,
                       bool glyphEnd = true) {
  const std::size_t first = path.nodes.size();
  for (std::size_t c = 0; c < corners.size(); ++c) {
    const PathPoint from = corners[c];
    const PathPoint to = corners[(c + 1) % corners.size()];
    const int length = std::abs(to.x - from.x) + std::abs(to.y - from.y);
    for (int d = 0; d < length; d += step) {
      PathNode n;
      n.anchor = {static_cast<std::int16_t>(from.x + (to.x - from.x) * d / length),
                  static_cast<std::int16_t>(from.y + (to.y - from.y) * d / length)};
      n.in = n.anchor;
      n.out = n.anchor;
      n.flags = U(NodeFlag::CurveIn) | U(NodeFlag::CurveOut);
      path.nodes.push_back(n);
    }
  }
  path.nodes[first].flags |= U(NodeFlag::SubpathStart) | U(NodeFlag::SubpathClosed);
  path.nodes.back().flags |= U(NodeFlag::SubpathEnd) | U(NodeFlag::SubpathClosed);
  if (glyphEnd) path.nodes.back().flags |= U(NodeFlag::GlyphEnd);
  ++path.subpathCount;
  for (const PathPoint& p : corners) path.width = std::max<int>(path.width, p.x);
}

TextPath CurvyLoop(int curves) {
  TextPath path;
  AddCurvyLoop(path, curves);
  return path;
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
  const std::vector<std::string> header(lines.begin(), lines.begin() + 13);
  // The box is the ink's: 2 to 20.000001 points across (300 units through
  // the single-precision factor), 26.666668 to 46.666669 up.
  EXPECT_EQ(header,
            (std::vector<std::string>{"%!PS-Adobe-3.0 EPSF-3.0", "%%Creator:Norvane Pictor(TM) 1.1",
                                      "%%Title:Pictor.AI", "%%CreationDate:11/15/91 10:27 PM",
                                      "%%DocumentFonts:Courier", "%%BoundingBox:2 26 21 47",
                                      "%%HiResBoundingBox:2.000000 26.666668 20.000001 46.666669",
                                      "%%Template:", "%%TemplateBox:2 26 21 47", "%%PageOrigin:0 0",
                                      "%%PrinterName:", "%%PrinterRect:18 783 592 7", "%%EndComments"}));
  // The hole: a move, three straight segments as curves, the closing C, and
  // the one fill of the character; then a page of its own.
  const std::vector<std::string> tail(lines.end() - 10, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "6.666667 33.333335 m",
                      "6.666667 33.333335 6.666667 33.333335 13.333334 33.333335 c",
                      "13.333334 33.333335 13.333334 33.333335 13.333334 40.000002 c",
                      "13.333334 40.000002 13.333334 40.000002 6.666667 40.000002 c",
                      "6.666667 40.000002 6.666667 33.333335 6.666667 33.333335 C",
                      "f",
                      "%%Trailer",
                      "_E end",
                      "showpage",
                      "%%EOF",
                  }));
  int moves = 0, fills = 0;
  for (const std::string& l : lines) {
    moves += l.ends_with(" m");
    fills += l == "f";
  }
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(fills, 1);
  EXPECT_NE(eps.find("\r\n2.000000 26.666668 m\r\n"), std::string::npos);
  // The structuring comments, each once and in their order, the prolog's
  // procedure set inside the prolog.
  const char* structure[] = {"%%EndComments", "%%BeginProlog", "%%BeginProcSet:Norvane 0 0",
                             "%%EndProcSet",  "%%EndProlog",   "%%BeginSetup",
                             "%%EndSetup",    "%%Trailer",     "%%EOF"};
  std::ptrdiff_t previous = -1;
  for (const char* comment : structure) {
    const auto at = std::find(lines.begin(), lines.end(), comment);
    ASSERT_NE(at, lines.end()) << comment;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), comment), 1) << comment;
    EXPECT_GT(at - lines.begin(), previous) << comment;
    previous = at - lines.begin();
  }
}

// A closed subpath of a curve out and a straight line back, bulging up to
// y = 400 + 3/4 of (top - 400) between its ends.
TextPath Arch(int top) {
  TextPath path;
  path.nodes = {
      {U(NodeFlag::SubpathStart) | U(NodeFlag::SubpathClosed) | U(NodeFlag::CurveOut),
       {0, 400},
       {},
       {15, static_cast<std::int16_t>(top)}},
      {U(NodeFlag::CurveIn) | U(NodeFlag::SubpathEnd) | U(NodeFlag::SubpathClosed) | U(NodeFlag::GlyphEnd),
       {60, 400},
       {45, static_cast<std::int16_t>(top)},
       {}},
  };
  path.subpathCount = 1;
  path.width = 60;
  return path;
}

TEST(EpsWriterTest, CurvesTakeTheirControlPoints) {
  const auto lines = Lines(WriteEps(Arch(430), {1, 360, ""}));
  EXPECT_EQ(lines[lines.size() - 8], "0.000000 26.666668 m");
  EXPECT_EQ(lines[lines.size() - 7], "1.000000 28.666668 3.000000 28.666668 4.000000 26.666668 c");
  EXPECT_EQ(lines[lines.size() - 6], "4.000000 26.666668 0.000000 26.666668 0.000000 26.666668 C");
}

TEST(EpsWriterTest, BoundingBoxHoldsTheInkNotAHundredPointsPerByte) {
  TextPath oneCharacter;  // a double-byte character about 33 points wide
  AddRectangle(oneCharacter, 10, 380, 490, 880);
  TextPath longText;  // 70 bytes: the conventional box would be 7000 points wide
  for (int i = 0; i < 35; ++i) AddRectangle(longText, i * 900 + 10, 330, i * 900 + 890, 840);
  TextPath beyondTheOrigin;  // reaching left of and below the origin
  AddRectangle(beyondTheOrigin, -30, -45, 3100, 3200);
  struct Case {
    const char* what;
    TextPath path;
    std::size_t textBytes;
    const char* box;
    const char* hiResBox;
  };
  const Case cases[] = {
      {"one character", oneCharacter, 2, "0 25 33 59", "0.666667 25.333335 32.666668 58.666670"},
      {"70 bytes", longText, 70, "0 22 2100 57", "0.666667 22.000001 2099.333443 56.000003"},
      // -30 and -45 units are written -2.000000 and -3.000000 points.
      {"beyond the origin", beyondTheOrigin, 2, "-2 -3 207 214", "-2.000000 -3.000000 206.666677 213.333344"},
      // The curve reaches 550 units (36.67 points), its control points 600
      // (40 points): the box follows the curve.
      {"a curve", Arch(600), 1, "0 26 4 37", "0.000000 26.666668 4.000000 36.666669"},
  };
  for (const Case& c : cases) {
    const std::string eps = WriteEps(c.path, {c.textBytes, 360, ""});
    EXPECT_NE(eps.find(std::string("\r\n%%BoundingBox:") + c.box + "\r\n"), std::string::npos) << c.what;
    EXPECT_NE(eps.find(std::string("\r\n%%HiResBoundingBox:") + c.hiResBox + "\r\n"), std::string::npos)
        << c.what;
    EXPECT_NE(eps.find(std::string("\r\n%%TemplateBox:") + c.box + "\r\n"), std::string::npos) << c.what;
  }
}

// ---- DXF --------------------------------------------------------------

TEST(DxfWriterTest, TemplateHoldsItsLinesWithTheEmptyValues) {
  const auto lines = DxfTemplateLines();
  std::vector<std::size_t> empty;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].empty()) empty.push_back(i);
  EXPECT_EQ(lines.size(), 674u);
  EXPECT_EQ(empty, (std::vector<std::size_t>{225, 237, 241, 571, 591, 611, 631, 651}));
  EXPECT_EQ(lines.front(), "  0");
  EXPECT_EQ(lines[224], "  1");  // $DIMBLK's empty value follows
  EXPECT_EQ(lines[223], "$DIMBLK");
  EXPECT_EQ(lines.back(), "ENTITIES");
  // The limits the writer replaces: $LIMMIN and $LIMMAX with their values.
  EXPECT_EQ(lines[kDxfLimitsFirst + 1], "$LIMMIN");
  EXPECT_EQ(lines[kDxfLimitsEnd - 5], "$LIMMAX");
  EXPECT_EQ(lines[kDxfLimitsEnd + 1], "$VIEWCTR");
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

// A path of many curved and straight subpaths over the whole 16-bit range,
// deterministic from a seed, for checks of whole files.
TextPath CurvyPath(unsigned seed, int subpaths) {
  TextPath path;
  std::uint32_t state = seed;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<std::int16_t>(state >> 16);
  };
  for (int s = 0; s < subpaths; ++s) {
    const int count = 3 + (s % 9);
    for (int i = 0; i < count; ++i) {
      PathNode n;
      n.anchor = {next(), next()};
      n.in = {next(), next()};
      n.out = {next(), next()};
      if ((next() & 3) != 0) n.flags |= U(NodeFlag::CurveIn);
      if ((next() & 3) != 0) n.flags |= U(NodeFlag::CurveOut);
      if (i == 0) n.flags |= U(NodeFlag::SubpathStart) | U(NodeFlag::SubpathClosed);
      if (i == count - 1) n.flags |= U(NodeFlag::SubpathEnd) | U(NodeFlag::SubpathClosed);
      path.nodes.push_back(n);
    }
    ++path.subpathCount;
  }
  path.nodes.back().flags |= U(NodeFlag::GlyphEnd);
  return path;
}

std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001b3u;
  return hash;
}

// The bytes of a large drawing as the writer has always made them: any
// change in how numbers are formatted or lines are put together shows here.
TEST(DxfWriterTest, BytesOfALargeCurvyDrawingStayAsTheyWere) {
  const TextPath path = CurvyPath(20261217, 400);
  const std::string dxf = WriteDxf(path, {130, 360, ""});
  EXPECT_EQ(dxf.size(), 3096556u);
  EXPECT_EQ(Fnv1a(dxf), 16108991571410351658u);
}

// Streamed, the file comes in pieces no larger than one buffer, the same
// bytes; a sink that refuses a piece gets no more.
TEST(DxfWriterTest, StreamsTheSameBytesInBoundedPiecesAndStopsWhenRefused) {
  const TextPath path = CurvyPath(7, 400);
  const std::string whole = WriteDxf(path, {130, 360, ""});
  std::string joined;
  std::size_t pieces = 0, largest = 0;
  EXPECT_TRUE(WriteDxf(path, {130, 360, ""}, [&](std::string_view piece) {
    joined.append(piece);
    ++pieces;
    largest = std::max(largest, piece.size());
    return true;
  }));
  EXPECT_EQ(joined, whole);
  EXPECT_GT(pieces, whole.size() / kDrawingPieceBytes);
  EXPECT_LE(largest, kDrawingPieceBytes);

  std::size_t calls = 0;
  EXPECT_FALSE(WriteDxf(path, {130, 360, ""}, [&](std::string_view) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2u);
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
      // Abstract, and the metric scaling factor as a 32-bit float however
      // REAL PRECISION is set: 0.0254 mm a unit, 36 points an em of 500.
      {0x2026, Words({0, 0x3CD0, 0x13A9})},
      {0x2042, Words({0})},
      {0x2062, Words({1})},
      {0x20C8, Words({0, 0, 1000, 999})},
      {0x20E6, Words({255, 255, 255})},  // BACKGROUND COLOUR white
      {0x0080, ""},
      {0x5064, Words({100, 100})},
      {0x544E, Words({0, 255, 255, 255, 0, 0, 0})},  // COLOUR TABLE: 0 white, 1 black
      {0x5082, Words({1})},                          // LINE COLOUR
      {0x52C2, Words({1})},                          // INTERIOR STYLE solid
      {0x52E2, Words({1})},                          // FILL COLOUR
      {0x53C2, Words({0})},                          // EDGE VISIBILITY off
      {0x53A2, Words({1})},                          // EDGE COLOUR
      {0x40FF, Words({10, 380, 110, 380, 110, 580, 10, 580, 10, 380})},
      {0x00A0, ""},
      {0x0040, ""},
  };
  ASSERT_EQ(elements.size(), std::size(expected));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    EXPECT_EQ(elements[i].header, expected[i].header) << i;
    EXPECT_EQ(elements[i].parameters, expected[i].parameters) << i;
  }
  EXPECT_EQ(elements[25].partitionWords, (std::vector<std::uint16_t>{20}));
}

// Two characters: a frame round a square with a hole, like 回, its holes
// wound the other way as in a font; and two bars, like 二.
TextPath FramesAndBars() {
  TextPath path;
  AddRectangle(path, 0, 100, 600, 700, false);
  AddRectangle(path, 500, 200, 100, 600, false);
  AddRectangle(path, 200, 300, 400, 500, false);
  AddRectangle(path, 350, 350, 250, 450);
  AddRectangle(path, 700, 200, 900, 300, false);
  AddRectangle(path, 700, 500, 900, 600);
  path.width = 1000;
  return path;
}

TEST(CgmWriterTest, AStrictReaderFindsTheScaleAndBlackFilledOutlinesOnWhite) {
  const testing::CgmRgb white{255, 255, 255}, black{0, 0, 0};
  const struct {
    int pointSizeTenths;
    float millimetresPerUnit;
  } sizes[] = {{360, 0.0254f}, {100, 10 * 25.4f / 72 / 500}};
  for (const auto& size : sizes) {
    std::string why;
    const auto picture =
        testing::ReadCgmPicture(Decode(WriteCgm(FramesAndBars(), {4, size.pointSizeTenths, ""})), &why);
    ASSERT_TRUE(picture) << why;
    EXPECT_EQ(picture->scalingMode, 0);
    EXPECT_FLOAT_EQ(picture->metricScalingFactor, size.millimetresPerUnit);
    EXPECT_EQ(picture->background, white);
    EXPECT_EQ(picture->colourTable.at(0), white);
    EXPECT_EQ(picture->colourTable.at(1), black);
    ASSERT_EQ(picture->polygons.size(), 4u);
    for (const testing::CgmFilledPolygon& polygon : picture->polygons) {
      EXPECT_TRUE(polygon.solid);
      EXPECT_EQ(polygon.fill, black);
      EXPECT_FALSE(polygon.edgeVisible);
      EXPECT_EQ(polygon.edge, black);
      EXPECT_EQ(polygon.line, black);
    }
  }
}

// The drawing elements (class 4) of a file.
std::vector<testing::CgmElement> Drawn(const std::string& cgm) {
  std::vector<testing::CgmElement> drawn;
  for (const auto& e : Decode(cgm))
    if (e.elementClass == 4) drawn.push_back(e);
  return drawn;
}

std::vector<std::vector<testing::Polygon>> Contours(const std::vector<testing::CgmElement>& elements) {
  std::vector<std::vector<testing::Polygon>> contours;
  for (const auto& e : elements) {
    std::string why;
    const auto c = testing::CgmContours(e, &why);
    EXPECT_TRUE(c) << why;
    contours.push_back(c.value_or(std::vector<testing::Polygon>{}));
  }
  return contours;
}

TEST(CgmWriterTest, EachOutlineWithTheHolesInsideItIsOneElement) {
  const TextPath path = FramesAndBars();
  const auto drawn = Drawn(WriteCgm(path, {4, 360, ""}));
  // The frame and its hole, the square and its hole, each a POLYGON SET;
  // the bars, which hold nothing, POLYGONs.
  std::vector<int> headers;
  for (const auto& e : drawn) headers.push_back(e.header);
  EXPECT_EQ(headers, (std::vector<int>{0x411F, 0x411F, 0x40FF, 0x40FF}));
  ASSERT_FALSE(drawn.empty());
  // Each point and the flag of its edge: 1 visible, 3 visible and closing
  // the contour.
  EXPECT_EQ(drawn[0].parameters, Words({0,   100, 1, 600, 100, 1, 600, 700, 1, 0,   700, 1, 0,   100, 3,
                                        500, 200, 1, 100, 200, 1, 100, 600, 1, 500, 600, 1, 500, 200, 3}));
  // Filled each on its own, as readers fill elements, the holes stay open.
  const int width = testing::PageWidth(path);
  std::vector<testing::Polygon> contours;
  for (const SubpathRange& r : Subpaths(path)) {
    testing::Polygon contour;
    for (std::size_t i = r.first; i <= r.last; ++i)
      contour.points.push_back({path.nodes[i].anchor.x, path.nodes[i].anchor.y});
    contours.push_back(contour);
  }
  const testing::Bitmap filled = testing::FillEachElement(Contours(drawn), width);
  EXPECT_EQ(testing::InkOverlap(filled, testing::FillPolygons(contours, width)), 1.0);
  EXPECT_FALSE(filled.At(30, testing::kPageHeight - 50));  // the frame's hole
  EXPECT_FALSE(filled.At(60, testing::kPageHeight - 80));  // the square's hole
}

TEST(CgmWriterTest, LongElementsAreContinuedOverPartitionsOfWholePoints) {
  TextPath squareWithHole;  // 16001 and 8001 points
  AddStraightCurves(squareWithHole, {{100, 100}, {900, 100}, {900, 900}, {100, 900}}, 4, false);
  AddStraightCurves(squareWithHole, {{700, 300}, {300, 300}, {300, 700}, {700, 700}}, 4);
  struct Case {
    TextPath path;
    std::uint16_t header;
    std::vector<std::uint16_t> partitions;
    std::vector<std::size_t> points;  // of each contour
  };
  // A curve gives 20 points, the closing one 21. A POLYGON's point takes 4
  // bytes, 8191 to a partition; a POLYGON SET's 6 with its flag, 5461.
  const Case cases[] = {
      {CurvyLoop(450), 0x40FF, {0x8000 | 32764, 3240}, {9001}},
      {CurvyLoop(819), 0x40FF, {0x8000 | 32764, 32760}, {16381}},
      {CurvyLoop(1000), 0x40FF, {0x8000 | 32764, 0x8000 | 32764, 14476}, {20001}},
      {squareWithHole,
       0x411F,
       {0x8000 | 32766, 0x8000 | 32766, 0x8000 | 32766, 0x8000 | 32766, 12948},
       {16001, 8001}},
  };
  for (const Case& c : cases) {
    const auto drawn = Drawn(WriteCgm(c.path, {2, 360, ""}));
    ASSERT_EQ(drawn.size(), 1u) << c.points[0];
    EXPECT_EQ(drawn[0].header, c.header) << c.points[0];
    EXPECT_EQ(drawn[0].partitionWords, c.partitions) << c.points[0];
    const auto contours = Contours(drawn).front();
    ASSERT_EQ(contours.size(), c.points.size()) << c.points[0];
    for (std::size_t i = 0; i < contours.size(); ++i) {
      EXPECT_EQ(contours[i].points.size(), c.points[i]) << c.points[0];
      EXPECT_EQ(contours[i].points.front(), contours[i].points.back()) << c.points[0];
    }
  }
}

TEST(CgmWriterTest, AContourOfMoreThan16383PointsFillsOnlyItsShape) {
  // A U of 1100 curves, 22001 points. Cut into several polygons at 16383
  // points, the first piece would close across the U's opening and paint it.
  const std::vector<PathPoint> corners = {{200, 900}, {100, 900}, {100, 100}, {900, 100}, {900, 900},
                                          {700, 900}, {700, 300}, {300, 300}, {300, 900}};
  TextPath path;
  AddStraightCurves(path, corners, 4);
  const auto drawn = Drawn(WriteCgm(path, {2, 360, ""}));
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].header, 0x40FF);
  EXPECT_EQ(testing::CgmPoints(drawn[0]).points.size(), 22001u);
  testing::Polygon shape;
  for (const PathPoint& p : corners) shape.points.push_back({p.x, p.y});
  const int width = testing::PageWidth(path);
  EXPECT_GT(testing::InkOverlap(testing::FillEachElement(Contours(drawn), width),
                                testing::FillPolygons({shape}, width)),
            0.99);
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
