// fontroll --list's work: enumerating the installed fonts, picking the
// library faces and classifying each one (locate its file, open it, look up
// C940 and its glyph data). The per_font counter is the wall time per listed
// face; the goal is 50 library fonts in under 100 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "fontroll/StatusList.h"
#include "fontroll/tests/FontrollFixture.h"
#include "platform/core/Fonts.h"

namespace {

void ReportPerFont(benchmark::State& state, std::size_t fonts) {
  state.counters["fonts"] = static_cast<double>(fonts);
  state.counters["per_font"] =
      benchmark::Counter(static_cast<double>(fonts),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The fonts fontconfig knows on this machine, with a registry of our own so
// that every face is located through fontconfig.
void BM_ListThisMachine(benchmark::State& state) {
  fixture::TempFolder prefix("bench-fontroll-machine");
  fixture::PrefixScope scope(prefix.Path());
  unsetenv("FONTCONFIG_FILE");
  core::ReloadFontConfiguration();
  std::size_t listed = 0;
  for (auto _ : state) {
    const std::vector<fontroll::StatusLine> lines = fontroll::BuildStatusList();
    listed = lines.size();
    benchmark::DoNotOptimize(lines.data());
  }
  if (listed == 0) state.SkipWithError("no library font is installed on this machine");
  ReportPerFont(state, listed);
}
BENCHMARK(BM_ListThisMachine)->Unit(benchmark::kMillisecond)->UseRealTime();

// A folder of library fonts built in code: a third carry the full set, a
// third only the common characters, a third another vendor's ID.
void BM_ListFixtureFolder(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  fontroll::testing::FontrollScene scene;
  for (int i = 0; i < count; ++i) {
    const std::string family = "AR PL Bench " + std::to_string(i);
    fixture::LibraryFontSpec spec =
        i % 3 == 1 ? fixture::CommonOnlyLibraryFont(family) : fixture::FullSetLibraryFont(family);
    if (i % 3 == 2) spec.vendorId = "PfEd";
    fixture::AddEudcGlyphs(spec, fixture::EudcCodes(200), static_cast<unsigned>(i + 1));
    scene.AddLibraryFont("bench" + std::to_string(i) + ".ttf", spec);
  }
  if (!scene.Use()) {
    state.SkipWithError("fontconfig does not take the folder");
    return;
  }
  std::size_t listed = 0;
  for (auto _ : state) {
    const std::vector<fontroll::StatusLine> lines = fontroll::BuildStatusList();
    listed = lines.size();
    benchmark::DoNotOptimize(lines.data());
  }
  if (listed != static_cast<std::size_t>(count)) state.SkipWithError("not every fixture font was listed");
  ReportPerFont(state, listed);
}
BENCHMARK(BM_ListFixtureFolder)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
