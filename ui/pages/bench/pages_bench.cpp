// Native figures of a colour change on the Values and Harmony pages; the
// Windows figures come from pages_bench under Wine (scripts/bench.d/pages).
#include <benchmark/benchmark.h>

#include "pages_bench_common.hpp"

namespace {

void values_change(benchmark::State& state) {
    const auto s = pages_bench::values_state(page_test::ORANGE), t = pages_bench::values_state({1, 2, 3});
    for (auto _ : state) {
        auto f = pages_bench::measure<ui::ValuesPage>(1, [&](ui::ValuesPage& p, int i) {
            p.format_rows = (i % 2 ? s : t).rows;
        }, 20);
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
