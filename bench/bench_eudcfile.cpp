// The EUDC font document on a full file (all 6217 EUDC glyphs hold data,
// about 3 MB): opening it, reading a glyph, saving a 40-point glyph at the
// first and at the last glyph id, and, for comparison, writing the whole
// file once, which is what an editor that regenerates its font on every
// save pays. The ratio of the two is printed after the run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/GlyphCodec.h"
#include "fontstore/Sfnt.h"

namespace {

namespace fs = std::filesystem;
using fontstore::EudcFontDocument;

const fontstore::FontEmValues kEm{1024, 0, -203, 1023, 820};

// A clockwise polygon of nodes and control points around (cx, cy).
std::unique_ptr<outline::Contour> Ring(int cx, int cy, int r, int points, int seed) {
  auto c = std::make_unique<outline::Contour>();
  for (int i = 0; i < points; ++i) {
    const double a = -2.0 * 3.14159265358979 * i / points;
    const double wobble = 1.0 + 0.08 * std::sin(seed + 3.0 * i);
    c->points.push_back({static_cast<std::int16_t>(i % 3 == 1 ? 0 : 1),
                         outline::ToFixed(static_cast<int>(cx + r * wobble * std::cos(a))),
                         outline::ToFixed(static_cast<int>(cy + r * wobble * std::sin(a)))});
  }
  outline::ContourBounds(*c);
  return c;
}

outline::GlyphOutline Glyph(std::vector<std::unique_ptr<outline::Contour>> contours) {
  outline::ContourList list;
  for (auto& c : contours) list.push_back(std::move(c));
  outline::GlyphOutline g;
  g.AttachOutline(std::move(list));
  return g;
}

// About 480 bytes of glyph data: three rings of 50 points.
outline::GlyphOutline FillerGlyph(int seed) {
  std::vector<std::unique_ptr<outline::Contour>> c;
  c.push_back(Ring(260, 300, 200, 50, seed));
  c.push_back(Ring(760, 300, 200, 50, seed + 1));
  c.push_back(Ring(510, 620, 150, 50, seed + 2));
  return Glyph(std::move(c));
}

// The glyph saved by the benchmarks: 40 points in two contours, in two sizes
// so that every save moves the glyph data behind it.
outline::GlyphOutline FortyPoints(bool large) {
  std::vector<std::unique_ptr<outline::Contour>> c;
  c.push_back(Ring(512, 300, large ? 400 : 60, 20, 1));
  c.push_back(Ring(512, 300, large ? 100 : 20, 20, 2));
  return Glyph(std::move(c));
}

struct Fixture {
  Fixture() {
    char tmpl[] = "/tmp/bench_eudcfile.XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("EUDC_SUITE_PREFIX", (dir + "/prefix").c_str(), 1);
    for (int i = 0; i < fontstore::kEudcCodeCount; ++i) {
      glyphs.push_back(fontstore::EncodeGlyph(FillerGlyph(i), kEm).data);
    }
    image = fontstore::EudcFontFileImage(glyphs);
    path = dir + "/full.tte";
    Reset();
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Reset() const {
    core::File file;
    file.Open(path, core::FileAccess::CreateReadWrite, core::FileShare::DenyAll);
    fontstore::WriteBlock(file, 0, image);
  }

  std::string dir;
  std::string path;
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::vector<std::uint8_t> image;
};

const Fixture& Full() {
  static const Fixture fixture;
  return fixture;
}

void BM_Open(benchmark::State& state) {
  const Fixture& f = Full();
  for (auto _ : state) {
    EudcFontDocument doc;
    if (!doc.Open(fontstore::kSystemDefaultEudcFont, f.path)) state.SkipWithError("cannot open");
    benchmark::DoNotOptimize(doc.NumGlyphs());
  }
  state.counters["fileBytes"] = static_cast<double>(f.image.size());
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

void BM_ReadGlyph(benchmark::State& state) {
  const Fixture& f = Full();
  EudcFontDocument doc;
  if (!doc.Open(fontstore::kSystemDefaultEudcFont, f.path)) state.SkipWithError("cannot open");
  for (auto _ : state) {
    outline::GlyphOutline glyph;
    if (!doc.ReadGlyph(0x8E40, glyph)) state.SkipWithError("cannot read");
    benchmark::DoNotOptimize(glyph.ContourCount());
  }
}
BENCHMARK(BM_ReadGlyph)->Unit(benchmark::kMicrosecond);

void WriteGlyphAt(benchmark::State& state, fontstore::Code code) {
  const Fixture& f = Full();
  f.Reset();
  EudcFontDocument doc;
  if (!doc.Open(fontstore::kSystemDefaultEudcFont, f.path)) state.SkipWithError("cannot open");
  bool large = false;
  for (auto _ : state) {
    auto glyph = FortyPoints(large = !large);
    if (!doc.WriteGlyph(code, glyph)) state.SkipWithError("cannot write");
  }
  state.counters["fileBytes"] = static_cast<double>(fs::file_size(f.path));
}
void BM_WriteGlyphFirst(benchmark::State& state) { WriteGlyphAt(state, 0xFA40); }
void BM_WriteGlyphLast(benchmark::State& state) { WriteGlyphAt(state, 0xC8FE); }
BENCHMARK(BM_WriteGlyphFirst)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteGlyphLast)->Unit(benchmark::kMillisecond)->UseRealTime();

// Lays out the whole font from every glyph's data and writes it to disk,
// flushed like a save.
void BM_WriteWholeFile(benchmark::State& state) {
  const Fixture& f = Full();
  const std::string path = f.dir + "/regenerated.tte";
  for (auto _ : state) {
    const auto image = fontstore::EudcFontFileImage(f.glyphs);
    core::File file;
    if (!file.Open(path, core::FileAccess::CreateReadWrite, core::FileShare::DenyAll) ||
        !fontstore::WriteBlock(file, 0, image) || !file.Sync()) {
      state.SkipWithError("cannot write");
    }
  }
}
BENCHMARK(BM_WriteWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_WriteWholeFile/real_time", "BM_WriteGlyphFirst/real_time"},
                               {"BM_WriteWholeFile/real_time", "BM_WriteGlyphLast/real_time"}});
}
