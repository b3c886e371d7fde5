/*
 * Google Benchmark timings for the colour model. They cover parsing six texts, one per parser
 * step; writing one colour in all thirteen formats; and OKLCH hue rotation, with and without the
 * colour's OKLCH computed beforehand. DoNotOptimize keeps each result, so the calls are not
 * optimized away.
 */
#include <benchmark/benchmark.h>

#include <string_view>

#include "color/color.hpp"

namespace {

using namespace shadeloom;

// One text per step of the parser, the last ones reaching the name table.
constexpr std::string_view PARSE_TEXTS[] = {
    "#FF6B35", "rgb(255, 107, 53)", "hsl(16, 100%, 60%)", "255 107 53", "Light Goldenrod Yellow", "not a colour",
};

void parse_color_text(benchmark::State& state) {
    const std::string_view text = PARSE_TEXTS[state.range(0)];
    state.SetLabel(std::string(text));
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse_color(text));
    }
}
// DenseRange(0, 5) registers one run per index, so each text gets its own timing under its own
// label.
BENCHMARK(parse_color_text)->DenseRange(0, std::size(PARSE_TEXTS) - 1);

void format_all_thirteen(benchmark::State& state) {
    const FormatSettings fs = default_format_settings();
    const Rgb c{0xFF, 0x6B, 0x35};
    for (auto _ : state) {
        for (const std::string_view id : FORMAT_ORDER) {
            benchmark::DoNotOptimize(format_color(c, id, fs));
        }
    }
}
BENCHMARK(format_all_thirteen);

// #FF6B35 turned by 180 degrees leaves the gamut and needs the full chroma bisection.
void rotate_hue_with_gamut_fitting(benchmark::State& state) {
    const Rgb c{0xFF, 0x6B, 0x35};
    for (auto _ : state) {
        benchmark::DoNotOptimize(rotate_hue_oklch(c, 180.0));
    }
}
BENCHMARK(rotate_hue_with_gamut_fitting);

void rotate_hue_precomputed_oklch(benchmark::State& state) {
    const Rgb c{0xFF, 0x6B, 0x35};
    // This is computed once, outside the timed loop, so the difference from the benchmark above
    // shows the cost of the conversion alone.
    const Oklch lch = rgb_to_oklch(c);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rotate_hue_oklch(c, lch, 180.0));
    }
}
BENCHMARK(rotate_hue_precomputed_oklch);

}  // namespace

// This supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
