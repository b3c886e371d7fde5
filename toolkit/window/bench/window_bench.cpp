// Building and laying out a tree of 500 elements; dispatching 10,000 pointer moves.
#include <benchmark/benchmark.h>

#include <memory>

#include "rows.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"

using namespace toolkit;

using bench_rows::build;
using bench_rows::layout_all;

static void build_and_layout_500(benchmark::State& state) {
    HeadlessPlatform platform;
    for (auto _ : state) {
        Window w;
        build(w);
        w.set_size({400, 1900});
        benchmark::DoNotOptimize(layout_all(w.root()));
    }
    state.counters["elements"] = 501;
}
BENCHMARK(build_and_layout_500)->Unit(benchmark::kMillisecond);

static void relayout_500(benchmark::State& state) {
    HeadlessPlatform platform;
    Window w;
    build(w);
    float width = 400;
    for (auto _ : state) {
        width = width == 400 ? 560 : 400;
        w.set_size({width, 1900});
        benchmark::DoNotOptimize(layout_all(w.root()));
    }
}
BENCHMARK(relayout_500)->Unit(benchmark::kMicrosecond);

static void pointer_moves_10000(benchmark::State& state) {
    HeadlessPlatform platform;
    Window w;
    build(w);
    w.set_size({400, 1900});
    w.show();
    auto& native = HeadlessPlatform::backend_of(w);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            const float y = 16 + float(i % 1800);
            native.pointer_move(100 + float(i % 7), y);
        }
    }
    state.counters["moves"] = 10000;
}
BENCHMARK(pointer_moves_10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
