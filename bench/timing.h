// The benchmarks that time the work on this machine.
#pragma once

#include <benchmark/benchmark.h>

#include "bench/workload.h"

namespace luvolens::bench {

// Registers work that is timed by the clock, in milliseconds.
template <typename Work>
benchmark::internal::Benchmark* Time(const char* name, Work work) {
  return benchmark::RegisterBenchmark(name, work)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void RegisterRoads();
void RegisterStages();
void RegisterPeers();

}  // namespace luvolens::bench
