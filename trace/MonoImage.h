// A one-bit image as the tracer and the image window hold it: packed rows,
// top row first, the most significant bit the leftmost pixel, each row padded
// to a multiple of 32 bits (the layout QImage::Format_Mono and a DIB share).
// Bit value 0 is ink, 1 is paper.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trace {

// Images are at most this wide and high, so every pixel coordinate, and the
// extent of a traced path, fits in 16 bits as the clipboard outline expects.
inline constexpr std::int32_t kMaxImageSide = 32767;

// Bytes in one packed row of width pixels.
constexpr std::size_t RowStride(std::int32_t width) {
  return ((static_cast<std::size_t>(width) + 31) / 32) * 4;
}

inline constexpr std::uint8_t kPixelMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

struct Bitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::size_t stride = 0;          // RowStride(width)
  std::vector<std::uint8_t> bits;  // stride * height bytes

  // An all-ink bitmap (every byte 0) of the given size; the sides must be
  // 0 ... kMaxImageSide.
  static Bitmap Filled(std::int32_t width, std::int32_t height);

  bool Contains(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint8_t* Row(std::int32_t y) { return bits.data() + stride * static_cast<std::size_t>(y); }
  const std::uint8_t* Row(std::int32_t y) const { return bits.data() + stride * static_cast<std::size_t>(y); }
  // For (x, y) inside the bitmap.
  bool IsInk(std::int32_t x, std::int32_t y) const { return (Row(y)[x >> 3] & kPixelMask[x & 7]) == 0; }
  void SetInk(std::int32_t x, std::int32_t y) {
    Row(y)[x >> 3] &= static_cast<std::uint8_t>(~kPixelMask[x & 7]);
  }
  void SetPaper(std::int32_t x, std::int32_t y) { Row(y)[x >> 3] |= kPixelMask[x & 7]; }
  // Sets the padding bits right of the last pixel of every row to paper, so
  // that whole-byte scans never find ink outside the image.
  void PadWithPaper();
  std::size_t InkCount() const;
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
// Ink is shown light grey so that the blue traced outline stands out on it.
inline constexpr Rgb kInkShown{192, 192, 192};

struct MonoImage {
  Bitmap pixels;
  // Colours of bit value 0 and 1. After loading, colours[0] is kInkShown and
  // colours[1] the paper colour (white, or the file's second colour).
  std::array<Rgb, 2> colours{kBlack, kWhite};

  std::int32_t Width() const { return pixels.width; }
  std::int32_t Height() const { return pixels.height; }
};

}  // namespace trace
