// Writes the seed inputs of every fuzz target from files the suite itself
// writes: a created EUDC file with and without a glyph, encoded glyph data,
// one-bit BMP and PCX scans, a clipboard block, a hive, a dictionary, outline
// JSON. Usage: fuzz_seeds OUTPUT-FOLDER (one sub-folder per target).
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fontstore/EudcFontFile.h"
#include "fontstore/GlyphCodec.h"
#include "fontstore/tests/LibraryFontFixture.h"
#include "fuzz/FuzzCheck.h"
#include "outline/Clipboard.h"
#include "outline/EmGeometry.h"
#include "platform/core/InputMethods.h"
#include "platform/core/RegistryText.h"
#include "platform/core/tests/OutlineFontBuilder.h"
#include "tools/eudctool/OutlineFormats.h"
#include "trace/tests/TraceFixtures.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Set once by main before any seed is written. Each target gets a sub-folder beneath it.
std::string outputFolder;

// Creates the target's folder on demand and truncates any seed of the same name, so a rerun
// overwrites.
void Seed(const std::string& target, const std::string& name, std::string_view bytes) {
  const fs::path folder = fs::path(outputFolder) / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  Seed(target, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::unique_ptr<outline::Contour> Contour(std::vector<std::array<int, 3>> points) {
  auto contour = std::make_unique<outline::Contour>();
  for (const auto& [x, y, on] : points) {
    // The on-curve flag comes first, then the whole-number coordinates shifted left 16 bits into
    // 16.16 fixed point.
    contour->points.push_back(
        {static_cast<std::int16_t>(on), outline::Fixed(x) << 16, outline::Fixed(y) << 16});
  }
  outline::ContourBounds(*contour);
  return contour;
}

// A square with a curved hole: nodes, control points and two contours.
outline::GlyphOutline SampleGlyph() {
  outline::ContourList contours;
  contours.push_back(Contour({{100, 100, 1}, {100, 700, 1}, {700, 700, 1}, {700, 100, 1}}));
  // The one off-curve point at (400, 200) gives the glyph a curve, so seeds built from it include
  // a curved segment.
  contours.push_back(Contour({{300, 300, 1}, {400, 200, 0}, {500, 300, 1}, {500, 500, 1}, {300, 500, 1}}));
  outline::GlyphOutline glyph;
  glyph.AttachOutline(std::move(contours));
  return glyph;
}

void FontSeeds() {
  const fontstore::FontEmValues em;
  const outline::GlyphOutline glyph = SampleGlyph();
  const fontstore::EncodedGlyph encoded = fontstore::EncodeGlyph(glyph, em);
  Seed("glyph_codec", "two-contours", encoded.data);
  // The created file with no glyph and the same file holding one encoded glyph cover the empty
  // case and the filled case.
  Seed("eudc_font", "created", fontstore::EudcFontFileImage());
  const std::vector<Bytes> glyphs{encoded.data};
  Seed("eudc_font", "one-glyph", fontstore::EudcFontFileImage(glyphs));
}

void LibrarySeeds() {
  fixture::LibraryFontSpec spec = fixture::FullSetLibraryFont("AR PL Seed Big5");
  fixture::AddEudcGlyphs(spec, fixture::EudcCodes(4));
  const Bytes fullSet = fixture::BuildLibraryFont(spec);
  Seed("library_font", "full-set.ttf", fullSet);
  // The same spec, EUDC glyphs and all, is switched to short loca and a format 2 cmap. Both builds
  // then also go into one collection.
  spec.shortLoca = true;
  spec.cmapFormat = fixture::LibraryCmapFormat::Format2;
  const Bytes shortLoca = fixture::BuildLibraryFont(spec);
  Seed("library_font", "short-loca-format2.ttf", shortLoca);
  Seed("library_font", "two-faces.ttc", fixture::CollectFonts({fullSet, shortLoca}));
  // One font file name without a folder, and one with a full drive path.
  Seed("fot", "relative.fot", fixture::FotFile("ABCX.TTF"));
  Seed("fot", "absolute.fot", fixture::FotFile("C:\\Lib\\abcx.ttf"));
  Seed("glyph_rotation", "two-contours", fixture::SimpleGlyph({4, 3}, 2));
  const fontstore::EncodedGlyph encoded = fontstore::EncodeGlyph(SampleGlyph(), fontstore::FontEmValues{});
  Seed("glyph_rotation", "curves", encoded.data);
}

void TextSeeds() {
  Seed("text_input", "utf8.txt", std::string_view("\xEF\xBB\xBF中文字\tand tabs\r\nline two\n"));
  Seed("text_input", "big5.txt", std::string_view("\xA4\xA4\xA4\xE5\t\xA6r\r\n\xFA\x40"));
}

void ImageSeeds() {
  const trace::Bitmap ring = trace_fixtures::Disc(40, 32, 20, 16, 12);
  Bytes bmp{0};  // the first byte picks the reader: even for BMP, odd for PCX
  const Bytes bmpFile = trace_fixtures::EncodeBmp(ring);
  bmp.insert(bmp.end(), bmpFile.begin(), bmpFile.end());
  Seed("image_trace", "disc.bmp", bmp);
  // The leading 1 sends this file to the PCX reader.
  Bytes pcx{1};
  const Bytes pcxFile = trace_fixtures::EncodePcx(trace_fixtures::Rectangle(24, 20, 4, 4, 18, 14));
  pcx.insert(pcx.end(), pcxFile.begin(), pcxFile.end());
  Seed("image_trace", "rectangle.pcx", pcx);
}

void OutlineSeeds() {
  const outline::GlyphOutline glyph = SampleGlyph();
  outline::SelectionState selection;
  // Both contours are selected, so the clipboard block carries the whole glyph.
  selection.selected = {0, 1};
  Seed("clipboard_paste", "two-contours", outline::CopySelection(glyph, selection));
  const outline::EmGeometry em = outline::MakeEmGeometry(1024, 820, 204);
  Seed("outline_json", "two-contours.json", eudctool::OutlineToJson(0xFA40, em, glyph));
}

void PlatformSeeds() {
  core::HiveKey root;
  core::HiveKey& links = root.AddPath({"EUDC", "950"});
  // String, DWORD and binary values, plus a non-ASCII value name, give the hive text each kind of
  // value.
  links.SetValue("SystemDefaultEUDCFont",
                 core::RegistryValue::String("/home/wu/.local/share/fonts/EUDC.tte"));
  links.SetValue("新細明體", core::RegistryValue::String("/home/wu/fonts/MING.tte"));
  links.SetValue("count", core::RegistryValue::Dword(42));
  links.SetValue("blob", core::RegistryValue::Binary({0x01, 0x00, 0xFF}));
  Seed("hive_text", "links.reg", core::FormatHiveText(root, "HKEY_CURRENT_USER"));

  const auto methods = core::TableInputMethods();
  // The path lies in the scratch folder, which is removed at exit. Calling ScratchFolder also sets
  // the suite prefix before AppendDictionaryWord runs.
  const std::string path = fuzzcheck::ScratchFolder() + "/dictionary.txt";
  for (const core::InputMethod& method : methods) {
    // Removed for each method, so its seed holds only its own words.
    fs::remove(path);
    const char32_t characters[] = {0xE000, 0xE001};
    int added = 0;
    for (const char32_t character : characters) {
      // A reading of the method's own keys: its first radical, typed once and twice.
      const std::string reading =
          method.keys.empty() ? std::string() : std::string(method.keys.front().radical);
      // The reading repeats once per word already added. If E000 is added with the radical typed
      // once, E001 is tried with it typed twice, which keeps the two readings apart.
      std::string typed = reading;
      for (int i = 0; i < added; ++i) typed += reading;
      if (core::AppendDictionaryWord(path, method, typed, character) == core::RegisterResult::Added) ++added;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // When no word was written, the file is absent or empty and no seed is made.
    if (!text.empty()) Seed("dictionary", "eudc-" + std::string(method.id) + ".txt", text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 unless exactly one output folder is given.
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUTPUT-FOLDER\n");
    return 2;
  }
  outputFolder = argv[1];
  FontSeeds();
  LibrarySeeds();
  TextSeeds();
  ImageSeeds();
  OutlineSeeds();
  PlatformSeeds();
  return 0;
}
