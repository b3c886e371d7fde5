#pragma once
// A colour change on a shown page: the next colour's models written, the update
// pass, the layout and the paint of the damaged region, alternating between two
// colours; medians, the damaged share of the page, elements created and heap
// allocations per change. Include once per program: it replaces operator new.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "toolkit/render/pixel_buffer.hpp"
#include "ui/pages/harmony_page.hpp"
#include "ui/pages/tests/page_fixture.hpp"
#include "ui/pages/values_page.hpp"

namespace pages_bench {
inline std::atomic<long> allocations{0};
}

// Counting every heap allocation; GCC cannot see that new and delete here pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++pages_bench::allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pages_bench {

using namespace page_test;

struct Figures {
    double median_ms, full_ms, damaged_percent;
    long elements, allocations;
};

inline double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// `write(page, i)` writes the models of colour i % 2 (built beforehand).
template <class Page>
Figures measure(float scale, const std::function<void(Page&, int)>& write, int changes = 200) {
    PageHost host({368, 400}, scale);
    Page& page = host.host<Page>();
    write(page, 1);
    host.fit(page);
    host.show();
    toolkit::Window& w = *host.window;
    toolkit::PixelBuffer target;
    w.damage_all();
    w.render(target);
    const float page_area = page.width() * page.height();

    std::vector<double> times, damaged;
    const std::uint64_t elements_before = toolkit::Element::constructed_count();
    const long allocations_before = allocations.load();
    for (int i = 0; i < changes; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        write(page, i);
        w.update();
        const toolkit::Rect d = w.damage();
        w.render(target);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        damaged.push_back(100.0 * d.width * d.height / page_area);
    }
    Figures f{};
    f.median_ms = median(times);
    f.damaged_percent = median(damaged);
    f.elements = long(toolkit::Element::constructed_count() - elements_before) / changes;
    f.allocations = (allocations.load() - allocations_before) / changes;

    times.clear();
    for (int i = 0; i < 50; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        w.damage_all();
        w.render(target);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    f.full_ms = median(times);
    return f;
}

struct ValuesState {
    toolkit::ModelPtr<ui::FormatRow> rows;
    std::string white, black;
    int white_level, black_level;
    toolkit::Color color;
};

inline ValuesState values_state(Rgb c) {
    const double w = shadeloom::contrast_ratio(c, {255, 255, 255}), b = shadeloom::contrast_ratio(c, {0, 0, 0});
    return {format_rows(c, all_formats()), ratio_text(w), ratio_text(b), wcag_level(w), wcag_level(b), to_color(c)};
}

inline void print(const char* page, float scale, const Figures& f) {
    std::printf("pages/%s color-change scale%d: %.3f ms, damaged %.0f %% of the page, elements created %ld, "
                "allocations %ld\n",
                page, int(scale), f.median_ms, f.damaged_percent, f.elements, f.allocations);
    std::printf("pages/%s full-repaint scale%d: %.3f ms\n", page, int(scale), f.full_ms);
}

// Both pages at scale 1 and 2; the models of the two colours are built first.
inline void run_all() {
    const Rgb a = ORANGE, b{0x3A, 0x7B, 0xD5};
    const ValuesState values[2] = {values_state(a), values_state(b)};
    const toolkit::ModelPtr<ui::HarmonyRow> harmony[2] = {harmony_rows(a), harmony_rows(b)};
    for (float scale : {1.0f, 2.0f}) {
        print("values", scale, measure<ui::ValuesPage>(scale, [&](ui::ValuesPage& p, int i) {
                  const ValuesState& s = values[i % 2];
                  p.format_rows = s.rows;
                  p.contrast_white = s.white;
                  p.contrast_black = s.black;
                  p.contrast_white_level = s.white_level;
                  p.contrast_black_level = s.black_level;
                  p.current_color = s.color;
              }));
        print("harmony", scale,
              measure<ui::HarmonyPage>(scale, [&](ui::HarmonyPage& p, int i) { p.harmony_rows = harmony[i % 2]; }));
    }
}

}  // namespace pages_bench
