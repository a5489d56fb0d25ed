// Tracing a 1000 x 1000 character, clean and as a scan: each stage and the
// whole trace command, with the node count of the result.
#include <benchmark/benchmark.h>

#include "trace/ClipboardOutline.h"
#include "trace/Contours.h"
#include "trace/EdgeMap.h"
#include "trace/ImageLoader.h"
#include "trace/Polyline.h"
#include "trace/Trace.h"
#include "trace/tests/TraceFixtures.h"

namespace {

using trace::Bitmap;

// Built on the first call and kept for the whole run, so every benchmark and both bitmaps start
// from the same 1000 x 1000 grey character.
const trace_fixtures::GreyImage& Character() {
  static const trace_fixtures::GreyImage grey = trace_fixtures::BenchCharacter(1000, nullptr);
  return grey;
}

// Argument 0: the clean character; 1: the scanned-looking one.
const Bitmap& Image(std::int64_t which) {
  // Both bitmaps are made together on the first call, before any timed loop runs; any argument
  // other than 0 selects the scan.
  static const Bitmap clean = trace_fixtures::Threshold(Character());
  static const Bitmap scan = trace_fixtures::ScanLike(Character(), 1);
  return which == 0 ? clean : scan;
}

// Runs after the loop, so the label does not add to the timed work; range 0 reads "character" and
// every other value reads "scan".
void Label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "character" : "scan"); }

void BM_LoadBmp(benchmark::State& state) {
  // The file bytes are encoded once outside the loop, so only decoding is timed.
  const auto bytes = trace_fixtures::EncodeBmp(Image(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(trace::LoadImage(bytes, trace::ImageFormat::Bmp));
  Label(state);
}
BENCHMARK(BM_LoadBmp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadPcx(benchmark::State& state) {
  const auto bytes = trace_fixtures::EncodePcx(Image(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(trace::LoadImage(bytes, trace::ImageFormat::Pcx));
  Label(state);
}
BENCHMARK(BM_LoadPcx)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EdgeMap(benchmark::State& state) {
  const Bitmap& image = Image(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(trace::BuildEdgeMap(image));
  Label(state);
}
BENCHMARK(BM_EdgeMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CollectContours(benchmark::State& state) {
  const Bitmap& image = Image(state.range(0));
  // The edge map is built once and dereferenced without a check, so only contour collection is
  // timed.
  const Bitmap edge = *trace::BuildEdgeMap(image);
  std::size_t chains = 0;
  for (auto _ : state) {
    auto list = trace::CollectContours(image, edge, 10);
    // The counter reports the chain count of the last iteration; each iteration gives the same
    // input, so any iteration would do.
    chains = list->size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["chains"] = static_cast<double>(chains);
  Label(state);
}
BENCHMARK(BM_CollectContours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FitContours(benchmark::State& state) {
  const Bitmap& image = Image(state.range(0));
  // Edge map and chains come from setup outside the loop, leaving only the fit timed, with default
  // options.
  const auto chains = *trace::CollectContours(image, *trace::BuildEdgeMap(image), 10);
  std::size_t nodes = 0;
  for (auto _ : state) {
    auto path = trace::FitContours(chains, {});
    nodes = path->nodes.size();
    benchmark::DoNotOptimize(path);
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  Label(state);
}
BENCHMARK(BM_FitContours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The trace command as the window runs it.
void BM_Trace(benchmark::State& state) {
  const Bitmap& image = Image(state.range(0));
  std::size_t nodes = 0, subpaths = 0;
  for (auto _ : state) {
    // Unlike the stage benchmarks above, each iteration runs the whole trace from the bitmap.
    auto path = trace::TraceBitmap(image);
    nodes = path->nodes.size();
    subpaths = path->subpathCount;
    benchmark::DoNotOptimize(path);
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["subpaths"] = static_cast<double>(subpaths);
  Label(state);
}
BENCHMARK(BM_Trace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Polylines(benchmark::State& state) {
  // The path is traced once beforehand; the conversion alone is fast enough that microseconds are
  // reported.
  const auto path = *trace::TraceBitmap(Image(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(trace::TracedPolylines(path));
  Label(state);
}
BENCHMARK(BM_Polylines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ClipboardOutline(benchmark::State& state) {
  const auto path = *trace::TraceBitmap(Image(state.range(0)));
  const outline::EmGeometry em = outline::MakeEmGeometry(1024, 880, 144);
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto block = trace::BuildClipboardOutline(path, em);
    // Byte size of the last block built, reported beside the time.
    bytes = block->size();
    benchmark::DoNotOptimize(block);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  Label(state);
}
BENCHMARK(BM_ClipboardOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
