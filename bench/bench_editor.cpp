// The editor's windows: repainting an editor window that shows a glyph of
// 2000 points, and start-up until the association dialog shows.
#include <benchmark/benchmark.h>

#include <QDialog>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "bench/GuiBenchMain.h"
#include "charsmith/shell/Application.h"
#include "charsmith/shell/DialogRunner.h"
#include "charsmith/shell/EditorWnd.h"
#include "charsmith/shell/MainFrame.h"
#include "outline/EmGeometry.h"
#include "outline/HitTest.h"

namespace {

using namespace charsmith;

// 20 wavy rings of 100 points each, alternating nodes and control points.
void FillBusyGlyph(outline::GlyphOutline& glyph) {
  outline::ContourList list;
  for (int ring = 0; ring < 20; ++ring) {
    auto c = std::make_unique<outline::Contour>();
    // Ring radii run from 40 (ring 0) to 40 + 19 * 22 = 458 (ring 19), and odd points sit 9
    // further out, so the outermost point lies 467 from the centre (512, 310).
    const double radius = 40 + ring * 22;
    for (int k = 0; k < 100; ++k) {
      const double a = k * 2 * M_PI / 100;
      const double r = radius + (k % 2 ? 9 : 0);
      // Even k gives flag 1 and odd k flag 0, so the 50 points pushed outward in each ring carry
      // flag 0.
      c->points.push_back({static_cast<std::int16_t>(k % 2 == 0),
                           outline::ToFixed(static_cast<int>(512 + r * std::cos(a))),
                           outline::ToFixed(static_cast<int>(310 + r * std::sin(a)))});
    }
    outline::ContourBounds(*c);
    list.push_back(std::move(c));
  }
  glyph.AttachOutline(std::move(list));
}

void BM_RepaintEditorWith2000Points(benchmark::State& state) {
  AppState app;
  app.em = outline::MakeEmGeometry(1024, 820, 204);
  app.scratchPoints.reserve(8192);
  app.polyline.reserve(8192);
  CEditorWnd editor(app, 0xFA40);
  FillBusyGlyph(editor.Outline());
  outline::SelectAll(editor.Outline(), app.selection);
  // The window is square, 400 or 900 pixels a side, from the Args below.
  editor.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
  editor.show();
  // Lets the show and first layout finish before timing starts.
  QCoreApplication::processEvents();
  for (auto _ : state) {
    editor.RepaintNow();
    benchmark::DoNotOptimize(editor.Picture().constBits());
  }
  state.counters["points"] = 2000;
}
BENCHMARK(BM_RepaintEditorWith2000Points)->Arg(400)->Arg(900)->Unit(benchmark::kMillisecond);

void BM_StartUpUntilAssociationDialog(benchmark::State& state) {
  QTemporaryDir prefix;
  qputenv("EUDC_SUITE_PREFIX", prefix.path().toUtf8());
  bool shown = false;
  // The lambda holds shown by reference, so the runner is cleared at the end before shown goes out
  // of scope.
  SetDialogRunner([&shown](QDialog& dialog) {
    dialog.show();
    QCoreApplication::processEvents();
    shown = true;
    return static_cast<int>(QDialog::Rejected);
  });
  for (auto _ : state) {
    shown = false;
    std::unique_ptr<CMainFrame> frame = StartFrame();
    while (!shown) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Destroying the frame is left out of the measured time.
    state.PauseTiming();
    frame.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  SetDialogRunner(nullptr);
}
// The count is fixed at 10, since each iteration is a whole start-up.
BENCHMARK(BM_StartUpUntilAssociationDialog)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  // Resources load after QApplication exists and before any benchmark runs.
  return bench::RunGuiBenchmarks(argc, argv, charsmith::InitialiseResources);
}
