/*
 * Tests the BMP and PCX loaders by encoding a known monochrome bitmap with fixture encoders,
 * loading the bytes through LoadImage or LoadImageFile, and comparing pixels, palette colours and
 * error codes. Every test builds its bytes from Pattern or a Rectangle, so no test depends on
 * another. Damaged input comes from cutting the bytes, overwriting one byte, or encoder options
 * that write false header fields, and each such case must map to one expected ImageError with
 * non-empty text. A seeded fuzz pass checks only that any successful load has a size, stride and
 * buffer length that agree.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "platform/core/tests/SuiteFixture.h"
#include "trace/ImageLoader.h"
#include "trace/tests/TraceFixtures.h"

namespace trace {
namespace {

using namespace trace_fixtures;

// An asymmetric pattern, 13 x 7, so that flips and shifts show.
Bitmap Pattern() {
  // Worked values: (0,0) is ink since 0 % 5 == 0; (1,1) is ink by the diagonal; (3,1) gives 9 + 1
  // = 10, also ink; (1,0) gives 3 and is paper.
  return MakeBitmap(13, 7, [](std::int32_t x, std::int32_t y) { return (x * 3 + y * y) % 5 == 0 || x == y; });
}

// Ink of a decoded image equals expected, pixel for pixel.
void ExpectInkEquals(const Bitmap& actual, const Bitmap& expected) {
  // Sizes are asserted first so the pixel loop below never asks actual for a pixel outside it; the
  // ASSERT inside the loop ends the helper at the first differing pixel instead of reporting every
  // one.
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  for (std::int32_t y = 0; y < expected.height; ++y)
    for (std::int32_t x = 0; x < expected.width; ++x)
      ASSERT_EQ(actual.IsInk(x, y), expected.IsInk(x, y)) << "pixel " << x << "," << y;
}

// One row of the table below: the same ink is encoded with a different header layout or palette,
// and the load must give back identical pixels.
struct BmpCase {
  const char* name;
  BmpOptions options;
  bool fileInkIsBitOne;  // the file's ink sits in bit value 1, so loading inverts
  Rgb paperColour;       // colours[1] after loading
};

TEST(ImageLoader, BmpVariantsLoadTheSameInk) {
  const Rgb red{255, 0, 0};
  const BmpCase cases[] = {
      {"black first", {}, false, kWhite},
      {"bare DIB", {.fileHeader = false}, false, kWhite},
      {"12-byte core header", {.coreHeader = true}, false, kWhite},
      {"core header without file header", {.fileHeader = false, .coreHeader = true}, false, kWhite},
      {"top-down rows", {.topDown = true}, false, kWhite},
      {"white first", {.colour0 = kWhite, .colour1 = kBlack}, true, kWhite},
      // Only pure black counts as ink: red first means the second colour is ink.
      {"red on white", {.colour0 = red, .colour1 = kWhite}, true, kWhite},
      {"black on yellow", {.colour0 = kBlack, .colour1 = Rgb{255, 255, 0}}, false, Rgb{255, 255, 0}},
      {"biSizeImage 0", {.sizeImage = 0u}, false, kWhite},
      {"biSizeImage too small", {.sizeImage = 3u}, false, kWhite},
      {"biSizeImage huge", {.sizeImage = 0xFFFFFFF0u}, false, kWhite},
      {"biClrUsed 2", {.clrUsed = 2u}, false, kWhite},
  };
  const Bitmap ink = Pattern();
  for (const BmpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // With fileInkIsBitOne the bitmap is inverted before encoding, so the file holds ink as 1
    // bits; the loader must undo that, which is why the comparison is always against the
    // uninverted ink.
    const auto bytes = EncodeBmp(c.fileInkIsBitOne ? Inverted(ink) : ink, c.options);
    const LoadedImage loaded = LoadImage(bytes, ImageFormat::Bmp);
    ASSERT_TRUE(loaded.Ok()) << ImageErrorText(loaded.error);
    ExpectInkEquals(loaded.image.pixels, ink);
    // Whatever order the file's palette had, colours[0] after loading is the shown ink colour and
    // colours[1] keeps the file's paper, so yellow paper stays yellow.
    EXPECT_EQ(loaded.image.colours[0], kInkShown);
    EXPECT_EQ(loaded.image.colours[1], c.paperColour);
  }
}

TEST(ImageLoader, PcxLoadsWithBlackAsInkWhateverTheWidth) {
  // The widths cover one pixel, whole bytes, and widths ending part way through a byte, so the
  // padding bits of a line's last byte must never turn into ink.
  for (std::int32_t width : {1, 8, 13, 16, 17, 33, 70}) {
    SCOPED_TRACE(width);
    const Bitmap ink =
        MakeBitmap(width, 9, [](std::int32_t x, std::int32_t y) { return (x + 2 * y) % 7 < 3; });
    const LoadedImage loaded = LoadImage(EncodePcx(ink), ImageFormat::Pcx);
    ASSERT_TRUE(loaded.Ok()) << ImageErrorText(loaded.error);
    ExpectInkEquals(loaded.image.pixels, ink);
    EXPECT_EQ(loaded.image.colours[0], kInkShown);
    EXPECT_EQ(loaded.image.colours[1], kWhite);
  }
}

TEST(ImageLoader, PcxRunPastTheLineEndDoesNotShiftTheNextLine) {
  // 16 x 2, two bytes a line. Line 0 is one run of five 0x00 bytes, three more
  // than the line holds; line 1 must still start with its own code byte.
  std::vector<std::uint8_t> bytes = EncodePcx(Rectangle(16, 2, 0, 0, 15, 0));
  // The first 128 bytes are the PCX header; the encoder's run data is dropped and hand-written
  // runs are appended in its place.
  bytes.resize(128);
  // 0xC5 has its top two bits set, so it is a run of five copies of the next byte, 0x00. Then come
  // 0x0F and 0x30 as literals; 0xF0 could not be a literal, since any byte of 0xC0 or above is a
  // run code, hence the mask.
  for (std::uint8_t b : {0xC5, 0x00, 0x0F, 0xF0 & 0x3F}) bytes.push_back(static_cast<std::uint8_t>(b));
  const LoadedImage loaded = LoadImage(bytes, ImageFormat::Pcx);
  ASSERT_TRUE(loaded.Ok()) << ImageErrorText(loaded.error);
  // Zero bits are black and so ink: the 0x00 run makes all 16 pixels of row 0 ink.
  for (std::int32_t x = 0; x < 16; ++x) EXPECT_TRUE(loaded.image.pixels.IsInk(x, 0)) << x;
  // Row 1 must hold exactly the two literal bytes; the three surplus bytes of the run are dropped,
  // not carried into this line.
  EXPECT_EQ(loaded.image.pixels.Row(1)[0], 0x0F);
  EXPECT_EQ(loaded.image.pixels.Row(1)[1], 0x30);
}

// 0xC0 is a run code with count zero: its value byte 0x55 must still be read and thrown away, so
// row 0 gets 0x12 and 0x34. Leaving 0x55 unread would make row 0 start with 0x55.
TEST(ImageLoader, PcxRunOfZeroConsumesItsValue) {
  std::vector<std::uint8_t> bytes = EncodePcx(Rectangle(16, 1, 0, 0, 15, 0));
  bytes.resize(128);
  for (std::uint8_t b : {0xC0, 0x55, 0x12, 0x34}) bytes.push_back(b);
  const LoadedImage loaded = LoadImage(bytes, ImageFormat::Pcx);
  ASSERT_TRUE(loaded.Ok());
  EXPECT_EQ(loaded.image.pixels.Row(0)[0], 0x12);
  EXPECT_EQ(loaded.image.pixels.Row(0)[1], 0x34);
}

struct DamagedCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  ImageFormat format;
  ImageError error;
};

// Takes the bytes by value so the caller's encoding stays intact; a size larger than the input
// leaves it whole.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

// No bounds check: at must lie inside bytes.
std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

TEST(ImageLoader, DamagedAndForeignFilesAreRefusedWithTheirReason) {
  const Bitmap ink = Pattern();
  const auto bmp = EncodeBmp(ink);
  const auto pcx = EncodePcx(ink);
  // 14 + 39 stops one byte short of the 40-byte info header; 14 + 40 + 8 is both headers plus a
  // two-entry palette of four bytes each, so no rows follow. INT_MIN and INT_MAX must come back as
  // TooLarge. The last case has only a header, with 0 bytes per line, and must report BadSize.
  const DamagedCase cases[] = {
      {"empty BMP", {}, ImageFormat::Bmp, ImageError::NotAnImage},
      {"BMP of 13 bytes", Cut(bmp, 13), ImageFormat::Bmp, ImageError::NotAnImage},
      {"BMP cut inside the info header", Cut(bmp, 14 + 39), ImageFormat::Bmp, ImageError::NotAnImage},
      {"header size 108", EncodeBmp(ink, {.headerSize = 108u}), ImageFormat::Bmp, ImageError::NotAnImage},
      {"header size 0", EncodeBmp(ink, {.headerSize = 0u}), ImageFormat::Bmp, ImageError::NotAnImage},
      {"4-bit BMP", EncodeBmp(ink, {.bitCount = 4}), ImageFormat::Bmp, ImageError::NotMonochrome},
      {"24-bit BMP", EncodeBmp(ink, {.bitCount = 24}), ImageFormat::Bmp, ImageError::NotMonochrome},
      {"compressed BMP", EncodeBmp(ink, {.compression = 1}), ImageFormat::Bmp, ImageError::NotMonochrome},
      {"width 0", EncodeBmp(ink, {.width = 0}), ImageFormat::Bmp, ImageError::BadSize},
      {"negative width", EncodeBmp(ink, {.width = -13}), ImageFormat::Bmp, ImageError::BadSize},
      {"height 0", EncodeBmp(ink, {.height = 0}), ImageFormat::Bmp, ImageError::BadSize},
      {"huge width", EncodeBmp(ink, {.width = 40000}), ImageFormat::Bmp, ImageError::TooLarge},
      {"huge top-down height", EncodeBmp(ink, {.height = -40000}), ImageFormat::Bmp, ImageError::TooLarge},
      {"most negative height", EncodeBmp(ink, {.height = INT_MIN}), ImageFormat::Bmp, ImageError::TooLarge},
      {"widest width", EncodeBmp(ink, {.width = INT_MAX}), ImageFormat::Bmp, ImageError::TooLarge},
      {"BMP pixel rows one byte short", Cut(bmp, bmp.size() - 1), ImageFormat::Bmp, ImageError::Truncated},
      {"BMP without pixel rows", Cut(bmp, 14 + 40 + 8), ImageFormat::Bmp, ImageError::Truncated},
      {"BMP offset past the end", EncodeBmp(ink, {.bitsOffset = 0x7FFFFFFFu}), ImageFormat::Bmp,
       ImageError::Truncated},
      {"bare DIB whose colour count passes the end",
       EncodeBmp(ink, {.fileHeader = false, .clrUsed = 0xFFFFFFFFu}), ImageFormat::Bmp,
       ImageError::Truncated},
      {"BMP taller than its rows", EncodeBmp(ink, {.height = 8}), ImageFormat::Bmp, ImageError::Truncated},
      {"empty PCX", {}, ImageFormat::Pcx, ImageError::NotAnImage},
      {"PCX header of 127 bytes", Cut(pcx, 127), ImageFormat::Pcx, ImageError::NotAnImage},
      {"PCX without its mark", WithByte(pcx, 0, 5), ImageFormat::Pcx, ImageError::NotAnImage},
      {"8-bit PCX", EncodePcx(ink, {.bitsPerPixel = 8}), ImageFormat::Pcx, ImageError::NotMonochrome},
      {"4-plane PCX", EncodePcx(ink, {.planes = 4}), ImageFormat::Pcx, ImageError::NotMonochrome},
      {"PCX Xmax below Xmin", EncodePcx(ink, {.xMin = 10, .xMax = 9}), ImageFormat::Pcx, ImageError::BadSize},
      {"PCX Ymax below Ymin", EncodePcx(ink, {.yMin = 3, .yMax = 0}), ImageFormat::Pcx, ImageError::BadSize},
      {"huge PCX", EncodePcx(ink, {.xMax = 65535, .yMax = 65535}), ImageFormat::Pcx, ImageError::TooLarge},
      {"PCX cut in its run data", Cut(pcx, pcx.size() - 3), ImageFormat::Pcx, ImageError::Truncated},
      {"PCX with header only", Cut(pcx, 128), ImageFormat::Pcx, ImageError::Truncated},
      {"PCX claiming more rows than it has", EncodePcx(ink, {.yMax = 30000}), ImageFormat::Pcx,
       ImageError::Truncated},
      {"PCX with 0 bytes per line", EncodePcx(ink, {.bytesPerLine = 0}), ImageFormat::Pcx,
       ImageError::BadSize},
      {"PCX with a byte per line too few", EncodePcx(ink, {.bytesPerLine = 1}), ImageFormat::Pcx,
       ImageError::BadSize},
      {"32767 x 32767 PCX header with 0 bytes per line",
       Cut(EncodePcx(ink, {.bytesPerLine = 0, .xMax = 32766, .yMax = 32766}), 128), ImageFormat::Pcx,
       ImageError::BadSize},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedImage loaded = LoadImage(c.bytes, c.format);
    EXPECT_EQ(loaded.error, c.error);
    // Every error code the loader returns here has non-empty text.
    EXPECT_FALSE(ImageErrorText(loaded.error).empty());
  }
}

TEST(ImageLoader, PcxEndingOnARunCodeWithoutItsValueIsTruncated) {
  std::vector<std::uint8_t> bytes = Cut(EncodePcx(Rectangle(16, 1, 0, 0, 15, 0)), 128);
  // 0xC2 opens a run of two, but the file ends before its value byte.
  bytes.push_back(0xC2);
  EXPECT_EQ(LoadImage(bytes, ImageFormat::Pcx).error, ImageError::Truncated);
}

TEST(ImageLoader, ColourAndMemoryErrorsAreWordedAsThePrograms) {
  // Pins the exact message text for these two codes.
  EXPECT_EQ(ImageErrorText(ImageError::NotMonochrome), "無法載入彩色影像檔案。");
  EXPECT_EQ(ImageErrorText(ImageError::OutOfMemory), "記憶體不足無法完成這項功能。");
}

// Headers that point the pixel data into the headers, or claim a single colour, still load at the
// full 13 x 7 size instead of being refused.
TEST(ImageLoader, BmpOffsetsAndCountsThatLieStayInsideTheData) {
  const Bitmap ink = Pattern();
  struct Case {
    const char* name;
    BmpOptions options;
  } cases[] = {
      {"offset into the headers", {.bitsOffset = 2u}},
      {"colour count 1", {.clrUsed = 1u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedImage loaded = LoadImage(EncodeBmp(ink, c.options), ImageFormat::Bmp);
    ASSERT_TRUE(loaded.Ok()) << ImageErrorText(loaded.error);
    EXPECT_EQ(loaded.image.pixels.width, 13);
    EXPECT_EQ(loaded.image.pixels.height, 7);
  }
}

TEST(ImageLoader, SmallCoreHeaderBmpShorterThanAnInfoHeaderLoads) {
  // 14 + 12 + 6 + 4 = 36 bytes: a complete one-pixel-high image.
  const Bitmap ink = Rectangle(8, 1, 2, 0, 5, 0);
  const auto bytes = EncodeBmp(ink, {.coreHeader = true});
  // 14-byte file header, 12-byte core header, two 3-byte palette entries and one row padded to 4
  // bytes: 36 bytes, fewer than the 54 a file header plus a 40-byte info header would take, so the
  // loader must go by the header's own size.
  ASSERT_EQ(bytes.size(), 36u);
  const LoadedImage loaded = LoadImage(bytes, ImageFormat::Bmp);
  ASSERT_TRUE(loaded.Ok()) << ImageErrorText(loaded.error);
  ExpectInkEquals(loaded.image.pixels, ink);
}

// Every prefix of good files and many files with random bytes changed:
// whatever the outcome, the decoded image is consistent with its size.
TEST(ImageLoader, CutAndCorruptedFilesNeverMisbehave) {
  const Bitmap ink = Pattern();
  const std::vector<std::vector<std::uint8_t>> bmps = {
      EncodeBmp(ink), EncodeBmp(ink, {.coreHeader = true}),
      EncodeBmp(ink, {.fileHeader = false, .topDown = true})};
  const auto pcx = EncodePcx(ink);
  // Failed loads pass; a successful one must have positive size, rows of RowStride(width) bytes,
  // and a buffer of exactly stride times height bytes.
  const auto check = [](const LoadedImage& loaded) {
    if (!loaded.Ok()) return;
    const Bitmap& p = loaded.image.pixels;
    ASSERT_GT(p.width, 0);
    ASSERT_GT(p.height, 0);
    ASSERT_EQ(p.stride, RowStride(p.width));
    ASSERT_EQ(p.bits.size(), p.stride * static_cast<std::size_t>(p.height));
  };
  // Every prefix is tried, from the empty file up to the whole one.
  for (const auto& bmp : bmps)
    for (std::size_t n = 0; n <= bmp.size(); ++n) check(LoadImage(Cut(bmp, n), ImageFormat::Bmp));
  for (std::size_t n = 0; n <= pcx.size(); ++n) check(LoadImage(Cut(pcx, n), ImageFormat::Pcx));

  // The fixed seed makes every run corrupt the same bytes, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    // i modulo three cycles through the three BMP layouts.
    auto bmp = bmps[static_cast<std::size_t>(i) % bmps.size()];
    auto p = pcx;
    // Four random bytes are overwritten in each file on every round.
    for (int k = 0; k < 4; ++k) {
      // Header bytes are hit most: that is where sizes and offsets live.
      bmp[random() % std::min<std::size_t>(bmp.size(), 64)] = static_cast<std::uint8_t>(random());
      p[random() % p.size()] = static_cast<std::uint8_t>(random());
    }
    check(LoadImage(bmp, ImageFormat::Bmp));
    check(LoadImage(p, ImageFormat::Pcx));
  }
}

// Writes test bytes under a temporary folder, so LoadImageFile reads real files.
class ImageFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder_.File(name);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  fixture::TempFolder folder_{"trace-image"};
  // Declared after folder_, so folder_ is constructed before this reference is bound to its path.
  const std::string& dir_ = folder_.Path();
};

TEST_F(ImageFileTest, TheExtensionChoosesTheReaderCaseInsensitively) {
  const Bitmap ink = Pattern();
  const std::string bmp = Write("scan.bmp", EncodeBmp(ink));
  const std::string pcx = Write("scan.pcx", EncodePcx(ink));
  // Upper case, lower case and a leading dot all choose the BMP reader.
  for (const char* extension : {"bmp", "BMP", ".Bmp"}) {
    const LoadedImage loaded = LoadImageFile(bmp, extension);
    ASSERT_TRUE(loaded.Ok()) << extension;
    ExpectInkEquals(loaded.image.pixels, ink);
  }
  ASSERT_TRUE(LoadImageFile(pcx, "PCX").Ok());
  // The extension, not the content, decides.
  EXPECT_EQ(LoadImageFile(pcx, "bmp").error, ImageError::NotAnImage);
  EXPECT_EQ(LoadImageFile(bmp, "png").error, ImageError::UnknownType);
  EXPECT_EQ(LoadImageFile(bmp, "").error, ImageError::UnknownType);
  // A missing file and a directory both give CannotOpen.
  EXPECT_EQ(LoadImageFile(dir_ + "/missing.bmp", "bmp").error, ImageError::CannotOpen);
  EXPECT_EQ(LoadImageFile(dir_, "bmp").error, ImageError::CannotOpen);
}

}  // namespace
}  // namespace trace
