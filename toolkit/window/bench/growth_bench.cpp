// Costs that must grow no faster than the UI: one source read by many bindings,
// a width change of a laid-out tree, many dynamic places updated in one pass.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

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

// 50 rows of ten elements (the tree of the window benchmark).
void build_rows(Window& w) {
    auto& col = w.add<Column>();
    col.padding(16);
    col.spacing = 4;
    for (int i = 0; i < 50; ++i) {
        auto& row = col.add<Row>();
        row.fixed_height(30);
        row.spacing = 8;
        auto& shadow = row.add<Shadow>();
        shadow.fixed_width(4);
        shadow.blur = 3;
        auto& bg = row.add<Rectangle>();
        bg.radius = 6;
        auto& area = bg.add<TouchArea>();
        bg.background = [&area] { return area.has_hover() ? Color::from_rgba(0x0000000F) : Color::transparent(); };
        auto& label = row.add<Text>();
        label.text = "Row label";
        auto& icon = row.add<Element>();
        icon.fixed_width(18);
        auto& glyph = icon.add<Rectangle>();
        glyph.radius = 3;
        auto& value = row.add<Text>();
        value.text = "#FF6B35";
        value.horizontal_stretch = 1;
        auto& spare = row.add<Clip>();
        spare.fixed_width(10);
        spare.add<Element>();
    }
}

float layout_all(Element& e) {
    float sum = e.x() + e.y() + e.width() + e.height();
    for (const auto& c : e.children()) sum += layout_all(*c);
    return sum;
}

void relayout() {
    HeadlessPlatform platform;
    Window w;
    build_rows(w);
    float width = 400;
    auto change = [&] {
        width = width == 400 ? 560 : 400;
        w.set_size({width, 1900});
        if (layout_all(w.root()) == 42) std::puts("");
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
    return median_us(5, [&] {
        on = !on();
        update_dynamic_places();
    });
}
}  // namespace

int main() {
    const double f1 = fanout(1000), f2 = fanout(10000);
    std::printf("toolkit/fanout: 1000 %.0f us, 10000 %.0f us, ratio %.1f\n", f1, f2, f2 / f1);
    relayout();
    const double p1 = places(100), p2 = places(1000);
    std::printf("toolkit/places: 100 %.0f us, 1000 %.0f us, ratio %.1f\n", p1, p2, p2 / p1);
}
