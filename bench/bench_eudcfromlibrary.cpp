// Building an EUDC file from a library font that carries every EUDC code,
// against what it can hardly beat: copying the library font's file and
// flushing the copy to the disk. The counter copy_ratio is the build's time
// over the copy's; the build is meant to stay within twice the copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFromLibrary.h"
#include "fontstore/tests/LibraryFontFixture.h"
#include "platform/core/File.h"
#include "platform/core/tests/FontFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
  std::string folder = fixture::MakeTempFolder("bench-eudclib");
  std::string library = folder + "/library.ttf";
  std::vector<fontstore::GlyphCopy> copies;
  std::size_t bytes = 0;

  Setup() {
    fixture::LibraryFontSpec spec = fixture::FullSetLibraryFont("AR PL Bench");
    fixture::AddEudcGlyphs(spec, fixture::AllEudcCodes(), 17);
    spec.glyphOrderSeed = 5;
    const auto font = fixture::BuildLibraryFont(spec);
    bytes = font.size();
    fixture::WriteBytes(library, font);
    fontstore::FontFile file;
    file.Open(library, core::FileAccess::Read, true);
    copies.push_back({0, 0});
    // Code order, as the extractor sweeps them.
    for (std::uint16_t code : fixture::AllEudcCodes()) {
      copies.push_back({file.CodeToGlyphId(code), fontstore::GlyphIdOfPua(fontstore::Big5ToPua(code))});
    }
  }
  ~Setup() { fixture::RemoveFolder(folder); }
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// Read the whole file, write the copy, flush it.
double CopyAndSyncSeconds(const std::string& from, const std::string& to) {
  const auto start = Clock::now();
  core::File in, out;
  in.Open(from, core::FileAccess::Read, core::FileShare::DenyWrite);
  std::vector<char> data(static_cast<std::size_t>(in.Length().value_or(0)));
  in.ReadExact(data.data(), data.size());
  out.Open(to, core::FileAccess::CreateReadWrite, core::FileShare::DenyAll);
  out.Write(data.data(), data.size());
  out.Sync();
  out.Close();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double BestCopySeconds() {
  Setup& s = TheSetup();
  double best = 1e9;
  for (int i = 0; i < 7; ++i) best = std::min(best, CopyAndSyncSeconds(s.library, s.folder + "/copy.ttf"));
  return best;
}

void BM_CopyLibraryFontAndSync(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) benchmark::DoNotOptimize(CopyAndSyncSeconds(s.library, s.folder + "/copy.ttf"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_CopyLibraryFontAndSync)->Unit(benchmark::kMillisecond);

void BM_EudcFileFromLibraryFont(benchmark::State& state) {
  Setup& s = TheSetup();
  const double copy = BestCopySeconds();
  double best = 1e9;
  for (auto _ : state) {
    const auto start = Clock::now();
    fontstore::FontFile library;
    library.Open(s.library, core::FileAccess::Read, true);
    const auto result = fontstore::WriteEudcFromLibrary(library, s.copies, s.folder + "/new.tte");
    library.Close();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    if (!result.Ok()) state.SkipWithError(result.detail.c_str());
  }
  state.counters["glyphs"] = static_cast<double>(s.copies.size());
  state.counters["copy_ratio"] = best / copy;
  std::printf(
      "EUDC file from a library font of %zu glyphs: best %.2f ms, copy+fsync %.2f ms, ratio %.2f (goal <= "
      "2)\n",
      s.copies.size(), best * 1e3, copy * 1e3, best / copy);
}
BENCHMARK(BM_EudcFileFromLibraryFont)->Unit(benchmark::kMillisecond);

}  // namespace
