// Images for the tracing tests and benchmarks, made in code: shapes drawn
// pixel by pixel, characters rasterised by FreeType, a scanned look, and the
// BMP and PCX bytes of a bitmap with every header field under the caller's
// control, so damaged files are one field away from good ones.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "trace/MonoImage.h"

namespace trace_fixtures {

using trace::Bitmap;
using trace::Rgb;

// A bitmap whose ink is where ink(x, y) holds.
Bitmap MakeBitmap(std::int32_t width, std::int32_t height,
                  const std::function<bool(std::int32_t, std::int32_t)>& ink);

// Filled axis-parallel rectangle with the corner pixels (x0, y0), (x1, y1).
Bitmap Rectangle(std::int32_t width, std::int32_t height, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                 std::int32_t y1);

// Filled disc: pixels whose centre lies within radius of (cx, cy).
Bitmap Disc(std::int32_t width, std::int32_t height, double cx, double cy, double radius);

// Every bit flipped, padding included.
Bitmap Inverted(const Bitmap& bitmap);

// Coverage 0 ... 255 per pixel, top row first.
struct GreyImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> coverage;
};

// A glyph of a font file rasterised by FreeType, scaled and centred to fill
// 90% of a size x size image; nullopt when the font or the glyph is missing.
std::optional<GreyImage> RenderFontGlyph(const std::string& fontPath, char32_t code, int size);

// A character-like shape built here (strokes, a hook, a ring, a dot, curves
// in quadratic arcs), rasterised by FreeType into a size x size image.
GreyImage RenderBuiltGlyph(int size);

// Ink where coverage is at least half.
Bitmap Threshold(const GreyImage& grey);

// The look of a scan: blurred edges, grain, ragged outlines and specks of
// dirt, the same for the same seed.
Bitmap ScanLike(const GreyImage& grey, std::uint32_t seed);

// The installed Ming font of the suite's font library, if present.
inline const char* const kMingFontPath = "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf";

// The benchmark character: 龍 from the Ming font when installed, else the
// built shape; *fromFont tells which.
GreyImage BenchCharacter(int size, bool* fromFont);

struct BmpOptions {
  bool fileHeader = true;   // "BM" header, else a bare DIB
  bool coreHeader = false;  // 12-byte header with 3-byte colour entries
  bool topDown = false;     // negative height
  Rgb colour0{0, 0, 0};
  Rgb colour1{255, 255, 255};
  std::uint16_t bitCount = 1;
  std::uint32_t compression = 0;
  std::optional<std::uint32_t> headerSize = std::nullopt;  // as written; the layout stays 40 or 12
  std::optional<std::int32_t> width = std::nullopt;        // as written in the header
  std::optional<std::int32_t> height = std::nullopt;       // as written in the header (sign included)
  std::optional<std::uint32_t> bitsOffset = std::nullopt;  // as written; default the true offset
  std::optional<std::uint32_t> sizeImage = std::nullopt;   // default the true size
  std::optional<std::uint32_t> clrUsed = std::nullopt;     // default 0
};

// The bytes of a BMP holding bitmap's bits as they are (bit value 0 shown in
// colour0).
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap, const BmpOptions& options = {});

struct PcxOptions {
  std::uint8_t bitsPerPixel = 1;
  std::uint8_t planes = 1;
  std::optional<std::uint16_t> bytesPerLine = std::nullopt;  // default the even byte count of a row
  std::uint16_t xMin = 0;
  std::uint16_t yMin = 0;
  std::optional<std::uint16_t> xMax = std::nullopt;
  std::optional<std::uint16_t> yMax = std::nullopt;
};

// The bytes of a run-length encoded PCX of bitmap (bit value 0 is black).
std::vector<std::uint8_t> EncodePcx(const Bitmap& bitmap, const PcxOptions& options = {});

}  // namespace trace_fixtures
