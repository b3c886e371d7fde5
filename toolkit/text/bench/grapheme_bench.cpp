// Walking a text cluster by cluster, as the caret does across a long field: the bytes per
// second must stay the same from 4 KiB to 128 KiB.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/text/grapheme.hpp"

using namespace toolkit;

namespace {

// Latin with marks, Hangul jamo, Devanagari, an emoji ZWJ sequence, flags and CRLF.
std::string mixed_text(std::size_t bytes) {
    const std::string piece =
        "Shadeloom e\u0301\u0323 \u1100\u1161\u11A8 \u0915\u094D\u0937 \U0001F469\u200D\U0001F467 "
        "\U0001F1F8\U0001F1EA\U0001F1EF\U0001F1F5 1\uFE0F\u20E3\r\n";
    std::string text;
    while (text.size() + piece.size() <= bytes) text += piece;
    text.append(bytes - text.size(), 'x');
    return text;
}

void report(benchmark::State& state, std::size_t bytes, std::size_t clusters) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["clusters"] = static_cast<double>(clusters);
}

}  // namespace

static void walk_forward(benchmark::State& state) {
    const std::string text = mixed_text(static_cast<std::size_t>(state.range(0)));
    std::size_t clusters = 0;
    for (auto _ : state) {
        clusters = 0;
        for (std::size_t at = 0; at < text.size(); at = grapheme_next(text, at)) ++clusters;
        benchmark::DoNotOptimize(clusters);
    }
    report(state, text.size(), clusters);
}
BENCHMARK(walk_forward)->Arg(4 << 10)->Arg(128 << 10)->Unit(benchmark::kMillisecond);

static void walk_back(benchmark::State& state) {
    const std::string text = mixed_text(static_cast<std::size_t>(state.range(0)));
    std::size_t clusters = 0;
    for (auto _ : state) {
        clusters = 0;
        for (std::size_t at = text.size(); at > 0; at = grapheme_previous(text, at)) ++clusters;
        benchmark::DoNotOptimize(clusters);
    }
    report(state, text.size(), clusters);
}
BENCHMARK(walk_back)->Arg(4 << 10)->Arg(128 << 10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
