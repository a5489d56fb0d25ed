/*
 * Runs the match command: it reads one EUDC glyph, either from a file given with --file or from
 * the file linked to a face, turns its outline into shape features, and ranks characters of the
 * installed reference fonts by how similar they are to it. The reference fonts are indexed through
 * ShapeIndex::Build, which reports progress through a callback and may keep the index in a cache
 * file, and Query runs only once the build has succeeded. The output is one tab-separated line per
 * candidate, or with --map-line a single map line for the best candidate.
 */
#include "tools/eudctool/MatchCommand.h"

#include <charconv>
#include <cstdio>

#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcLink.h"
#include "outline/GlyphOutline.h"
#include "shapematch/GlyphShape.h"
#include "shapematch/Ideographs.h"
#include "shapematch/ShapeIndex.h"
#include "shapematch/StandardMap.h"
#include "tools/eudctool/Arguments.h"
#include "tools/eudctool/ToolSupport.h"

namespace eudctool {

namespace {

constexpr int kDefaultTop = 10;
constexpr int kMostTop = 1000;

// Accepts only a whole decimal number from 1 to kMostTop; from_chars must consume every character,
// so "12x", " 5", "+5", "0" and "1001" all give nullopt.
std::optional<int> ParseTop(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMostTop)
    return std::nullopt;
  return value;
}

// Rounds to three decimals for the output column, for example 0.87654 gives "0.877".
std::string SimilarityText(double similarity) {
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", similarity);
  return text;
}

}  // namespace

int RunMatch(const Invocation& inv) {
  const auto parsed =
      ParseArguments(inv, {{"--file", true}, {"--face", true}, {"--top", true}, {"--map-line", false}});
  if (!parsed) return kExitBadUsage;
  const Arguments& a = *parsed;
  if (a.values.size() != 1) return inv.BadUsage("match takes one code");
  if (a.Has("--file") && a.Has("--face")) return inv.BadUsage("give at most one of --file and --face");
  int top = kDefaultTop;
  if (const auto text = a.Value("--top")) {
    const auto value = ParseTop(*text);
    if (!value) return inv.BadUsage("--top takes a number from 1 to " + std::to_string(kMostTop));
    top = *value;
  }
  // With --map-line only the first candidate is used, so the query asks for just one; a bad --top
  // is still refused above.
  if (a.Has("--map-line")) top = 1;

  const auto code = ParseCodeArgument(a.values[0]);
  if (!code || !fontstore::IsEudcCode(*code)) {
    return inv.UserError("'" + PrintableText(a.values[0]) +
                         "' is not an EUDC code: give its four hexadecimal digits");
  }
  // With --file the face stays the system default and is only passed on to Open; otherwise the
  // link of the named or default face gives the path, and an empty path means that face has no
  // link.
  std::string face = fontstore::kSystemDefaultEudcFont;
  std::string path;
  if (const auto file = a.Value("--file")) {
    path = *file;
  } else {
    if (const auto named = a.Value("--face")) face = *named;
    path = fontstore::ReadEudcLink(face);
    if (path.empty()) {
      return inv.UserError(a.Has("--face") ? PrintableText(face) + " has no EUDC link"
                                           : "no default EUDC file is linked");
    }
  }

  fontstore::EudcFontDocument doc;
  if (!doc.Open(face, path)) return inv.UserError(PrintableText(path) + ": " + StoreFailureText(doc));
  const std::string codeText = fontstore::FormatCodeHex(*code);
  outline::GlyphOutline glyph;
  if (!doc.ReadGlyph(*code, glyph)) return inv.UserError(codeText + ": " + StoreFailureText(doc));
  // A glyph with no drawn outline yields no features, so there is nothing to compare against the
  // index.
  const auto drawing = shapematch::FeaturesOfOutline(shapematch::ShapeOfGlyph(glyph));
  if (!drawing)
    return inv.UserError(codeText + " is not drawn in " + PrintableText(path) + ": nothing to match");

  shapematch::BuildOptions options;
  options.fonts = shapematch::FindReferenceFonts();
  if (options.fonts.empty()) {
    return inv.UserError("no reference fonts are installed: " + shapematch::ReferencePackagesText());
  }
  options.cachePath = shapematch::DefaultIndexPath();
  int shown = -1;
  // A line is printed only when the percentage enters a different ten than the last one seen: 37
  // after 31 prints nothing, 40 after 37 prints; returning true lets the build go on.
  options.progress = [&](double share) {
    // A line every tenth, so a log stays short.
    const int percent = static_cast<int>(share * 100);
    if (percent / 10 != shown / 10) inv.err << "indexing reference fonts: " << percent << "%\n" << std::flush;
    shown = percent;
    return true;
  };
  shapematch::ShapeIndex index;
  shapematch::BuildReport report;
  // On failure, every font the report lists as unreadable is named in the error; on success, fonts
  // left out and a cache that could not be written are only warnings.
  if (shapematch::ShapeIndex::Build(options, index, report) != shapematch::BuildStatus::Ok) {
    std::string names;
    for (const auto& font : report.unreadableFonts)
      names += (names.empty() ? "" : ", ") + PrintableText(font);
    return inv.UserError("no reference font could be read (" + names +
                         "): " + shapematch::ReferencePackagesText());
  }
  for (const auto& font : report.unreadableFonts) {
    inv.err << kProgramName << ": left out " << PrintableText(font) << ": not a font it can read\n";
  }
  if (!report.cacheError.empty()) {
    inv.err << kProgramName << ": the index is not kept for next time: " << PrintableText(report.cacheError)
            << '\n';
  }

  // Candidates are printed in the order Query returns them, and with --map-line an empty result is
  // an error rather than an empty output.
  const auto candidates = index.Query(*drawing, top);
  if (a.Has("--map-line")) {
    if (candidates.empty()) return inv.UserError(codeText + ": no standard character found");
    // The map line pairs the value Big5ToPua gives for the EUDC code with the best candidate's
    // code point.
    inv.out << shapematch::MapLine(fontstore::Big5ToPua(*code), candidates[0].codePoint) << '\n';
    return kExitSuccess;
  }
  for (const auto& candidate : candidates) {
    inv.out << shapematch::FormatCodePoint(candidate.codePoint) << '\t'
            << SimilarityText(candidate.similarity) << '\t' << candidate.family << '\n';
  }
  return kExitSuccess;
}

}  // namespace eudctool
