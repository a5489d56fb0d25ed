// The standard character a drawing already is: how often the true character
// comes first, and among the first five, when the drawing is a glyph of one
// reference face and the index holds only the others (so its style differs
// from every reference); and how long one query over the full index takes.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shapematch/Ideographs.h"
#include "shapematch/ReferenceFonts.h"
#include "shapematch/ShapeIndex.h"

namespace {

using namespace shapematch;

constexpr std::size_t kSampleSize = 1000;
constexpr char32_t kFirstExtension = 0x20000;  // Ext B and later

ReferenceFont FontOf(std::string_view family) {
  for (const auto& f : ReferenceFamilies()) {
    if (f.family == family) return {std::string(f.debianPath), 0};
  }
  return {};
}

bool Exists(const ReferenceFont& font) {
  struct stat st {};
  return stat(font.path.c_str(), &st) == 0;
}

// Indexes are kept beside the benchmark, one per set of fonts, so a second
// run starts at once.
bool BuildIndex(const std::vector<std::string_view>& families, ShapeIndex& index, std::string& error) {
  BuildOptions options;
  std::string name;
  for (auto family : families) {
    for (char c : family) name += c == ' ' ? '_' : c;
    name += '+';
    const ReferenceFont font = FontOf(family);
    if (!Exists(font)) {
      error = std::string(family) + " is not installed (" + ReferencePackagesText() + ")";
      return false;
    }
    options.fonts.push_back(font);
  }
  name.pop_back();
  options.cachePath = std::string(BENCH_CACHE_DIR) + "/match-" + name + ".bin";
  int lastShown = -1;
  options.progress = [&](double share) {
    const int percent = static_cast<int>(share * 100);
    if (percent / 10 != lastShown / 10) std::fprintf(stderr, "indexing %s: %d%%\n", name.c_str(), percent);
    lastShown = percent;
    return true;
  };
  BuildReport report;
  if (ShapeIndex::Build(options, index, report) != BuildStatus::Ok) {
    error = "the index could not be built";
    return false;
  }
  return true;
}

struct Accuracy {
  std::size_t tried = 0;
  std::size_t first = 0;
  std::size_t firstFive = 0;
};

// Drawings of Ext B and later characters that the drawing face and the index
// both have, spread evenly over all such characters.
Accuracy Measure(const ReferenceFont& drawingFont, const ShapeIndex& index) {
  std::vector<char32_t> shared;
  for (char32_t c : index.CodePoints()) {
    if (c >= kFirstExtension) shared.push_back(c);
  }
  Accuracy accuracy;
  const std::size_t step = std::max<std::size_t>(1, shared.size() / (kSampleSize * 3 / 2));
  for (std::size_t i = 0; i < shared.size() && accuracy.tried < kSampleSize; i += step) {
    const ShapeOutline drawing = GlyphOutlineOf(drawingFont, shared[i]);
    const auto features = FeaturesOfOutline(drawing);
    if (!features) continue;
    const auto found = index.Query(*features, 5);
    ++accuracy.tried;
    for (std::size_t rank = 0; rank < found.size(); ++rank) {
      if (found[rank].codePoint != shared[i]) continue;
      if (rank == 0) ++accuracy.first;
      ++accuracy.firstFive;
    }
  }
  return accuracy;
}

void AccuracyCase(benchmark::State& state, std::string_view drawingFamily,
                  std::vector<std::string_view> indexFamilies, const std::string& name) {
  ShapeIndex index;
  std::string error;
  if (!BuildIndex(indexFamilies, index, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const ReferenceFont drawingFont = FontOf(drawingFamily);
  Accuracy accuracy;
  for (auto _ : state) accuracy = Measure(drawingFont, index);
  const double tried = static_cast<double>(std::max<std::size_t>(1, accuracy.tried));
  state.counters["drawings"] = static_cast<double>(accuracy.tried);
  state.counters["candidates"] = static_cast<double>(index.CodePointCount());
  state.counters["top1_pct"] = 100.0 * accuracy.first / tried;
  state.counters["top5_pct"] = 100.0 * accuracy.firstFive / tried;
  std::printf(
      "%s: %zu drawings of %.*s against %zu candidates: first %.1f %%, among the first five %.1f %%\n",
      name.c_str(), accuracy.tried, static_cast<int>(drawingFamily.size()), drawingFamily.data(),
      index.CodePointCount(), 100.0 * accuracy.first / tried, 100.0 * accuracy.firstFive / tried);
  std::fflush(stdout);
}

// Same style: Hanazono Mincho drawings against the CNS 11643 Sung, the Kai
// and BabelStone Han (Ming) faces.
void BM_MatchSameStyle(benchmark::State& state) {
  AccuracyCase(state, "HanaMinB", {"TW-Sung", "TW-Sung-Ext-B", "TW-Kai", "TW-Kai-Ext-B", "BabelStone Han"},
               "same-style");
}
BENCHMARK(BM_MatchSameStyle)->Iterations(1)->Unit(benchmark::kSecond);

// Same style, against Sung alone.
void BM_MatchMingAgainstSung(benchmark::State& state) {
  AccuracyCase(state, "HanaMinB", {"TW-Sung", "TW-Sung-Ext-B"}, "ming-against-sung");
}
BENCHMARK(BM_MatchMingAgainstSung)->Iterations(1)->Unit(benchmark::kSecond);

// Cross style: CNS 11643 Kai drawings against the Sung faces alone.
void BM_MatchKaiAgainstSung(benchmark::State& state) {
  AccuracyCase(state, "TW-Kai-Ext-B", {"TW-Sung", "TW-Sung-Ext-B"}, "kai-against-sung");
}
BENCHMARK(BM_MatchKaiAgainstSung)->Iterations(1)->Unit(benchmark::kSecond);

// One query over the full index of every reference font.
void BM_QueryFullIndex(benchmark::State& state) {
  std::vector<std::string_view> all;
  for (const auto& f : ReferenceFamilies()) all.push_back(f.family);
  ShapeIndex index;
  std::string error;
  if (!BuildIndex(all, index, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const auto drawing = FeaturesOfOutline(GlyphOutlineOf(FontOf("TW-Kai-Ext-B"), 0x2A6D6));
  if (!drawing) {
    state.SkipWithError("no drawing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(index.Query(*drawing, 10));
  state.counters["glyphs"] = static_cast<double>(index.GlyphCount());
  state.counters["candidates"] = static_cast<double>(index.CodePointCount());
}
BENCHMARK(BM_QueryFullIndex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
