#pragma once
// The main of a bench program: the game's types and restorers are set up
// first, as the game does, then the benchmarks run, then `report` prints
// the figures against their targets.

#include <benchmark/benchmark.h>

#include "core/GameFeatures.h"

namespace bench {

inline int Main(int argc, char** argv, void (*report)() = nullptr) {
  Kestrin::RegisterGameFeatures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (report) report();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
