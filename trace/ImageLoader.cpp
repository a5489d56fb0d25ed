/*
 * Loads an image by choosing the BMP or PCX reader from the file extension, reading the whole file
 * into memory, decoding it and then normalising the bits so that 0 is ink. LoadImageFile fails in
 * this order: unknown extension, a file that cannot be opened or whose length is unknown, a file
 * over the size limit, no memory for the buffer, and a failed read.
 */
#include "trace/ImageLoader.h"

#include <cctype>
#include <new>
#include <vector>

#include "platform/core/File.h"

namespace trace {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

LoadedImage Failure(ImageError error) {
  LoadedImage result;
  result.error = error;
  return result;
}

}  // namespace

std::optional<ImageFormat> FormatFromExtension(std::string_view extension) {
  // Only one leading dot is stripped, so ".bmp" and "bmp" match but "..bmp" does not.
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  if (EqualsNoCase(extension, "BMP")) return ImageFormat::Bmp;
  if (EqualsNoCase(extension, "PCX")) return ImageFormat::Pcx;
  return std::nullopt;
}

void NormaliseColours(MonoImage& image) {
  // When colour 0 is not pure black (white listed first, say), bit 0 is paper. Inverting every
  // byte, padding included, turns it into ink, and the palette becomes black, white. A file whose
  // colour 0 is already black keeps its own second colour.
  if (image.colours[0] != kBlack) {
    for (std::uint8_t& byte : image.pixels.bits) byte = static_cast<std::uint8_t>(~byte);
    image.colours = {kBlack, kWhite};
  }
  image.colours[0] = kInkShown;
}

LoadedImage LoadImage(std::span<const std::uint8_t> bytes, ImageFormat format) {
  LoadedImage result = format == ImageFormat::Bmp ? ReadBmp(bytes) : ReadPcx(bytes);
  if (result.Ok()) NormaliseColours(result.image);
  return result;
}

LoadedImage LoadImageFile(const std::string& path, std::string_view extension) {
  const auto format = FormatFromExtension(extension);
  if (!format) return Failure(ImageError::UnknownType);

  core::File file;
  if (!file.Open(path, core::FileAccess::Read, core::FileShare::DenyNone))
    return Failure(ImageError::CannotOpen);
  const auto length = file.Length();
  if (!length) return Failure(ImageError::CannotOpen);
  if (*length > kMaxImageFileBytes) return Failure(ImageError::TooLarge);

  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(*length));
  } catch (const std::bad_alloc&) {
    return Failure(ImageError::OutOfMemory);
  }
  // A file that shrinks while it is read is taken as far as it goes.
  const auto got = file.Read(bytes.data(), bytes.size());
  if (!got) return Failure(ImageError::CannotOpen);
  // The buffer is cut to the bytes actually read, so the decoder never sees the zero-filled tail
  // of a file that shrank.
  bytes.resize(*got);
  file.Close();
  return LoadImage(bytes, *format);
}

}  // namespace trace
