// The exporter on a text of 128 complex characters (256 bytes): the text
// path from the Debian Ming font (a fixture font where it is missing) and
// each writer. The goal for a whole export, path and file, is 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Utf8.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/OutlineFontBuilder.h"
#include "shapeout/Export.h"
#include "shapeout/TextPath.h"
#include "shapeout/Writers.h"

namespace {

// Characters of many strokes, repeated to 256 bytes.
constexpr char kText[] = "鬱齉驫靈鑿龘體讓鷹觀";

struct Setup {
  std::optional<fixture::FontFolder> folder;
  std::optional<shapeout::FontGlyphSource> glyphs;
  std::string big5;
  shapeout::DrawingInfo info;
};

// A glyph of many curved contours for machines without the Ming font.
fixture::OutlineFontSpec BusyFont() {
  fixture::OutlineFontSpec spec;
  spec.family = "AR PL Bench Big5";
  std::vector<fixture::FontContour> contours;
  for (int k = 0; k < 12; ++k) {
    const std::int16_t x = static_cast<std::int16_t>(60 + k * 75), w = 50;
    contours.push_back({{x, 0},
                        {static_cast<std::int16_t>(x + w), 0},
                        {static_cast<std::int16_t>(x + w + 20), 400, false},
                        {static_cast<std::int16_t>(x + w), 800},
                        {x, 800},
                        {static_cast<std::int16_t>(x - 20), 400, false}});
  }
  const std::string text = kText;
  // Every character of the text gets the glyph through the Unicode cmap.
  for (std::size_t i = 0; i < text.size();) {
    const core::Utf8Char c = core::DecodeUtf8(text, i);
    spec.glyphs.push_back({static_cast<std::uint16_t>(c.codePoint), 0, contours, 1024});
    i += c.length;
  }
  return spec;
}

Setup& Shared() {
  static Setup s;
  static bool ready = [] {
    s.folder.emplace("shapeout-bench");
    std::string face = "AR PL Mingti2L Big5";
    if (auto ming = fixture::DebianMingFont()) {
      std::filesystem::create_symlink(*ming, s.folder->Fonts() + "/ming.ttf");
    } else {
      face = "AR PL Bench Big5";
      fixture::WriteBytes(s.folder->Fonts() + "/bench.ttf", fixture::BuildOutlineFont(BusyFont()));
    }
    s.folder->Use();
    s.glyphs = shapeout::OpenFace(face);
    std::string utf8;
    while (utf8.size() < 256 * 3 / 2) utf8 += kText;
    s.big5 = shapeout::ConvertText(utf8).big5.substr(0, shapeout::kMaxTextBytes);
    s.info = {s.big5.size(), 360, utf8};
    return true;
  }();
  (void)ready;
  return s;
}

void BM_TextPath(benchmark::State& state) {
  Setup& s = Shared();
  if (!s.glyphs) return state.SkipWithError("no font");
  for (auto _ : state) benchmark::DoNotOptimize(shapeout::BuildTextPath(*s.glyphs, s.big5));
}
BENCHMARK(BM_TextPath)->Unit(benchmark::kMillisecond);

void BM_Writer(benchmark::State& state) {
  Setup& s = Shared();
  if (!s.glyphs) return state.SkipWithError("no font");
  const auto path = shapeout::BuildTextPath(*s.glyphs, s.big5);
  const auto format = static_cast<shapeout::ExportFormat>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = shapeout::DrawingBytes(format, *path, s.info);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["nodes"] = static_cast<double>(path->nodes.size());
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Writer)
    ->ArgName("format")  // 0 EPS, 1 DXF, 2 CGM, 3 SVG
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

// What the user waits for: path, file bytes and the file replaced on disk.
void BM_WholeExport(benchmark::State& state) {
  Setup& s = Shared();
  if (!s.glyphs) return state.SkipWithError("no font");
  const std::string out = s.folder->Root() + "/bench.dxf";  // the largest file
  shapeout::ExportRequest request{"", s.big5, out};
  for (auto _ : state) benchmark::DoNotOptimize(shapeout::ExportText(*s.glyphs, request));
}
BENCHMARK(BM_WholeExport)->Unit(benchmark::kMillisecond);

}  // namespace
