// The main of the benchmark programs that need a QApplication: it runs on
// the offscreen platform unless QT_QPA_PLATFORM names another, and loads the
// program's resources before the first benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

namespace bench {

inline int RunGuiBenchmarks(int argc, char** argv, void (*loadResources)()) {
  if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  loadResources();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
