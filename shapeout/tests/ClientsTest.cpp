// The exported files as the programs that read each format see them:
// Ghostscript renders the EPS, ezdxf reads the DXF, librsvg renders the SVG,
// and the CGM's polygons are decoded and filled. Each rendering must cover
// the same ink as FreeType's rendering of the text at the same scale.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/core/tests/SuiteFixture.h"
#include "shapeout/Export.h"
#include "shapeout/Writers.h"
#include "shapeout/tests/TestSupport.h"

namespace shapeout {
namespace {

using testing::Bitmap;

// At an em of 100 pixels the strokes of the fixture glyphs are 20 pixels
// wide and those of the Ming face 3 to 8. Rounding to whole units, the EPS
// prolog's snapping to a quarter pixel and each reader's own pixel rules
// move an edge by up to a pixel: the readers reach 0.98 and more on the
// fixture and 0.89 to 0.97 on the Ming text, so 0.85 leaves room for another
// version of a reader. The same drawing moved by 8 pixels stays under 0.83
// (0.2 to 0.3 for the Ming text), as does a lost hole or a wrong character:
// every comparison checks that its shifted drawing fails.
constexpr double kMinOverlap = 0.85;
constexpr int kShiftThatMustFail = 8;

struct Face {
  std::string name;
  std::string file;
  std::string textUtf8;
};

class ClientsTest : public ::testing::Test {
 protected:
  testing::LibraryFonts fonts_{true};
  fixture::TempFolder folder_{"shapeout-clients"};

  std::vector<Face> Faces() const {
    std::vector<Face> faces = {{testing::FixtureFaceName(), fonts_.FixtureFile(), "中一文 A中"}};
    if (fonts_.DebianMingFile())
      faces.push_back({"AR PL Mingti2L Big5", *fonts_.DebianMingFile(), "中文字型輸出"});
    return faces;
  }

  // The path the export draws, and the file written for it.
  TextPath Export(const Face& face, const std::string& file) {
    const TextConversion text = ConvertText(face.textUtf8);
    EXPECT_TRUE(text.Ok());
    auto glyphs = OpenFace(face.name);
    EXPECT_TRUE(glyphs) << face.name;
    if (!glyphs) return {};
    ExportRequest request{face.name, text.big5, folder_.File(file)};
    const ExportResult result = ExportText(*glyphs, request);
    EXPECT_TRUE(result.Ok()) << file;
    auto path = BuildTextPath(*glyphs, text.big5);
    EXPECT_TRUE(path);
    return path ? *path : TextPath{};
  }

  void ExpectMatches(const Bitmap& drawn, const Bitmap& reference, const std::string& what) {
    ASSERT_GT(reference.InkCount(), 500u) << what;
    const double overlap = testing::InkOverlap(drawn, reference);
    EXPECT_GE(overlap, kMinOverlap) << what;
    EXPECT_LT(testing::InkOverlap(testing::Shifted(drawn, kShiftThatMustFail), reference), kMinOverlap)
        << what << ": the comparison cannot tell a shifted drawing";
    RecordProperty(what, std::to_string(overlap));
  }
};

TEST_F(ClientsTest, GhostscriptRendersTheEpsLikeFreeType) {
  const auto gs = testing::FindProgram({"/usr/bin/gs"});
  if (!gs) GTEST_SKIP() << "Ghostscript is not installed";
  for (const Face& face : Faces()) {
    const TextPath path = Export(face, "text.eps");
    Export(face, "text.ai");
    const std::string eps = fixture::ReadText(folder_.File("text.eps"));
    EXPECT_EQ(eps, fixture::ReadText(folder_.File("text.ai")));
    const int width = testing::PageWidth(path);
    // 0.2 pixels a unit is 3 pixels a point: 216 dots per inch.
    const auto run =
        testing::RunProgram({*gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r216",
                             "-g" + std::to_string(width) + "x" + std::to_string(testing::kPageHeight),
                             "-dGraphicsAlphaBits=4", "-sOutputFile=page.pgm", "text.eps", "-c", "showpage"},
                            folder_.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    const auto page = testing::ReadPgm(folder_.File("page.pgm"));
    ASSERT_TRUE(page);
    ExpectMatches(*page, testing::RenderWithFreeType(face.file, path), "eps " + face.name);
  }
}

TEST_F(ClientsTest, RsvgRendersTheSvgLikeFreeType) {
  const auto rsvg = testing::FindProgram({"/usr/bin/rsvg-convert"});
  if (!rsvg) GTEST_SKIP() << "rsvg-convert is not installed";
  for (const Face& face : Faces()) {
    const TextPath path = Export(face, "text.svg");
    const auto run = testing::RunProgram(
        {*rsvg, "--zoom=0.2", "--format=png", "--output=page.png", "text.svg"}, folder_.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto image = testing::ReadImage(folder_.File("page.png"));
    if (!image) GTEST_SKIP() << "no PNG reader in this build";
    // The picture is the text's own width; put it on the shared page.
    Bitmap page = testing::FillPolygons({}, testing::PageWidth(path));
    for (int y = 0; y < std::min(image->height, page.height); ++y)
      for (int x = 0; x < std::min(image->width, page.width); ++x)
        page.ink[static_cast<std::size_t>(y) * page.width + x] = image->At(x, y);
    ExpectMatches(page, testing::RenderWithFreeType(face.file, path), "svg " + face.name);
  }
}

TEST_F(ClientsTest, CgmDecodesElementByElementAndItsPolygonsFillLikeFreeType) {
  for (const Face& face : Faces()) {
    const TextPath path = Export(face, "text.cgm");
    std::string why;
    const auto elements = testing::DecodeCgm(fixture::ReadText(folder_.File("text.cgm")), &why);
    ASSERT_TRUE(elements) << why;
    const std::vector<std::uint16_t> opening = {0x002B, 0x1052, 0x1022, 0x1062, 0x1082, 0x10A6,
                                                0x10C2, 0x10E2, 0x1102, 0x1122, 0x114C, 0x0060,
                                                0x2022, 0x2042, 0x2062, 0x20C8, 0x0080, 0x5064};
    ASSERT_EQ(elements->size(), opening.size() + path.subpathCount + 2);
    for (std::size_t i = 0; i < opening.size(); ++i) EXPECT_EQ((*elements)[i].header, opening[i]);
    std::vector<testing::Polygon> polygons;
    for (std::size_t i = opening.size(); i < elements->size() - 2; ++i) {
      const testing::CgmElement& e = (*elements)[i];
      ASSERT_EQ(e.header, 0x40FF);
      ASSERT_EQ(e.elementClass, 4);
      ASSERT_EQ(e.id, 7);
      polygons.push_back(testing::CgmPoints(e));
      // Every polygon ends on its first point.
      EXPECT_EQ(polygons.back().points.front(), polygons.back().points.back());
    }
    EXPECT_EQ(elements->at(elements->size() - 2).header, 0x00A0);
    EXPECT_EQ(elements->back().header, 0x0040);
    ExpectMatches(testing::FillPolygons(polygons, testing::PageWidth(path)),
                  testing::RenderWithFreeType(face.file, path), "cgm " + face.name);
  }
}

TEST_F(ClientsTest, EzdxfFindsOnePolylinePerSubpathOnLayerThree) {
  const auto python = testing::FindProgram({"/usr/bin/python3"});
  if (!python) GTEST_SKIP() << "python3 is not installed";
  const std::string script = folder_.File("read.py");
  fixture::WriteText(script,
                     "import sys\n"
                     "try:\n"
                     "    import ezdxf\n"
                     "except ImportError:\n"
                     "    sys.exit(77)\n"
                     "doc = ezdxf.readfile(sys.argv[1])\n"
                     "for e in doc.modelspace():\n"
                     "    if e.dxftype() != 'POLYLINE':\n"
                     "        print('other', e.dxftype())\n"
                     "        continue\n"
                     "    p = [v.dxf.location for v in e.vertices]\n"
                     "    print(e.dxf.layer, len(p), min(q[0] for q in p), min(q[1] for q in p),\n"
                     "          max(q[0] for q in p), max(q[1] for q in p))\n");
  for (const Face& face : Faces()) {
    const TextPath path = Export(face, "text.dxf");
    const auto run = testing::RunProgram({*python, script, "text.dxf"}, folder_.Path());
    if (run.status == 77) GTEST_SKIP() << "ezdxf is not installed";
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    const double scale = kDxfUnitsPerUnit;
    const double slack = 1e-5;
    for (const SubpathRange& range : Subpaths(path)) {
      std::string layer;
      std::size_t count = 0;
      double x0, y0, x1, y1;
      ASSERT_TRUE(lines >> layer >> count >> x0 >> y0 >> x1 >> y1) << run.out;
      EXPECT_EQ(layer, "3");
      // The first vertex, then each segment: 21 for a curve, 2 for a line.
      std::size_t expected = 1;
      PathBounds anchors{32767, 32767, -32768, -32768}, hull = anchors;
      auto widen = [](PathBounds& b, PathPoint p) {
        b.xMin = std::min<int>(b.xMin, p.x);
        b.yMin = std::min<int>(b.yMin, p.y);
        b.xMax = std::max<int>(b.xMax, p.x);
        b.yMax = std::max<int>(b.yMax, p.y);
      };
      for (std::size_t i = range.first; i <= range.last; ++i) {
        const PathNode& n = path.nodes[i];
        const PathNode& next = path.nodes[i == range.last ? range.first : i + 1];
        expected += IsCurve(n, next) ? 21 : 2;
        widen(anchors, n.anchor);
        widen(hull, n.anchor);
        if (n.Has(NodeFlag::CurveIn)) widen(hull, n.in);
        if (n.Has(NodeFlag::CurveOut)) widen(hull, n.out);
      }
      EXPECT_EQ(count, expected);
      EXPECT_LE(x0, anchors.xMin * scale + slack);
      EXPECT_LE(y0, anchors.yMin * scale + slack);
      EXPECT_GE(x1, anchors.xMax * scale - slack);
      EXPECT_GE(y1, anchors.yMax * scale - slack);
      EXPECT_GE(x0, hull.xMin * scale - slack);
      EXPECT_GE(y0, hull.yMin * scale - slack);
      EXPECT_LE(x1, hull.xMax * scale + slack);
      EXPECT_LE(y1, hull.yMax * scale + slack);
    }
    std::string rest;
    EXPECT_FALSE(lines >> rest) << "more entities than subpaths: " << rest;
  }
}

}  // namespace
}  // namespace shapeout
