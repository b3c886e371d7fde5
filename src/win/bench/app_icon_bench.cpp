// draw_app_icon at the sizes the program redraws: 27 and 60 px (18 and 40 logical px at
// 150 %) and the largest resource size.

#include <benchmark/benchmark.h>

#include "win/app_icon.hpp"

static void BM_draw_app_icon(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(shadeloom::draw_app_icon(n));
    }
}
BENCHMARK(BM_draw_app_icon)->Arg(27)->Arg(60)->Arg(256)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
