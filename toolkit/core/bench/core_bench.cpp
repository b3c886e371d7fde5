// Property reads and writes, and re-evaluation along a chain of bindings.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "toolkit/core/property.hpp"

using namespace toolkit;

static void property_read(benchmark::State& state) {
    Property<int> p{42};
    for (auto _ : state) benchmark::DoNotOptimize(p());
}
BENCHMARK(property_read);

static void property_write(benchmark::State& state) {
    Property<int> p{0};
    Property<int> dependent = [&] { return p() + 1; };
    (void)dependent();
    int v = 0;
    for (auto _ : state) p = ++v;  // marks the dependent each time
}
BENCHMARK(property_write);

static void bound_read_after_write(benchmark::State& state) {
    Property<int> p{0};
    Property<int> twice = [&] { return p() * 2; };
    int v = 0;
    for (auto _ : state) {
        p = ++v;
        benchmark::DoNotOptimize(twice());
    }
}
BENCHMARK(bound_read_after_write);

// Writes the head of a chain of 1,000 bindings and reads the tail.
static void chain_of_1000(benchmark::State& state) {
    std::vector<std::unique_ptr<Property<int>>> chain;
    chain.push_back(std::make_unique<Property<int>>(0));
    for (int i = 1; i < 1000; ++i) {
        Property<int>& prev = *chain.back();
        chain.push_back(std::make_unique<Property<int>>([&prev] { return prev() + 1; }));
    }
    int v = 0;
    for (auto _ : state) {
        *chain.front() = ++v;
        benchmark::DoNotOptimize((*chain.back())());
    }
    state.counters["bindings"] = 1000;
}
BENCHMARK(chain_of_1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
