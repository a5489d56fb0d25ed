// eudctool trace, run as a user runs it: scans traced into SVG and into the
// glyph of a code, the glyph rendered back by FreeType and laid over the
// scan, and every failure leaving the font and the SVG as they were.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EudcSuspension.h"
#include "tools/eudctool/tests/ToolRunner.h"
#include "trace/Trace.h"
#include "trace/tests/TraceFixtures.h"

namespace {

namespace fs = std::filesystem;
namespace tf = trace_fixtures;

using tool_fixture::Contains;
using tool_fixture::Result;

// A rectangle in image pixels, y downward.
struct Box {
  double left, top, right, bottom;
};

class TraceCommandTest : public tool_fixture::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    UseOwnPrefix();
    font_ = dir_ + "/EUDC.tte";
  }

  std::string Image(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir_ + "/" + name;
    fixture::WriteBytes(path, bytes);
    return path;
  }

  // The glyph id the file gives a code, from 'list'.
  int GlyphIdOf(const std::string& code) {
    const Result list = Run({"list", font_});
    const std::size_t at = list.out.find(code + "\t");
    if (at == std::string::npos) return -1;
    return std::stoi(list.out.substr(at + code.size() + 1));
  }

  std::string font_;
};

struct RenderedGlyph {
  bool ok = false;
  int unitsPerEm = 0;
  FT_BBox box{};  // font units
  tf::Bitmap ink;
};

// The ink of glyph id rendered by FreeType into a width x height image, the
// glyph's extent laid over target.
RenderedGlyph RenderOver(const std::string& font, int glyphId, std::int32_t width, std::int32_t height,
                         const Box& target) {
  RenderedGlyph r;
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return r;
  FT_Face face;
  if (FT_New_Face(library, font.c_str(), 0, &face) == 0) {
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyphId), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline& outline = face->glyph->outline;
      r.unitsPerEm = face->units_per_EM;
      FT_Outline_Get_BBox(&outline, &r.box);
      const double side = std::max(r.box.xMax - r.box.xMin, r.box.yMax - r.box.yMin);
      const double k = std::max(target.right - target.left, target.bottom - target.top) / side;
      const double midX = (r.box.xMin + r.box.xMax) / 2.0, midY = (r.box.yMin + r.box.yMax) / 2.0;
      const double cx = (target.left + target.right) / 2, cy = (target.top + target.bottom) / 2;
      for (int i = 0; i < outline.n_points; ++i) {
        FT_Vector& p = outline.points[i];
        const double x = cx + (p.x - midX) * k;
        const double yDown = cy - (p.y - midY) * k;
        p.x = static_cast<FT_Pos>(x * 64);
        p.y = static_cast<FT_Pos>((height - yDown) * 64);
      }
      std::vector<unsigned char> grey(static_cast<std::size_t>(width) * height, 0);
      FT_Bitmap bitmap{};
      bitmap.rows = static_cast<unsigned>(height);
      bitmap.width = static_cast<unsigned>(width);
      bitmap.pitch = width;
      bitmap.buffer = grey.data();
      bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
      bitmap.num_grays = 256;
      if (FT_Outline_Get_Bitmap(library, &outline, &bitmap) == 0) {
        r.ink = tf::MakeBitmap(width, height, [&](std::int32_t x, std::int32_t y) {
          return grey[static_cast<std::size_t>(y) * width + x] >= 128;
        });
        r.ok = true;
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return r;
}

// Where the glyph's extent lies over the scan: the pixels of the traced
// boundary farthest out (specks too small to trace do not count).
Box TracedBox(const tf::Bitmap& image) {
  const std::optional<trace::TracedPath> path = trace::TraceBitmap(image);
  if (!path) return {};
  const trace::PathBounds& b = path->bounds;
  return {static_cast<double>(b.minX), static_cast<double>(b.minY), b.maxX + 1.0, b.maxY + 1.0};
}

double InkIoU(const tf::Bitmap& a, const tf::Bitmap& b) {
  long both = 0, either = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      both += a.IsInk(x, y) && b.IsInk(x, y);
      either += a.IsInk(x, y) || b.IsInk(x, y);
    }
  return either == 0 ? 0 : static_cast<double>(both) / either;
}

TEST_F(TraceCommandTest, TracedGlyphRendersLikeTheScan) {
  struct Case {
    const char* name;
    std::optional<tf::Bitmap> image;
    double threshold;
  };
  std::vector<Case> cases;
  cases.push_back({"built.bmp", tf::Threshold(tf::RenderBuiltGlyph(400)), 0.94});
  cases.push_back({"scan.pcx", tf::ScanLike(tf::RenderBuiltGlyph(400), 7), 0.9});
  // Thin strokes lose most to the outline running through the boundary pixels.
  if (auto ming = tf::RenderFontGlyph(tf::kMingFontPath, U'龍', 400))
    cases.push_back({"dragon.bmp", tf::Threshold(*ming), 0.88});
  ASSERT_EQ(Run({"create", font_}).status, 0);
  const char* const codes[] = {"FA40", "FA41", "FA42"};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const bool pcx = std::string(c.name).ends_with(".pcx");
    const std::string image = Image(c.name, pcx ? tf::EncodePcx(*c.image) : tf::EncodeBmp(*c.image));
    const Result r = Run({"trace", image, "--into", font_, "--code", codes[i]});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, image + ": 400 x 400 pixels, ")) << r.out;
    EXPECT_TRUE(Contains(r.out, std::string(codes[i]) + ": saved ")) << r.out;

    const int glyphId = GlyphIdOf(codes[i]);
    ASSERT_GT(glyphId, 0);
    const Box ink = TracedBox(*c.image);
    const RenderedGlyph glyph = RenderOver(font_, glyphId, c.image->width, c.image->height, ink);
    ASSERT_TRUE(glyph.ok);
    // Centred in the em box (the suite's files: 0 ... em across, 820 above
    // and 204 below the baseline per 1024), the larger side 1000/1024 of it.
    const double em = glyph.unitsPerEm;
    const double side = std::max(glyph.box.xMax - glyph.box.xMin, glyph.box.yMax - glyph.box.yMin);
    EXPECT_NEAR(side, em * 1000 / 1024, em * 0.01);
    EXPECT_NEAR((glyph.box.xMin + glyph.box.xMax) / 2.0, em / 2, em * 0.01);
    EXPECT_NEAR((glyph.box.yMin + glyph.box.yMax) / 2.0, em * (820 - 204) / 2 / 1024, em * 0.01);
    // Laid over the scan, the filled glyph covers its ink (non-zero winding:
    // the holes are holes, so the directions were saved right).
    const double iou = InkIoU(glyph.ink, *c.image);
    EXPECT_GT(iou, c.threshold);
    // Upside down it would not: the test can tell.
    const tf::Bitmap flipped = tf::MakeBitmap(
        c.image->width, c.image->height,
        [&](std::int32_t x, std::int32_t y) { return glyph.ink.IsInk(x, c.image->height - 1 - y); });
    EXPECT_LT(InkIoU(flipped, *c.image), 0.6);
  }
}

// Share of the ink of image that is ink in rendered too.
double InkKept(const tf::Bitmap& rendered, const tf::Bitmap& image) {
  long ink = 0, kept = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      ink += image.IsInk(x, y);
      kept += image.IsInk(x, y) && rendered.IsInk(x, y);
    }
  return ink == 0 ? 0 : static_cast<double>(kept) / ink;
}

// --exact: the glyph rendered back covers the image's ink, thin strokes
// included, where the default trace runs half a pixel inside it.
TEST_F(TraceCommandTest, ExactGlyphRendersWithInkWhereTheImageHasInk) {
  ASSERT_EQ(Run({"create", font_}).status, 0);
  std::vector<std::pair<std::string, tf::Bitmap>> cases;
  cases.emplace_back("built.bmp", tf::Threshold(tf::RenderBuiltGlyph(400)));
  cases.emplace_back("small.bmp", tf::Threshold(tf::RenderBuiltGlyph(160)));
  if (auto ming = tf::RenderFontGlyph(tf::kMingFontPath, U'龍', 400))
    cases.emplace_back("dragon.bmp", tf::Threshold(*ming));
  const char* const codes[] = {"FA40", "FA41", "FA42"};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [name, bitmap] = cases[i];
    SCOPED_TRACE(name);
    const std::string image = Image(name, tf::EncodeBmp(bitmap));
    const Result r = Run({"trace", image, "--exact", "--into", font_, "--code", codes[i]});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, std::string(codes[i]) + ": saved ")) << r.out;
    // The exact path runs through pixel corners: its bounds are the ink's extent.
    const trace::PathBounds b = trace::TraceBitmapExact(bitmap)->bounds;
    const Box extent{static_cast<double>(b.minX), static_cast<double>(b.minY), static_cast<double>(b.maxX),
                     static_cast<double>(b.maxY)};
    const RenderedGlyph glyph = RenderOver(font_, GlyphIdOf(codes[i]), bitmap.width, bitmap.height, extent);
    ASSERT_TRUE(glyph.ok);
    EXPECT_GT(InkKept(glyph.ink, bitmap), 0.97);
    EXPECT_GT(InkIoU(glyph.ink, bitmap), 0.95);
  }
  // Small ink: the default trace thins it, the exact one keeps it.
  const tf::Bitmap& small = cases[1].second;
  ASSERT_EQ(
      Run({"trace", Image("default.bmp", tf::EncodeBmp(small)), "--into", font_, "--code", "FA43"}).status,
      0);
  const Box box = TracedBox(small);
  const RenderedGlyph thinned = RenderOver(font_, GlyphIdOf("FA43"), small.width, small.height, box);
  ASSERT_TRUE(thinned.ok);
  EXPECT_LT(InkKept(thinned.ink, small), 0.95);

  // The SVG of an exact trace lies on whole pixel corners; --exact twice is
  // bad usage.
  const std::string square = Image("square.bmp", tf::EncodeBmp(tf::Rectangle(40, 40, 10, 10, 29, 29)));
  const Result svg = Run({"trace", square, "--exact", "--svg", "-"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  EXPECT_TRUE(Contains(svg.out, "d=\"M30 10L30 30L10 30L10 10L30 10Z\"")) << svg.out;
  const Result twice = Run({"trace", square, "--exact", "--exact"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_TRUE(Contains(twice.err, "--exact is given twice")) << twice.err;
}

TEST_F(TraceCommandTest, SvgToAFileOrStandardOutput) {
  const tf::Bitmap ring = tf::MakeBitmap(80, 60, [](std::int32_t x, std::int32_t y) {
    const double dx = x + 0.5 - 40, dy = y + 0.5 - 30, r2 = dx * dx + dy * dy;
    return r2 <= 25 * 25 && r2 >= 12 * 12;
  });
  const std::string image = Image("ring.BMP", tf::EncodeBmp(ring));
  const std::string svg = dir_ + "/ring.svg";
  const Result toFile = Run({"trace", image, "--svg", svg});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out.rfind(image + ": 80 x 60 pixels, 2 contours, ", 0), 0u) << toFile.out;
  EXPECT_TRUE(toFile.out.ends_with(" nodes\n" + svg + ": written\n")) << toFile.out;
  const std::string written = fixture::ReadText(svg);
  EXPECT_TRUE(Contains(written, "<svg")) << written;
  EXPECT_TRUE(Contains(written, "fill-rule=\"evenodd\"")) << written;
  EXPECT_EQ(std::count(written.begin(), written.end(), 'Z'), 2);
  EXPECT_FALSE(fs::exists(svg + ".eudctool-part"));

  // "-": the SVG alone on standard output.
  const Result toOut = Run({"trace", image, "--svg", "-"});
  ASSERT_EQ(toOut.status, 0) << toOut.err;
  EXPECT_EQ(toOut.out, written);

  // No output asked: only the report.
  const Result report = Run({"trace", image});
  EXPECT_EQ(report.status, 0);
  EXPECT_EQ(report.out, toFile.out.substr(0, toFile.out.find('\n') + 1));
}

TEST_F(TraceCommandTest, AFailureWritesNothing) {
  ASSERT_EQ(Run({"create", font_}).status, 0);
  const tf::Bitmap square = tf::Rectangle(50, 50, 10, 10, 39, 39);
  const std::string good = Image("square.bmp", tf::EncodeBmp(square));
  const std::string svg = dir_ + "/old.svg";
  ASSERT_EQ(Run({"trace", good, "--into", font_, "--code", "FA40", "--svg", svg}).status, 0);
  const std::string fontBefore = fixture::ReadText(font_);
  const std::string svgBefore = fixture::ReadText(svg);

  tf::BmpOptions colour;
  colour.bitCount = 8;
  std::vector<std::uint8_t> cut = tf::EncodePcx(square);
  cut.resize(140);
  const std::string disc = Image("disc.bmp", tf::EncodeBmp(tf::Disc(60, 60, 30, 30, 20)));
  std::vector<std::uint8_t> shortBmp = tf::EncodeBmp(square);
  shortBmp.resize(100);
  tf::PcxOptions noLineBytes;
  noLineBytes.bytesPerLine = 0;
  // The signature and the start of an IHDR chunk: a PNG named as a BMP.
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  png.resize(64, 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{Image("colour.bmp", tf::EncodeBmp(square, colour))}, "無法載入彩色影像檔案。"},
      {{Image("cut.pcx", cut)}, "影像檔案不完整"},
      {{Image("short.bmp", shortBmp)}, "影像檔案不完整，無法載入。"},
      {{Image("nolines.pcx", tf::EncodePcx(square, noLineBytes))}, "影像檔案的寬度或高度不正確。"},
      {{Image("picture.bmp", png)}, "這個檔案不是可以辨識的 BMP 或 PCX 影像。"},
      {{Image("square.gif", tf::EncodeBmp(square))}, ".bmp or .pcx"},
      {{dir_ + "/missing.bmp"}, "無法開啟影像檔案"},
      {{Image("blank.bmp",
              tf::EncodeBmp(tf::MakeBitmap(40, 40, [](std::int32_t, std::int32_t) { return false; })))},
       "nothing to trace"},
      {{Image("speck.bmp", tf::EncodeBmp(tf::Rectangle(40, 40, 5, 5, 6, 6)))}, "nothing to trace"},
      {{disc, "--code", "FA4"}, "is not a code"},
      {{disc, "--code", "A140"}, "A140"},  // not an EUDC code: the store refuses it
      {{disc, "--into", dir_ + "/none.tte", "--code", "FA41", "--svg", svg}, "none.tte"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"trace"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const bool into = std::find(c.args.begin(), c.args.end(), "--into") != c.args.end();
    if (!into) args.insert(args.end(), {"--into", font_, "--svg", svg});
    if (std::find(c.args.begin(), c.args.end(), "--code") == c.args.end())
      args.insert(args.end(), {"--code", "FA41"});
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    EXPECT_EQ(r.out, "") << c.args[0];
    EXPECT_EQ(fixture::ReadText(font_), fontBefore) << c.args[0];
    EXPECT_EQ(fixture::ReadText(svg), svgBefore) << c.args[0];
    EXPECT_FALSE(fs::exists(svg + ".eudctool-part")) << c.args[0];
  }

  // Another program holds the EUDC suspension: the glyph cannot be saved.
  ASSERT_TRUE(core::SuspendSystemEudc());
  const Result held = Run({"trace", disc, "--into", font_, "--code", "FA41", "--svg", svg});
  core::ResumeSystemEudc();
  EXPECT_EQ(held.status, 1);
  EXPECT_TRUE(Contains(held.err, "無法暫停視窗系統的外字處理功能")) << held.err;
  EXPECT_EQ(fixture::ReadText(font_), fontBefore);
  EXPECT_EQ(fixture::ReadText(svg), svgBefore);
}

TEST_F(TraceCommandTest, BadUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"trace"},
      {"trace", "a.bmp", "b.bmp"},
      {"trace", "a.bmp", "--svg"},
      {"trace", "a.bmp", "--svg", "--into"},
      {"trace", "a.bmp", "--into", "f.tte"},
      {"trace", "a.bmp", "--code", "FA40"},
      {"trace", "a.bmp", "--into", "-", "--code", "FA40"},
      {"trace", "a.bmp", "--nosuch"},
      {"trace", "a.bmp", "--svg", "x.svg", "--svg", "y.svg"},
  };
  for (const auto& args : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Contains(r.err, "usage: eudctool trace IMAGE")) << r.err;
  }
  const Result help = Run({"help", "trace"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: eudctool trace IMAGE [--svg OUT.svg] [--into FILE.tte --code CODE]", 0),
            0u);
  EXPECT_TRUE(Contains(Run({"--help"}).out, "\n  trace IMAGE ")) << Run({"--help"}).out;
}

}  // namespace
