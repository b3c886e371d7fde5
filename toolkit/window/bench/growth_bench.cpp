// Costs that must grow no faster than the UI: one source read by many bindings,
// a width change of a laid-out tree, many dynamic places updated in one pass; and
// what the shared tree of rows holds in memory.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "rows.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/testing/bench.hpp"

using namespace toolkit;

namespace {
using bench_support::Clock;
using bench_support::median;

double elapsed_us(Clock::time_point since) { return 1000 * bench_support::ms_since(since); }

// A size's timed step and what puts the fixture back afterwards (not timed).
struct Step {
    std::function<void()> timed;
    std::function<void()> after = [] {};
};

struct Growth {
    double small_us, large_us;
};

// Medians of many timings of a small and a large size. The small size comes in as
// many copies as it is smaller and each run takes the next copy, so that in both
// sizes a run's data was last touched one large run's worth of work ago: else the
// small fixture stays in the core's cache between its runs and the large one
// cannot, and the ratio would show the cache's size, not how the work grows. The
// sizes alternate in blocks, each after an untimed run of every copy, so that a
// change of the machine's load meets both.
Growth compare(const std::vector<Step>& small, const Step& large) {
    constexpr int blocks = 30, runs = 5;  // timed runs of each copy per block
    auto time = [](const Step& s) {
        const auto a = Clock::now();
        s.timed();
        const double us = elapsed_us(a);
        s.after();
        return us;
    };
    std::vector<double> ts, tl;
    for (int b = 0; b < blocks; ++b) {
        for (const Step& s : small) time(s);
        for (int i = 0; i < runs; ++i)
            for (const Step& s : small) ts.push_back(time(s));
        time(large);
        for (int i = 0; i < runs; ++i) tl.push_back(time(large));
    }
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
    const long before = bench_support::allocations();
    change();
    const long allocations = bench_support::allocations() - before;
    const double us = 1000 * bench_support::median_ms(51, change);
    std::printf("toolkit/relayout 500: %.1f us, allocations %ld\n", us, allocations);
}

// The shared tree built and laid out: its heap, the element objects' share, its allocations.
void memory() {
    HeadlessPlatform platform;
    const std::size_t bytes = bench_support::live_bytes();
    const long allocations = bench_support::allocations();
    const std::uint64_t built = Element::constructed_count();
    const std::size_t elements = Element::live_bytes();
    {
        Window w;
        bench_rows::build(w);
        w.set_size({400, 1900});
        if (bench_rows::layout_all(w.root()) == 42) std::puts("");
        const double mb = 1024.0 * 1024.0;
        std::printf("toolkit/memory %llu: Element %zu bytes, Property<float> %zu bytes; tree %.2f MB, "
                    "elements %.2f MB, allocations %ld\n",
                    static_cast<unsigned long long>(Element::constructed_count() - built), sizeof(Element),
                    sizeof(Property<float>), double(bench_support::live_bytes() - bytes) / mb,
                    double(Element::live_bytes() - elements) / mb, bench_support::allocations() - allocations);
    }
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
// Prints "toolkit/NAME: SMALL A us, LARGE B us, ratio R" for fixtures F(n): `timed`
// is measured, `after` (if any) puts the fixture back.
template <class F>
void growth_line(const char* name, int small_n, int large_n, void (F::*timed)(), void (F::*after)()) {
    std::vector<std::unique_ptr<F>> copies;
    std::vector<Step> small;
    auto step = [&](F& f) {
        Step s{[&f, timed] { (f.*timed)(); }};
        if (after) s.after = [&f, after] { (f.*after)(); };
        return s;
    };
    for (int i = 0; i < large_n / small_n; ++i) small.push_back(step(*copies.emplace_back(std::make_unique<F>(small_n))));
    F large(large_n);
    const Growth g = compare(small, step(large));
    std::printf("toolkit/%s: %d %.0f us, %d %.0f us, ratio %.1f\n", name, small_n, g.small_us, large_n, g.large_us,
                g.large_us / g.small_us);
}
}  // namespace

int main() {
    // Keep freed memory: glibc would hand a dropped tree's pages back between passes
    // and the next pass would time the kernel's page faults, not the toolkit.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    growth_line<Fanout>("fanout", 1000, 10000, &Fanout::run, nullptr);
    relayout();
    {
        HeadlessPlatform platform;
        growth_line<Places>("places", 100, 1000, &Places::toggle, &Places::toggle);
    }
    // Last: the tree it builds and drops would leave the timed passes a fragmented heap.
    memory();
}
