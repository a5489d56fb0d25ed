/*
 * Builds test images for the tracing suite. It makes bitmaps from an ink predicate, shapes and
 * font glyphs rasterised by FreeType into grey coverage, thresholded or scan-degraded bitmaps, and
 * BMP and PCX encodings of a bitmap. Built shapes are ShapeContours in a 0..1000 design space with
 * y down. RenderShape converts them to a FreeType outline in 26.6 fixed point with y up, and
 * RenderFontGlyph reaches the same RenderOutline from a font face. Each FreeType library is
 * created and released within one call, so no state is shared between calls.
 */
#include "trace/tests/TraceFixtures.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <random>

namespace trace_fixtures {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Writes the value little-endian, low byte first: 0x1234 becomes 0x34, 0x12, and bits above 16 are
// dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A closed contour of on-curve points and quadratic controls, in image
// pixels (y downward).
struct ShapeContour {
  std::vector<std::pair<double, double>> points;
  std::vector<bool> onCurve;
  void On(double x, double y) { points.push_back({x, y}), onCurve.push_back(true); }
  void Control(double x, double y) { points.push_back({x, y}), onCurve.push_back(false); }
};

ShapeContour Circle(double cx, double cy, double r) {
  ShapeContour c;
  // Each control sits at angle a + pi/8, at radius r / cos(pi/8), where the tangents at its two
  // neighbouring on-curve points meet. For example, r = 220 puts the controls about 238.1 out.
  const double controlRadius = r / std::cos(kPi / 8);
  // Eight on-curve points sit 45 degrees apart, each followed by its control, so the last control
  // closes the contour back to the first point.
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    c.On(cx + r * std::cos(a), cy + r * std::sin(a));
    c.Control(cx + controlRadius * std::cos(a + kPi / 8), cy + controlRadius * std::sin(a + kPi / 8));
  }
  return c;
}

ShapeContour Box(double x0, double y0, double x1, double y1) {
  ShapeContour c;
  c.On(x0, y0);
  c.On(x1, y0);
  c.On(x1, y1);
  c.On(x0, y1);
  return c;
}

// FreeType's anti-aliased rendering of an outline onto a width x height grid.
GreyImage RenderOutline(FT_Library library, FT_Outline* outline, int width, int height) {
  GreyImage grey;
  grey.width = width;
  grey.height = height;
  // The buffer is zeroed first because FT_Outline_Get_Bitmap draws over the existing pixels rather
  // than clearing them.
  grey.coverage.assign(static_cast<std::size_t>(width) * height, 0);
  FT_Bitmap target{};
  target.width = static_cast<unsigned>(width);
  target.rows = static_cast<unsigned>(height);
  // The pitch equals the width: one byte per pixel and no row padding, and a positive pitch puts
  // the top row first in the buffer.
  target.pitch = width;
  target.buffer = grey.coverage.data();
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  target.num_grays = 256;
  FT_Outline_Get_Bitmap(library, outline, &target);
  return grey;
}

GreyImage RenderShape(const std::vector<ShapeContour>& contours, int size) {
  FT_Library library;
  // If the library fails to start, an empty image with width and height 0 is returned.
  if (FT_Init_FreeType(&library) != 0) return {};
  std::size_t points = 0;
  for (const auto& c : contours) points += c.points.size();
  FT_Outline outline;
  FT_Outline_New(library, static_cast<FT_UInt>(points), static_cast<FT_Int>(contours.size()), &outline);
  // Maps the 1000 design units onto size pixels and converts to 26.6, which is 64 per pixel. For
  // example, size 300 gives 19.2, so x = 500 becomes 9600, which is pixel 150.
  const double scale = size / 1000.0 * 64.0;
  std::size_t k = 0;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    for (std::size_t j = 0; j < contours[i].points.size(); ++j, ++k) {
      const auto [x, y] = contours[i].points[j];
      outline.points[k].x = static_cast<FT_Pos>(std::lround(x * scale));
      // FreeType's y grows upward, so the shape's downward y is flipped against the 1000-unit
      // height.
      outline.points[k].y = static_cast<FT_Pos>(std::lround((1000.0 - y) * scale));
      outline.tags[k] = contours[i].onCurve[j] ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC;
    }
    // contours[i] holds the index of the contour's last point, counted over all points, which is k
    // - 1 after the inner loop.
    outline.contours[i] = static_cast<short>(k - 1);
  }
  outline.flags |= FT_OUTLINE_EVEN_ODD_FILL;  // keeping FT_OUTLINE_OWNER, so Done frees it
  GreyImage grey = RenderOutline(library, &outline, size, size);
  FT_Outline_Done(library, &outline);
  FT_Done_FreeType(library);
  return grey;
}

}  // namespace

Bitmap MakeBitmap(std::int32_t width, std::int32_t height,
                  const std::function<bool(std::int32_t, std::int32_t)>& ink) {
  // Every byte, padding included, is set to 0xFF before drawing, and ink is asked once per pixel,
  // top row first.
  Bitmap b = Bitmap::Filled(width, height);
  std::fill(b.bits.begin(), b.bits.end(), 0xFF);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if (ink(x, y)) b.SetInk(x, y);
  return b;
}

Bitmap Rectangle(std::int32_t width, std::int32_t height, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                 std::int32_t y1) {
  return MakeBitmap(width, height,
                    [=](std::int32_t x, std::int32_t y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; });
}

Bitmap Disc(std::int32_t width, std::int32_t height, double cx, double cy, double radius) {
  return MakeBitmap(width, height, [=](std::int32_t x, std::int32_t y) {
    // The distance is compared squared: Disc(61, 61, 30, 30, 20) inks pixel (50, 30) but not (51,
    // 30).
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  });
}

Bitmap Inverted(const Bitmap& bitmap) {
  Bitmap b = bitmap;
  for (auto& byte : b.bits) byte = static_cast<std::uint8_t>(~byte);
  return b;
}

std::optional<GreyImage> RenderFontGlyph(const std::string& fontPath, char32_t code, int size) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return std::nullopt;
  FT_Face face;
  std::optional<GreyImage> result;
  // An unreadable font leaves result empty. The face is released only if it was opened, and the
  // library is released in every case.
  if (FT_New_Face(library, fontPath.c_str(), 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    // A code with no glyph (index 0), a failed load, or a non-outline glyph also leaves result
    // empty. Hinting and embedded bitmaps are off, so the font's own outline is used.
    if (FT_Get_Char_Index(face, code) != 0 &&
        FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline* outline = &face->glyph->outline;
      FT_BBox box;
      FT_Outline_Get_CBox(outline, &box);
      // The larger side of the control box sets the scale, and a glyph with zero extent is
      // skipped.
      const double extent = static_cast<double>(std::max(box.xMax - box.xMin, box.yMax - box.yMin));
      if (extent > 0) {
        // Makes the larger side 90% of size pixels in 26.6 units. For example, size 300 with a
        // 12000-unit extent gives 0.9 x 19200 / 12000 = 1.44.
        const double scale = 0.9 * size * 64.0 / extent;
        // A uniform 16.16 matrix: the scale on both diagonal entries and no shear.
        FT_Matrix m{static_cast<FT_Fixed>(scale * 65536), 0, 0, static_cast<FT_Fixed>(scale * 65536)};
        FT_Outline_Transform(outline, &m);
        FT_Outline_Get_CBox(outline, &box);
        // The box is re-measured after the transform, then shifted so each axis has half the
        // leftover space on either side.
        const FT_Pos dx = (size * 64 - (box.xMax - box.xMin)) / 2 - box.xMin;
        const FT_Pos dy = (size * 64 - (box.yMax - box.yMin)) / 2 - box.yMin;
        FT_Outline_Translate(outline, dx, dy);
        result = RenderOutline(library, outline, size, size);
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return result;
}

GreyImage RenderBuiltGlyph(int size) {
  std::vector<ShapeContour> shape;
  shape.push_back(Box(100, 110, 900, 190));  // a level stroke
  shape.push_back(Circle(300, 520, 220));    // a ring ...
  shape.push_back(Circle(300, 520, 130));    // ... with its hole
  shape.push_back(Circle(300, 520, 50));     // a dot in the hole
  ShapeContour sweep;                        // a falling sweep with a hook
  sweep.On(650, 250);
  sweep.Control(650, 620);
  sweep.On(540, 880);
  sweep.On(600, 920);
  sweep.Control(750, 620);
  sweep.On(740, 250);
  shape.push_back(sweep);
  ShapeContour dash;  // a slanted dash
  dash.On(800, 640);
  dash.On(870, 620);
  dash.On(930, 880);
  dash.On(850, 900);
  shape.push_back(dash);
  return RenderShape(shape, size);
}

Bitmap Threshold(const GreyImage& grey) {
  return MakeBitmap(grey.width, grey.height, [&](std::int32_t x, std::int32_t y) {
    return grey.coverage[static_cast<std::size_t>(y) * grey.width + x] >= 128;
  });
}

Bitmap ScanLike(const GreyImage& grey, std::uint32_t seed) {
  const std::int32_t w = grey.width;
  const std::int32_t h = grey.height;
  // Optics: a 5 x 5 box blur.
  std::vector<double> blurred(static_cast<std::size_t>(w) * h, 0);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      double sum = 0;
      int count = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const std::int32_t sx = x + dx, sy = y + dy;
          // Pixels past the edge are skipped, and the sum is divided by the pixels actually
          // summed, so a corner averages 9 pixels rather than 25.
          if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
          sum += grey.coverage[static_cast<std::size_t>(sy) * w + sx];
          ++count;
        }
      blurred[static_cast<std::size_t>(y) * w + x] = sum / count;
    }
  }
  std::mt19937 random(seed);
  // mt19937 yields 32-bit values, so dividing by 2^32 gives a number in [0, 1).
  const auto uniform = [&random]() { return static_cast<double>(random()) / 4294967296.0; };
  const double phase = uniform() * 2 * kPi;
  Bitmap b = MakeBitmap(w, h, [&](std::int32_t x, std::int32_t y) {
    // Uneven pressure across the page, and grain on every pixel.
    const double level = 128 + 25 * std::sin(x / 41.0 + phase) * std::cos(y / 57.0);
    // Three uniforms minus 1.5 give bell-shaped noise centred on 0, spanning -135 to 135.
    const double grain = (uniform() + uniform() + uniform() - 1.5) * 90;
    // The lambda draws from random for each pixel in MakeBitmap's row-major order, so the same
    // seed reproduces the same image.
    return blurred[static_cast<std::size_t>(y) * w + x] + grain >= level;
  });
  // Dirt: specks of ink on the paper and of paper in the ink.
  const int specks = std::max(4, w * h / 20000);
  for (int i = 0; i < specks; ++i) {
    const double cx = uniform() * w, cy = uniform() * h, r = 0.7 + uniform() * 2.5;
    // Every third speck (i % 3 == 0) is paper, and the rest are ink.
    const bool ink = i % 3 != 0;
    // The loops clamp the speck's bounding square to the image, then keep only the pixels within r
    // of its centre.
    for (std::int32_t y = std::max(0, static_cast<int>(cy - r));
         y <= std::min(h - 1, static_cast<int>(cy + r)); ++y)
      for (std::int32_t x = std::max(0, static_cast<int>(cx - r));
           x <= std::min(w - 1, static_cast<int>(cx + r)); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) ink ? b.SetInk(x, y) : b.SetPaper(x, y);
  }
  return b;
}

GreyImage BenchCharacter(int size, bool* fromFont) {
  // The installed font is tried first, and any failure there falls back to the built shape.
  if (auto glyph = RenderFontGlyph(kMingFontPath, U'龍', size)) {
    if (fromFont) *fromFont = true;
    return *glyph;
  }
  if (fromFont) *fromFont = false;
  return RenderBuiltGlyph(size);
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap, const BmpOptions& o) {
  // A 1-bit image gets two palette entries, up to 8 bits gets 2^bitCount entries, and above 8 bits
  // no palette is written.
  const std::uint32_t colourCount = o.bitCount == 1 ? 2 : o.bitCount <= 8 ? (1u << o.bitCount) : 0;
  const std::uint32_t entrySize = o.coreHeader ? 3 : 4;
  const std::uint32_t headerLayout = o.coreHeader ? 12 : 40;
  // Rows are padded to a multiple of 4 bytes; for example, width 60 at 1 bit gives (60 + 31) / 32
  // x 4 = 8 bytes.
  const std::uint32_t stride = ((static_cast<std::uint32_t>(bitmap.width) * o.bitCount + 31) / 32) * 4;
  const std::uint32_t pixelBytes = stride * static_cast<std::uint32_t>(bitmap.height);
  const std::uint32_t headerStart = o.fileHeader ? 14 : 0;
  // The real pixel offset, whatever bitsOffset writes, is, for example, 14 + 40 + two 4-byte
  // entries = 62.
  const std::uint32_t trueOffset = headerStart + headerLayout + colourCount * entrySize;

  std::vector<std::uint8_t> out;
  if (o.fileHeader) {
    out.push_back('B');
    out.push_back('M');
    // The file size always uses the true offset, even when bitsOffset writes a different one.
    Put32(out, trueOffset + pixelBytes);
    Put32(out, 0);
    Put32(out, o.bitsOffset.value_or(trueOffset));
  }
  const std::int32_t width = o.width.value_or(bitmap.width);
  // A top-down image writes a negative height unless a height is given explicitly.
  const std::int32_t height = o.height.value_or(o.topDown ? -bitmap.height : bitmap.height);
  if (o.coreHeader) {
    Put32(out, o.headerSize.value_or(12));
    Put16(out, static_cast<std::uint16_t>(width));
    // The core header holds 16-bit width and height, so the values are truncated to 16 bits.
    Put16(out, static_cast<std::uint16_t>(height));
    Put16(out, 1);
    Put16(out, o.bitCount);
  } else {
    Put32(out, o.headerSize.value_or(40));
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, o.bitCount);
    Put32(out, o.compression);
    Put32(out, o.sizeImage.value_or(pixelBytes));
    // The resolution is 2835 pixels per metre in both directions.
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, o.clrUsed.value_or(0));
    Put32(out, 0);
  }
  for (std::uint32_t i = 0; i < colourCount; ++i) {
    const Rgb c = i == 0 ? o.colour0 : i == 1 ? o.colour1 : Rgb{};
    out.push_back(c.blue);
    out.push_back(c.green);
    out.push_back(c.red);
    // Info-header palette entries carry a fourth, reserved byte, and core entries do not.
    if (!o.coreHeader) out.push_back(0);
  }
  for (std::int32_t r = 0; r < bitmap.height; ++r) {
    // Rows are bottom-up by default, so the file's first row is the bitmap's last.
    const std::int32_t y = o.topDown ? r : bitmap.height - 1 - r;
    for (std::uint32_t i = 0; i < stride; ++i)
      out.push_back(o.bitCount == 1 && i < bitmap.stride ? bitmap.Row(y)[i] : 0);
  }
  return out;
}

std::vector<std::uint8_t> EncodePcx(const Bitmap& bitmap, const PcxOptions& o) {
  // A row takes a whole number of 16-bit words; for example, width 60 needs 8 bytes.
  const auto evenBytes = static_cast<std::uint16_t>(((bitmap.width + 15) / 16) * 2);
  const std::uint16_t bytesPerLine = o.bytesPerLine.value_or(evenBytes);
  std::vector<std::uint8_t> out(128, 0);
  // The header starts with signature 10, version 5, encoding 1 (run-length), and then bits per
  // pixel.
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = o.bitsPerPixel;
  const auto put16At = [&out](std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16At(4, o.xMin);
  put16At(6, o.yMin);
  put16At(8, o.xMax.value_or(static_cast<std::uint16_t>(o.xMin + bitmap.width - 1)));
  put16At(10, o.yMax.value_or(static_cast<std::uint16_t>(o.yMin + bitmap.height - 1)));
  // The resolution is 300 dpi in both directions, followed by plane count, bytes per line and
  // palette type 1.
  put16At(12, 300);
  put16At(14, 300);
  out[65] = o.planes;
  put16At(66, bytesPerLine);
  put16At(68, 1);
  for (std::int32_t y = 0; y < bitmap.height; ++y) {
    // Line bytes beyond the bitmap's stride are padded with 0xFF.
    std::vector<std::uint8_t> line(bytesPerLine, 0xFF);
    for (std::size_t i = 0; i < line.size() && i < bitmap.stride; ++i) line[i] = bitmap.Row(y)[i];
    // Each line is encoded on its own, so runs never cross rows.
    for (std::size_t i = 0; i < line.size();) {
      std::size_t run = 1;
      while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
      // A lone byte below 0xC0 is written bare. A run, or any byte with both top bits set, needs a
      // count byte so it is not read as a count; for example, a lone 0xC5 becomes 0xC1 0xC5.
      if (run > 1 || line[i] >= 0xC0) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | run));
      }
      out.push_back(line[i]);
      i += run;
    }
  }
  return out;
}

}  // namespace trace_fixtures
