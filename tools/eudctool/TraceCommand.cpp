#include "tools/eudctool/TraceCommand.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcLink.h"
#include "fontstore/GlyphCodec.h"
#include "tools/eudctool/Arguments.h"
#include "tools/eudctool/FontconfigCommand.h"
#include "tools/eudctool/ToolSupport.h"
#include "trace/ClipboardOutline.h"
#include "trace/ImageLoader.h"
#include "trace/PathSvg.h"
#include "trace/Trace.h"

namespace eudctool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOutOfMemory = "記憶體不足無法完成這項功能。";

struct TraceArguments {
  std::string image;
  std::optional<std::string> svg;   // "-" is standard output
  std::optional<std::string> into;  // the EUDC file
  std::optional<std::string> code;
  bool exact = false;  // along the pixel sides, as the image window's exact mode
};

// Reads the arguments; a message when they do not make a trace command.
std::optional<std::string> ParseTraceArguments(std::span<const std::string> args, TraceArguments& a) {
  std::string error;
  const auto parsed =
      ParseArguments(args, {{"--exact"}, {"--svg", true}, {"--into", true}, {"--code", true}}, error);
  if (!parsed) return error;
  if (parsed->values.empty()) return "trace needs an image";
  if (parsed->values.size() > 1) return "trace takes one image";
  a.image = parsed->values[0];
  a.exact = parsed->Has("--exact");
  a.svg = parsed->Value("--svg");
  a.into = parsed->Value("--into");
  a.code = parsed->Value("--code");
  if (a.into.has_value() != a.code.has_value()) return "--into and --code go together";
  if (a.into && *a.into == "-") return "--into needs an EUDC file, not standard output";
  return std::nullopt;
}

// What went wrong with an image, for the person who gave it.
std::string ImageFailureText(trace::ImageError error) {
  std::string text(trace::ImageErrorText(error));
  switch (error) {
    case trace::ImageError::UnknownType: return text + " (the name must end in .bmp or .pcx)";
    case trace::ImageError::NotMonochrome: return text + " (only one-bit images are traced)";
    default: return text;
  }
}

// Writes text to path through a file beside it that replaces path only once
// it is complete; false with *error set when it cannot.
bool WriteBeside(const std::string& path, const std::string& text, std::string& part, std::string* error) {
  part = path + ".eudctool-part";
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    std::error_code ignored;
    fs::remove(part, ignored);
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

int RunTrace(const Invocation& inv) {
  TraceArguments a;
  if (auto problem = ParseTraceArguments(inv.args, a)) return inv.BadUsage(*problem);
  std::optional<fontstore::Code> code;
  if (a.code) {
    code = ParseCodeArgument(*a.code);
    if (!code) return inv.UserError("'" + *a.code + "' is not a code: give exactly four hexadecimal digits");
  }

  const std::string extension = fs::path(a.image).extension().string();
  trace::LoadedImage loaded = trace::LoadImageFile(a.image, extension);
  if (!loaded.Ok()) return inv.UserError(a.image + ": " + ImageFailureText(loaded.error));
  const trace::MonoImage& image = loaded.image;

  // Every input is checked before anything is written.
  fontstore::EudcFontDocument doc;
  if (a.into && !doc.Open(fontstore::kSystemDefaultEudcFont, *a.into))
    return inv.UserError(*a.into + ": " + StoreFailureText(doc));

  const std::optional<trace::TracedPath> path = trace::TraceBitmapAs(image.pixels, a.exact);
  if (!path) return inv.UserError(a.image + ": " + std::string(kOutOfMemory));
  if (path->IsEmpty())
    return inv.UserError(
        a.image +
        (a.exact ? ": nothing to trace (no ink shape of more than 2 pixels); nothing written"
                 : ": nothing to trace (no ink shape with more than 10 boundary pixels); nothing written"));

  std::string svg;
  if (a.svg) {
    svg = trace::TracedPathSvg(*path, image.Width(), image.Height());
    if (svg.empty()) return inv.UserError(*a.svg + ": " + std::string(kOutOfMemory));
  }
  outline::GlyphOutline glyph;
  if (a.into) {
    std::optional<outline::ContourList> contours = trace::TracedContours(*path, doc.Geometry());
    if (!contours) return inv.UserError(a.image + ": " + std::string(kOutOfMemory));
    glyph.AttachOutline(std::move(*contours));
  }

  // The SVG goes beside its place first, so that a glyph that cannot be
  // saved leaves the old SVG, and one that could leaves no half-written SVG.
  std::string part;
  std::string error;
  const bool svgToFile = a.svg && *a.svg != "-";
  if (svgToFile && !WriteBeside(*a.svg, svg, part, &error)) return inv.UserError(error);
  auto dropPart = [&] {
    std::error_code ignored;
    if (!part.empty()) fs::remove(part, ignored);
  };

  // With the SVG on standard output, nothing else goes there.
  std::string report = a.image + ": " + std::to_string(image.Width()) + " x " +
                       std::to_string(image.Height()) + " pixels, " + std::to_string(path->subpathCount) +
                       " contours, " + std::to_string(path->nodes.size()) + " nodes\n";
  if (a.into) {
    if (!doc.WriteGlyph(*code, glyph)) {
      dropPart();
      return inv.UserError(fontstore::FormatCodeHex(*code) + ": " + StoreFailureText(doc));
    }
    const fontstore::EncodedGlyph written = fontstore::EncodeGlyph(glyph, doc.EmValues());
    report += fontstore::FormatCodeHex(*code) + ": saved " + std::to_string(written.contours) +
              " contours, " + std::to_string(written.points) + " points, " +
              std::to_string(written.data.size()) + " bytes in " + *a.into + "\n";
    MirrorLinksAfterChange(inv);
  }
  if (svgToFile) {
    std::error_code failed;
    fs::rename(part, *a.svg, failed);
    if (failed) {
      dropPart();
      return inv.UserError("cannot write " + *a.svg + ": " + failed.message());
    }
    report += *a.svg + ": written\n";
  }
  inv.out << (a.svg && !svgToFile ? svg : report);
  return kExitSuccess;
}

}  // namespace eudctool
