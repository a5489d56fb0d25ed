// Reading one-bit BMP and PCX images into a MonoImage whose bit value 0 is
// ink. Every field is checked against the data before it is used: a damaged
// file gives an ImageError, never a read outside the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "trace/ImageError.h"
#include "trace/MonoImage.h"

namespace trace {

enum class ImageFormat { Bmp, Pcx };

// Files larger than this are refused before they are read (TooLarge): no
// one-bit image of at most kMaxImageSide pixels a side needs as much.
inline constexpr std::uint64_t kMaxImageFileBytes = 256u << 20;

// The format an extension names ("bmp", ".PCX", ...), case-insensitively.
std::optional<ImageFormat> FormatFromExtension(std::string_view extension);

// Decodes a one-bit BMP (file header optional, 40- or 12-byte info header,
// rows bottom-up or top-down), keeping the file's own two colours.
LoadedImage ReadBmp(std::span<const std::uint8_t> bytes);

// Decodes a one-bit, one-plane PCX; colours are black (0) and white (1).
LoadedImage ReadPcx(std::span<const std::uint8_t> bytes);

// Makes bit value 0 ink: inverts the pixels unless colour 0 is pure black,
// then shows colour 0 as light grey.
void NormaliseColours(MonoImage& image);

// Reads and normalises an image held in memory.
LoadedImage LoadImage(std::span<const std::uint8_t> bytes, ImageFormat format);

// Reads and normalises the image file at path, whose format the extension
// names (UnknownType for any other extension).
LoadedImage LoadImageFile(const std::string& path, std::string_view extension);

}  // namespace trace
