// Benchmarks that answer "how many times slower than X": the console report
// as usual, then one line per pair of benchmarks with the ratio of their real
// times per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct RatioLine {
  const char* numerator;  // benchmark names as reported, e.g. "BM_Build/real_time"
  const char* denominator;
  const char* note = "";  // printed after the ratio, e.g. " (goal: at most 2)"
};

// Keeps each benchmark's real time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
        seconds_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios(const std::vector<RatioLine>& lines) const {
    for (const RatioLine& line : lines) {
      const auto top = seconds_.find(line.numerator), bottom = seconds_.find(line.denominator);
      if (top == seconds_.end() || bottom == seconds_.end() || bottom->second <= 0) continue;
      std::printf("%s / %s = %.2f%s\n", line.numerator, line.denominator, top->second / bottom->second,
                  line.note);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

// A benchmark program's main: runs the benchmarks, then prints the ratios.
inline int RunWithRatios(int argc, char** argv, const std::vector<RatioLine>& lines) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(lines);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
