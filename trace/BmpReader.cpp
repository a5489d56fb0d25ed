#include <algorithm>
#include <cstring>
#include <new>

#include "trace/ImageLoader.h"
#include "trace/LittleEndian.h"

namespace trace {
namespace {

constexpr std::uint16_t kBmpType = 0x4D42;  // "BM"
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCoreHeaderSize = 12;

struct BmpHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored top-down
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint64_t colourCount = 0;
  std::uint64_t colourEntrySize = 4;  // RGBQUAD; 3 (RGBTRIPLE) after a core header
};

std::uint64_t ColoursForBitCount(std::uint16_t bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

LoadedImage Failure(ImageError error) {
  LoadedImage result;
  result.error = error;
  return result;
}

// Reads the info header at pos and moves pos past it.
std::optional<BmpHeader> ReadInfoHeader(LittleEndianBytes in, std::uint64_t& pos) {
  const auto size = in.U32(pos);
  if (!size) return std::nullopt;
  BmpHeader h;
  if (*size == kInfoHeaderSize && in.Has(pos, kInfoHeaderSize)) {
    h.width = static_cast<std::int32_t>(*in.U32(pos + 4));
    h.height = static_cast<std::int32_t>(*in.U32(pos + 8));
    h.bitCount = *in.U16(pos + 14);
    h.compression = *in.U32(pos + 16);
    const std::uint32_t clrUsed = *in.U32(pos + 32);
    h.colourCount = clrUsed != 0 ? clrUsed : ColoursForBitCount(h.bitCount);
    h.colourEntrySize = 4;
    pos += kInfoHeaderSize;
    return h;
  }
  if (*size == kCoreHeaderSize && in.Has(pos, kCoreHeaderSize)) {
    h.width = *in.U16(pos + 4);
    h.height = *in.U16(pos + 6);
    h.bitCount = *in.U16(pos + 10);
    h.compression = 0;
    h.colourCount = ColoursForBitCount(h.bitCount);
    h.colourEntrySize = 3;
    pos += kCoreHeaderSize;
    return h;
  }
  return std::nullopt;
}

// Colour entry i of a table at pos, blue first; an entry the table does not
// have, or that lies beyond the data, reads as black.
Rgb ColourEntry(LittleEndianBytes in, const BmpHeader& h, std::uint64_t pos, std::uint64_t i) {
  if (i >= h.colourCount) return kBlack;
  const std::uint64_t at = pos + i * h.colourEntrySize;
  if (!in.Has(at, 3)) return kBlack;
  return Rgb{*in.U8(at + 2), *in.U8(at + 1), *in.U8(at)};
}

}  // namespace

LoadedImage ReadBmp(std::span<const std::uint8_t> bytes) {
  const LittleEndianBytes in{bytes};
  if (bytes.size() < kFileHeaderSize) return Failure(ImageError::NotAnImage);

  // Without the "BM" file header the data are taken to be a bare DIB whose
  // rows follow its colour table.
  std::uint64_t pos = 0;
  std::uint64_t bitsOffset = 0;
  if (*in.U16(0) == kBmpType) {
    bitsOffset = *in.U32(10);
    pos = kFileHeaderSize;
  }

  const auto header = ReadInfoHeader(in, pos);
  if (!header) return Failure(ImageError::NotAnImage);
  const BmpHeader& h = *header;

  LoadedImage result;
  result.image.colours = {ColourEntry(in, h, pos, 0), ColourEntry(in, h, pos, 1)};
  pos += h.colourCount * h.colourEntrySize;
  if (bitsOffset != 0) pos = bitsOffset;

  if (h.bitCount != 1 || h.compression != 0) return Failure(ImageError::NotMonochrome);
  const bool topDown = h.height < 0;
  const std::int64_t height = topDown ? -h.height : h.height;
  if (h.width <= 0 || height == 0) return Failure(ImageError::BadSize);
  if (h.width > kMaxImageSide || height > kMaxImageSide) return Failure(ImageError::TooLarge);

  // Rows are stride x height bytes from the offset, whatever biSizeImage
  // claims. Missing bytes would read as ink, so a file that ends inside its
  // rows is refused rather than shown as a solid block.
  const std::uint64_t stride = RowStride(static_cast<std::int32_t>(h.width));
  const std::uint64_t available = pos < bytes.size() ? bytes.size() - pos : 0;
  if (available < stride * static_cast<std::uint64_t>(height)) return Failure(ImageError::Truncated);

  Bitmap& pixels = result.image.pixels;
  try {
    pixels = Bitmap::Filled(static_cast<std::int32_t>(h.width), static_cast<std::int32_t>(height));
  } catch (const std::bad_alloc&) {
    return Failure(ImageError::OutOfMemory);
  }

  for (std::int32_t r = 0; r < pixels.height; ++r) {
    const std::uint64_t rowStart = static_cast<std::uint64_t>(r) * pixels.stride;
    const std::int32_t y = topDown ? r : pixels.height - 1 - r;
    std::memcpy(pixels.Row(y), bytes.data() + pos + rowStart, pixels.stride);
  }
  return result;
}

}  // namespace trace
