// path_bench.cpp -- cost of turning program paths into host paths, which
// every file open pays.
#include <benchmark/benchmark.h>

#include "kernel/path.h"

static void BM_PathToHost(benchmark::State& state) {
    for (auto _ : state) {
        std::string p = path_ToHost("Hollo\\Data\\Graphics\\Screens\\MainMap.Spr");
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PathToHost);
