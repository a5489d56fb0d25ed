// The exporter on a text of 128 complex characters (256 bytes): the text
// path from the Debian Ming font (a fixture font where it is missing) and
// each writer. The goal for a whole export, path and file, is 50 ms.
//
// Then whole programs side by side, as a user runs them: shapeout writing
// the DXF of 65 such characters (as many as the drawing holds) in Debian's
// Ming font, against HarfBuzz's hb-view drawing the same text in the same
// font as SVG and as EPS. Goal: the DXF no slower than either.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "platform/core/CodePage950.h"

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

// ---- whole programs -------------------------------------------------------

constexpr char kHbView[] = "/usr/bin/hb-view";
constexpr std::size_t kDrawnCharacters = 65;

// The 65 characters, in UTF-8 as both programs take them.
std::string SixtyFiveCharacters() {
  std::string big5;
  const std::string one = shapeout::ConvertText(kText).big5;
  while (big5.size() < 2 * kDrawnCharacters) big5 += one;
  return core::Big5ToUtf8(big5.substr(0, 2 * kDrawnCharacters));
}

// Runs a program with its output thrown away; false when it fails.
bool Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each program on its own argument list, timed by the wall clock.
void RunProgramBenchmark(benchmark::State& state, const std::vector<std::string>& args) {
  if (!fixture::DebianMingFont()) return state.SkipWithError("fonts-arphic-bsmi00lp is not installed");
  if (access(args[0].c_str(), X_OK) != 0)
    return state.SkipWithError((args[0] + " is missing (hb-view comes with libharfbuzz-bin)").c_str());
  for (auto _ : state)
    if (!Spawn(args)) return state.SkipWithError((args[0] + " failed").c_str());
}

void BM_ShapeoutDxfProgram(benchmark::State& state) {
  Setup& s = Shared();
  RunProgramBenchmark(state, {SHAPEOUT_PROGRAM, "--face", "AR PL Mingti2L Big5", "--text",
                              SixtyFiveCharacters(), s.folder->Root() + "/program.dxf"});
}
BENCHMARK(BM_ShapeoutDxfProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void HbView(benchmark::State& state, const char* format) {
  const auto ming = fixture::DebianMingFont();
  RunProgramBenchmark(state,
                      {kHbView, "--font-file=" + ming.value_or(""), std::string("--output-format=") + format,
                       "--output-file=" + Shared().folder->Root() + "/hb." + format, SixtyFiveCharacters()});
}
void BM_HbViewSvgProgram(benchmark::State& state) { HbView(state, "svg"); }
void BM_HbViewEpsProgram(benchmark::State& state) { HbView(state, "eps"); }
BENCHMARK(BM_HbViewSvgProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_HbViewEpsProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_ShapeoutDxfProgram/min_time:2.000/real_time",
                                "BM_HbViewSvgProgram/min_time:2.000/real_time", " (goal: at most 1)"},
                               {"BM_ShapeoutDxfProgram/min_time:2.000/real_time",
                                "BM_HbViewEpsProgram/min_time:2.000/real_time", " (goal: at most 1)"}});
}
