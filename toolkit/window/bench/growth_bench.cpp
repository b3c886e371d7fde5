// Costs that must grow no faster than the UI: one source read by many bindings,
// a width change of a laid-out tree, many dynamic places updated in one pass.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

double elapsed_us(Clock::time_point since) {
    return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

// The median of `runs` timings of `f` in microseconds.
template <class F>
double median_us(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto a = Clock::now();
        f();
        t.push_back(elapsed_us(a));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// A size's timed step and what puts the fixture back afterwards (not timed).
struct Step {
    std::function<void()> timed;
    std::function<void()> after = [] {};
};

struct Growth {
    double small_us, large_us;
};

// Medians of many timings of two sizes, taken in turn after untimed warm-up runs:
// a change of the machine's load meets both alike, and each run follows the other
// size's, so neither finds its own data left in the cache by a run of its own.
Growth compare(const Step& small, const Step& large) {
    constexpr int warm_up = 3, runs = 41;
    std::vector<double> ts, tl;
    for (int i = 0; i < warm_up + runs; ++i) {
        for (const Step* s : {&small, &large}) {
            const auto a = Clock::now();
            s->timed();
            const double us = elapsed_us(a);
            s->after();
            if (i >= warm_up) (s == &small ? ts : tl).push_back(us);
        }
    }
    auto median = [](std::vector<double>& t) {
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    };
    return {median(ts), median(tl)};
}

// `n` bindings on one source: rebuilt, read, the source written and all read again.
struct Fanout {
    explicit Fanout(int n) {
        for (int i = 0; i < n; ++i) readers.push_back(std::make_unique<Property<int>>(0));
    }
    void run() {
        ++round;
        for (auto& r : readers) r->bind([this, k = round] { return source() + k; });
        for (auto& r : readers) (void)(*r)();
        source = source() + 1;
        long sum = 0;
        for (auto& r : readers) sum += (*r)();
        if (sum == 42) std::puts("");
    }
    Property<int> source{0};
    std::vector<std::unique_ptr<Property<int>>> readers;
    int round = 0;
};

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

// `n` conditionals in a column of rows, all switched on at once and brought up to
// date in one pass (timed); switching them off again is not.
struct Places {
    explicit Places(int n) {
        auto& col = w.add<Column>();
        for (int i = 0; i < n; ++i) {
            auto& row = col.add<Row>();
            auto& c = row.add<Conditional>([](Element& place) { place.add<Element>().fixed_width(4); });
            c.condition = [this] { return on(); };
        }
        update_dynamic_places();
    }
    void toggle() {
        on = !on();
        update_dynamic_places();
    }
    Window w;
    Property<bool> on{false};
};
}  // namespace

int main() {
    // Keep freed memory: glibc would hand a dropped tree's pages back between passes
    // and the next pass would time the kernel's page faults, not the toolkit.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    {
        Fanout f1(1000), f2(10000);
        const Growth g = compare({[&] { f1.run(); }}, {[&] { f2.run(); }});
        std::printf("toolkit/fanout: 1000 %.0f us, 10000 %.0f us, ratio %.1f\n", g.small_us, g.large_us,
                    g.large_us / g.small_us);
    }
    relayout();
    {
        HeadlessPlatform platform;
        Places p1(100), p2(1000);
        const Growth g = compare({[&] { p1.toggle(); }, [&] { p1.toggle(); }},
                                 {[&] { p2.toggle(); }, [&] { p2.toggle(); }});
        std::printf("toolkit/places: 100 %.0f us, 1000 %.0f us, ratio %.1f\n", g.small_us, g.large_us,
                    g.large_us / g.small_us);
    }
}
