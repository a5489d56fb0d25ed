// glyphsplit's extraction of one library font against what it cannot beat:
// copying the font file and flushing the copy to the disk. The generated
// font carries all 6217 EUDC glyphs; the real AR PL Mingti2L Big5 of Debian
// (366 EUDC glyphs) runs too when it is installed. Each extraction is the
// whole of ExtractLibraryFont: locating the file, the code sweep, the new
// file written beside and renamed into place, the link. The ratios are
// printed after the run (goal for the generated font: at most 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "fontstore/EudcLink.h"
#include "fontstore/tests/LibraryFontFixture.h"
#include "glyphsplit/BatchMode.h"
#include "glyphsplit/Extraction.h"
#include "platform/core/EudcSuspension.h"
#include "platform/core/File.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kGeneratedFace[] = "AR PL Bench Big5";
constexpr char kRealFace[] = "AR PL Mingti2L Big5";
constexpr char kRealFont[] = "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf";

// Answers "keep the old file?" with No: each run replaces the last one's file.
class ReplacingObserver : public glyphsplit::ExtractionObserver {
 public:
  glyphsplit::LinkAnswer AskExistingLink(const std::string&, const std::string&) override {
    return glyphsplit::LinkAnswer::Replace;
  }
};

// A suite prefix of the benchmark's own with the generated font installed.
struct BenchSetup {
  fixture::TempFolder folder{"bench-glyphsplit"};
  fixture::PrefixScope prefix{folder.File("prefix")};
  std::string generatedFont = folder.File("bench.ttf");
  std::string output = folder.File("out");
  bool ready = false;

  BenchSetup() {
    fixture::LibraryFontSpec spec = fixture::FullSetLibraryFont(kGeneratedFace);
    spec.families = {{0x0409, kGeneratedFace}};
    fixture::AddEudcGlyphs(spec, fixture::AllEudcCodes(), 11);
    fs::create_directories(output);
    fontstore::EnsureEudcKey();
    ready = fixture::WriteBytes(generatedFont, fixture::BuildLibraryFont(spec)) &&
            fixture::RegisterInstalledFont(kGeneratedFace, generatedFont);
    if (fs::exists(kRealFont)) fixture::RegisterInstalledFont(kRealFace, kRealFont);
  }
};

BenchSetup& Setup() {
  static BenchSetup setup;
  return setup;
}

// Reads the file and writes a copy of it, pushed to the disk.
bool CopyFile(const std::string& from, const std::string& to) {
  core::File in, out;
  if (!in.Open(from, core::FileAccess::Read, core::FileShare::DenyWrite)) return false;
  if (!out.Open(to, core::FileAccess::CreateReadWrite, core::FileShare::DenyAll)) return false;
  std::vector<char> buffer(1 << 16);
  while (true) {
    const auto got = in.Read(buffer.data(), buffer.size());
    if (!got) return false;
    if (*got == 0) break;
    if (!out.Write(buffer.data(), *got)) return false;
  }
  return out.Sync();
}

void Copy(benchmark::State& state, const std::string& font) {
  BenchSetup& setup = Setup();
  if (!setup.ready || !fs::exists(font)) return state.SkipWithError("font not available");
  const std::string to = setup.output + "/copy.ttf";
  for (auto _ : state) {
    if (!CopyFile(font, to)) return state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(font)));
}

void Extract(benchmark::State& state, const std::string& face, const std::string& font) {
  BenchSetup& setup = Setup();
  if (!setup.ready || !fs::exists(font)) return state.SkipWithError("font not available");
  core::EudcSuspension suspension;
  if (!suspension.Held()) return state.SkipWithError("another program holds the EUDC suspension");
  ReplacingObserver observer;
  std::size_t glyphs = 0;
  for (auto _ : state) {
    const glyphsplit::ExtractionReport report = glyphsplit::ExtractLibraryFont(observer, face, setup.output);
    if (report.outcome != glyphsplit::ExtractOutcome::Extracted)
      return state.SkipWithError(glyphsplit::OutcomeText(report).c_str());
    glyphs = report.glyphsCopied;
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
}

// The new file alone: open the library font, sweep its codes, write the
// file beside its target and rename it into place; no registry.
void BuildFile(benchmark::State& state, const std::string& font) {
  BenchSetup& setup = Setup();
  if (!setup.ready || !fs::exists(font)) return state.SkipWithError("font not available");
  const std::string to = setup.output + "/built.tte";
  for (auto _ : state) {
    fontstore::FontFile library;
    if (!library.Open(font, core::FileAccess::Read, true)) return state.SkipWithError("cannot open the font");
    const auto copies = glyphsplit::EudcGlyphCopies(library);
    const fontstore::EudcBuildResult built = fontstore::WriteEudcFromLibrary(library, copies, to);
    if (!built.Ok()) return state.SkipWithError(built.detail.c_str());
  }
}

void BM_CopyGeneratedFont(benchmark::State& state) { Copy(state, Setup().generatedFont); }
void BM_ExtractGeneratedFont(benchmark::State& state) {
  Extract(state, kGeneratedFace, Setup().generatedFont);
}
void BM_BuildGeneratedFile(benchmark::State& state) { BuildFile(state, Setup().generatedFont); }
void BM_CopyRealFont(benchmark::State& state) { Copy(state, kRealFont); }
void BM_ExtractRealFont(benchmark::State& state) { Extract(state, kRealFace, kRealFont); }

BENCHMARK(BM_CopyGeneratedFont)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtractGeneratedFont)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildGeneratedFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyRealFont)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtractRealFont)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_ExtractGeneratedFont/real_time", "BM_CopyGeneratedFont/real_time", " (goal: at most 2)"},
       {"BM_BuildGeneratedFile/real_time", "BM_CopyGeneratedFont/real_time"},
       {"BM_ExtractRealFont/real_time", "BM_CopyRealFont/real_time"}});
}
