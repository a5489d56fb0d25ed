// Reference glyphs: finding the font, loading a complex character's outline
// and turning it into editor contours.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "charsmith/refer/ReferenceOutline.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/OutlineFontBuilder.h"

namespace {

constexpr std::uint16_t kComplexCode = 0xF9D5;  // 龘 in Big5
constexpr char32_t kComplexCharacter = 0x9F98;

// Twenty rings of 24-point circles: about as busy as 龘 in a Ming font.
std::vector<fixture::FontContour> Rings(bool cubic) {
  std::vector<fixture::FontContour> contours;
  for (int ring = 0; ring < 20; ++ring) {
    const double cx = 120 + (ring % 5) * 190, cy = 100 + (ring / 5) * 190, r = 80;
    fixture::FontContour contour;
    for (int k = 0; k < 24; ++k) {
      const double a = 2 * std::numbers::pi * k / 24;
      // Nodes at every third point; the two points between are control points.
      contour.push_back({static_cast<std::int16_t>(std::lround(cx + r * std::cos(a))),
                         static_cast<std::int16_t>(std::lround(cy + r * std::sin(a))),
                         cubic ? k % 3 == 0 : k % 2 == 0});
    }
    contours.push_back(contour);
  }
  return contours;
}

// Fonts in a folder of their own, seen through a fontconfig setup of their own.
struct BenchFonts {
  fixture::FontFolder folder{"bench-refer"};
  bool realFont = false;

  BenchFonts() {
    const std::string& fonts = folder.Fonts();
    if (const auto path = fixture::DebianMingFont()) {
      std::error_code error;
      std::filesystem::create_symlink(*path, fonts + "/bsmi00lp.ttf", error);
      realFont = !error;
    }
    fixture::OutlineFontSpec quadratic;
    quadratic.family = "Bench Quadratic";
    quadratic.glyphs = {{static_cast<std::uint16_t>(kComplexCharacter), 0, Rings(false)}};
    fixture::WriteBytes(fonts + "/quadratic.ttf", fixture::BuildOutlineFont(quadratic));
    fixture::OutlineFontSpec cubic = quadratic;
    cubic.family = "Bench Cubic";
    cubic.cff = true;
    cubic.unitsPerEm = 1000;
    cubic.glyphs = {{static_cast<std::uint16_t>(kComplexCharacter), 0, Rings(true)}};
    fixture::WriteBytes(fonts + "/cubic.otf", fixture::BuildOutlineFont(cubic));
    folder.Use();
  }
};

BenchFonts& Fonts() {
  static BenchFonts fonts;
  return fonts;
}

const outline::EmGeometry kEm = outline::MakeEmGeometry(2048, 1802, 246);

// The whole command: find the face, open it at the working em, outline the
// character and build the contours.
void BM_LoadReferenceOutline(benchmark::State& state, const char* face, bool needsRealFont) {
  if (needsRealFont && !Fonts().realFont) {
    state.SkipWithError("AR PL Mingti2L Big5 (fonts-arphic-bsmi00lp) is not installed");
    return;
  }
  Fonts();
  std::size_t points = 0;
  for (auto _ : state) {
    outline::GlyphOutline glyph;
    if (!charsmith::LoadReferenceOutline(glyph, kComplexCode, {face}, kEm)) {
      state.SkipWithError("the font cannot be loaded");
      return;
    }
    points = 0;
    for (std::size_t i = 0; i < glyph.ContourCount(); ++i) points += glyph.ContourAt(i)->PointCount();
    benchmark::DoNotOptimize(glyph);
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK_CAPTURE(BM_LoadReferenceOutline, ming_real, "AR PL Mingti2L Big5", true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadReferenceOutline, quadratic_fixture, "Bench Quadratic", false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadReferenceOutline, cubic_fixture, "Bench Cubic", false)
    ->Unit(benchmark::kMicrosecond);

// The outline alone, from a face already open.
void BM_GlyphOutline(benchmark::State& state, const char* face, bool needsRealFont) {
  if (needsRealFont && !Fonts().realFont) {
    state.SkipWithError("AR PL Mingti2L Big5 (fonts-arphic-bsmi00lp) is not installed");
    return;
  }
  Fonts();
  auto opened = core::OutlineFace::Find({face}, kEm.workingEm);
  if (!opened) {
    state.SkipWithError("the font cannot be opened");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(opened->GlyphOutline(kComplexCode));
}
BENCHMARK_CAPTURE(BM_GlyphOutline, ming_real, "AR PL Mingti2L Big5", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GlyphOutline, cubic_fixture, "Bench Cubic", false)->Unit(benchmark::kMicrosecond);

// Records to contours, bounds included.
void BM_ContoursFromNativeOutline(benchmark::State& state) {
  Fonts();
  const char* face = Fonts().realFont ? "AR PL Mingti2L Big5" : "Bench Quadratic";
  auto glyph = core::LoadNativeGlyph({face}, kComplexCode, kEm.workingEm);
  if (!glyph) {
    state.SkipWithError("the font cannot be loaded");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(charsmith::ContoursFromNativeOutline(glyph->polygons, 2));
}
BENCHMARK(BM_ContoursFromNativeOutline)->Unit(benchmark::kMicrosecond);

}  // namespace
