// A console reporter that keeps each benchmark's time, so a program can print
// ratios of two benchmarks after the usual report.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) mTimes[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints time(a) / time(b).
  void Ratio(const char* what, const std::string& a, const std::string& b) const {
    auto ia = mTimes.find(a), ib = mTimes.find(b);
    if (ia == mTimes.end() || ib == mTimes.end() || ib->second <= 0) return;
    std::printf("%s: %.2f\n", what, ia->second / ib->second);
  }

 private:
  std::map<std::string, double> mTimes;
};

// One ratio a benchmark program prints: what it is, time(a) / time(b).
struct RatioOf {
  const char* what;
  const char* a;
  const char* b;
};

// The body of a benchmark program's main: the benchmarks the command line
// names, then each ratio.
inline void RunWithRatios(int argc, char** argv, std::initializer_list<RatioOf> ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const RatioOf& r : ratios) reporter.Ratio(r.what, r.a, r.b);
  benchmark::Shutdown();
}
