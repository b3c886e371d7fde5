// Native figures for the magnifier render; the Windows figures come from
// picker_bench under Wine (scripts/bench.d/picker).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "move_bench_common.hpp"

// Counting every heap allocation; GCC cannot see that new and delete here pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++shadeloom::bench::g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const shadeloom::TextPainter NO_TEXT{
    [](std::string_view, std::int32_t px, std::int32_t) { return shadeloom::TextExtent{px * 4, px + px / 4}; },
    [](shadeloom::PixelBuffer, std::int32_t, std::int32_t, std::uint32_t, std::string_view, std::int32_t, std::int32_t) {}};

void render_move(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    const shadeloom::MagnifierLayout m = shadeloom::magnifier_layout(scale);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(m.width) * m.height);
    for (auto _ : state) {
        const auto f =
            shadeloom::bench::measure_moves(scale, shadeloom::PixelBuffer{out.data(), m.width, m.height}, NO_TEXT, 50);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(render_move)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int s = 1; s <= 3; ++s) {
        const shadeloom::MagnifierLayout m = shadeloom::magnifier_layout(s);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(m.width) * m.height);
        const auto f =
            shadeloom::bench::measure_moves(s, shadeloom::PixelBuffer{out.data(), m.width, m.height}, NO_TEXT);
        std::printf("picker/move scale%d: native %.3f ms, allocations %ld\n", s, f.median_ms, f.allocations_per_move);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
