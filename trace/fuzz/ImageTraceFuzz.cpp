// A scan from anywhere: a loaded image's size and rows agree, and both traces
// and the clipboard outline of the result run on whatever loads.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "outline/EmGeometry.h"
#include "trace/ClipboardOutline.h"
#include "trace/ImageLoader.h"
#include "trace/Trace.h"

namespace {

// Tracing is linear in the image's area; larger images only slow the search
// down without reaching other code.
constexpr std::int64_t kMaxTracedArea = 512 * 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the reader, as the file's extension would.
  const trace::ImageFormat format = (data[0] & 1) ? trace::ImageFormat::Pcx : trace::ImageFormat::Bmp;
  const trace::LoadedImage loaded = trace::LoadImage(std::span(data + 1, size - 1), format);
  if (!loaded.Ok()) return 0;
  const trace::Bitmap& pixels = loaded.image.pixels;
  fuzzcheck::Require(pixels.width > 0 && pixels.height > 0, "a loaded image has pixels");
  fuzzcheck::Require(pixels.stride * 8 >= static_cast<std::size_t>(pixels.width), "rows hold the width");
  fuzzcheck::Require(pixels.bits.size() == pixels.stride * static_cast<std::size_t>(pixels.height),
                     "the bits are stride x height bytes");
  if (static_cast<std::int64_t>(pixels.width) * pixels.height > kMaxTracedArea) return 0;

  const outline::EmGeometry em = outline::MakeEmGeometry(1024, 820, 204);
  for (const bool exact : {false, true}) {
    const auto path = trace::TraceBitmapAs(pixels, exact);
    if (!path || path->IsEmpty()) continue;
    (void)trace::BuildClipboardOutline(*path, em);
  }
  return 0;
}
