// Native figures of a colour change on the Values and Harmony pages; the
// Windows figures come from pages_bench under Wine (scripts/bench.d/pages).
#include <benchmark/benchmark.h>

#include "pages_bench_common.hpp"

namespace {

void values_change(benchmark::State& state) {
    for (auto _ : state) {
        pages_bench::ValuesState s[2];
        auto f = pages_bench::measure(
            harness::Page::values, "all", 1,
            [&](harness::PageMode& h) {
                s[0] = pages_bench::values_state(h, pages_bench::COLOUR_A);
                s[1] = pages_bench::values_state(h, {1, 2, 3});
            },
            [&](ui::MainWindow& w, int i) { w.format_rows = s[i % 2].rows; }, 20);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(values_change)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    pages_bench::run_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
