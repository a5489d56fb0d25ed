// The outline operations that run on every click and paint of the editor:
// hit testing a busy glyph, moving contours through the clipboard, and
// flattening a long contour for drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "outline/Clipboard.h"
#include "outline/GlyphOutline.h"
#include "outline/HitTest.h"
#include "outline/Orientation.h"

namespace {

using namespace outline;

// A closed ring of n points around (cx, cy), nodes and control points
// alternating in runs so that lines, curves and implied midpoints all occur.
Contour Ring(int n, double cx, double cy, double radius) {
  Contour c;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const bool control = i % 4 == 1 || i % 4 == 2;
    c.points.push_back({static_cast<std::int16_t>(control ? 0 : 1),
                        static_cast<Fixed>(std::lround((cx + radius * std::cos(a)) * 65536)),
                        static_cast<Fixed>(std::lround((cy + radius * std::sin(a)) * 65536))});
  }
  ContourBounds(c);
  return c;
}

GlyphOutline Glyph(std::vector<Contour> contours) {
  ContourList list;
  for (Contour& c : contours) list.push_back(std::make_unique<Contour>(std::move(c)));
  GlyphOutline g;
  g.AttachOutline(std::move(list));
  return g;
}

// 100 rings of 50 points on a 10 x 10 grid over the em; the click lands on
// the last ring, so every bounds test runs and one outline is walked.
void BM_SelectAtGrid(benchmark::State& state) {
  std::vector<Contour> rings;
  for (int i = 0; i < 100; ++i) rings.push_back(Ring(50, 50 + 100 * (i % 10), 50 + 100 * (i / 10), 40));
  const GlyphOutline glyph = Glyph(std::move(rings));
  SelectionState sel;
  if (!SelectAt(glyph, sel, 986, 950) || sel.selected[0] != 99) state.SkipWithError("missed the ring");
  for (auto _ : state) {
    benchmark::DoNotOptimize(SelectAt(glyph, sel, 986, 950));
  }
}
BENCHMARK(BM_SelectAtGrid);

// 100 concentric rings of 50 points and a click at their centre: inside
// every contour's bounds and near none, so every outline is walked in full.
void BM_SelectAtNestedMiss(benchmark::State& state) {
  std::vector<Contour> rings;
  for (int i = 0; i < 100; ++i) rings.push_back(Ring(50, 512, 512, 30 + 4.5 * i));
  const GlyphOutline glyph = Glyph(std::move(rings));
  SelectionState sel;
  if (SelectAt(glyph, sel, 512, 512)) state.SkipWithError("hit a ring");
  for (auto _ : state) {
    benchmark::DoNotOptimize(SelectAt(glyph, sel, 512, 512));
  }
}
BENCHMARK(BM_SelectAtNestedMiss);

// Copy 64 selected contours of 100 points (63 fill the 64 KB block, the
// last is skipped) and paste the block into an empty glyph.
void BM_CopyPasteFullBlock(benchmark::State& state) {
  std::vector<Contour> rings;
  for (int i = 0; i < 64; ++i) rings.push_back(Ring(100, 512, 512, 30 + 6 * i));
  const GlyphOutline source = Glyph(std::move(rings));
  SelectionState sel;
  SelectAll(source, sel);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> block = CopySelection(source, sel);
    GlyphOutline target = Glyph({});
    SelectionState pasted;
    benchmark::DoNotOptimize(PasteContours(target, pasted, block));
    bytes += block.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_CopyPasteFullBlock);

// One 2000-point contour of mixed lines and curves, flattened for drawing
// into a reused buffer and its bounds recomputed, as after every edit.
void BM_FlattenAndBounds(benchmark::State& state) {
  Contour ring = Ring(2000, 512, 512, 480);
  ScratchPoints scratch;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FlattenContour(ring, scratch));
    ContourBounds(ring);
    benchmark::DoNotOptimize(ring.bounds);
  }
}
BENCHMARK(BM_FlattenAndBounds);

// Saving a busy glyph: 100 rings of 50 points, ten nests of ten, half of
// them drawn the wrong way round. Each run starts from the same outline.
void BM_CorrectOrientation(benchmark::State& state) {
  std::vector<Contour> rings;
  for (int nest = 0; nest < 10; ++nest) {
    for (int i = 0; i < 10; ++i) {
      Contour ring = Ring(50, 100 + 200 * (nest % 5), 300 + 400 * (nest / 5), 95 - 9 * i);
      if (i % 2 == 1) std::reverse(ring.points.begin() + 1, ring.points.end());
      rings.push_back(std::move(ring));
    }
  }
  const GlyphOutline original = Glyph(std::move(rings));
  GlyphOutline work;
  for (auto _ : state) {
    state.PauseTiming();
    original.CloneOutline(work);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CorrectOrientation(work));
  }
}
BENCHMARK(BM_CorrectOrientation);

}  // namespace
