// The benchmark binary's one entry point; every bench/*.cpp only declares benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
