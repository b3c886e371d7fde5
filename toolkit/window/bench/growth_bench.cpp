// Costs that must grow no faster than the UI: one source read by many bindings,
// a width change of a laid-out tree, many dynamic places updated in one pass.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>
#include <vector>

#include "rows.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace {
long g_allocations = 0;
}

// Counting every heap allocation; GCC cannot see that new and delete here pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace toolkit;

namespace {
using Clock = std::chrono::steady_clock;

// The median of `runs` timings of `f` in microseconds.
template <class F>
double median_us(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto a = Clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

double fanout(int n) {
    Property<int> source{0};
    std::vector<std::unique_ptr<Property<int>>> readers;
    for (int i = 0; i < n; ++i) readers.push_back(std::make_unique<Property<int>>(0));
    int round = 0;
    return median_us(7, [&] {
        ++round;
        for (auto& r : readers) r->bind([&source, round] { return source() + round; });
        for (auto& r : readers) (void)(*r)();
        source = source() + 1;
        long sum = 0;
        for (auto& r : readers) sum += (*r)();
        if (sum == 42) std::puts("");
    });
}

void relayout() {
    HeadlessPlatform platform;
    Window w;
    bench_rows::build(w);
    float width = 400;
    auto change = [&] {
        width = width == 400 ? 560 : 400;
        w.set_size({width, 1900});
        if (bench_rows::layout_all(w.root()) == 42) std::puts("");
    };
    for (int i = 0; i < 4; ++i) change();  // buffers reach their size
    const long before = g_allocations;
    change();
    const long allocations = g_allocations - before;
    const double us = median_us(51, change);
    std::printf("toolkit/relayout 500: %.1f us, allocations %ld\n", us, allocations);
}

// `n` conditionals in a column of rows, all switched at once, then brought up to date.
double places(int n) {
    HeadlessPlatform platform;
    Window w;
    Property<bool> on{false};
    auto& col = w.add<Column>();
    for (int i = 0; i < n; ++i) {
        auto& row = col.add<Row>();
        auto& c = row.add<Conditional>([](Element& place) { place.add<Element>().fixed_width(4); });
        c.condition = [&on] { return on(); };
    }
    update_dynamic_places();
    auto toggle = [&] {
        on = !on();
        update_dynamic_places();
    };
    for (int i = 0; i < 4; ++i) toggle();  // the heap reaches its size
    // Timed: every instance created in one pass (dropping them again is not timed).
    std::vector<double> t;
    for (int i = 0; i < 21; ++i) {
        t.push_back(median_us(1, toggle));
        toggle();
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}
}  // namespace

int main() {
    // Keep freed memory: glibc would hand a dropped tree's pages back between passes
    // and the next pass would time the kernel's page faults, not the toolkit.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    const double f1 = fanout(1000), f2 = fanout(10000);
    std::printf("toolkit/fanout: 1000 %.0f us, 10000 %.0f us, ratio %.1f\n", f1, f2, f2 / f1);
    relayout();
    const double p1 = places(100), p2 = places(1000);
    std::printf("toolkit/places: 100 %.0f us, 1000 %.0f us, ratio %.1f\n", p1, p2, p2 / p1);
}
