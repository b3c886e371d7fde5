#pragma once
// A colour change on a shown page: the next colour's models written, the update
// pass, the layout and the paint of the damaged region, alternating between two
// colours; medians, the damaged share of the page, elements created and heap
// allocations per change (the program links toolkit_alloc_counter).

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "toolkit/render/pixel_buffer.hpp"
#include "toolkit/testing/bench.hpp"
#include "ui/pages/harmony_page.hpp"
#include "ui/tests/harness/page_mode.hpp"
#include "ui/pages/values_page.hpp"

namespace pages_bench {

using bench_support::median;
using bench_support::ms_since;
using shadeloom::Rgb;

struct Figures {
    double median_ms, full_ms, damaged_percent;
    long elements, allocations;
};

// The page in page mode on `scenario`; `write(window, i)` writes the models of
// colour i % 2, which `prepare(host)` built beforehand through the core.
inline Figures measure(harness::Page which, const char* scenario, float scale,
                       const std::function<void(harness::PageMode&)>& prepare,
                       const std::function<void(ui::MainWindow&, int)>& write, int changes = 200) {
    harness::PageMode host({.page = which, .scenario = scenario, .size = {368, 400}, .scale = scale, .show = false});
    prepare(host);
    write(host.window(), 1);
    host.resize({368, 0});
    host.show();
    toolkit::Window& w = host.page_window();
    toolkit::widgets::ScrollView& page = host.page();
    toolkit::PixelBuffer target;
    w.damage_all();
    w.render(target);
    const float page_area = page.width() * page.height();

    std::vector<double> times, damaged;
    const std::uint64_t elements_before = toolkit::Element::constructed_count();
    const long allocations_before = bench_support::allocations();
    for (int i = 0; i < changes; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        write(host.window(), i);
        w.update();
        const toolkit::Rect d = w.damage();
        w.render(target);
        times.push_back(ms_since(t0));
        damaged.push_back(100.0 * d.width * d.height / page_area);
    }
    Figures f{};
    f.median_ms = median(times);
    f.damaged_percent = median(damaged);
    f.elements = long(toolkit::Element::constructed_count() - elements_before) / changes;
    f.allocations = (bench_support::allocations() - allocations_before) / changes;

    times.clear();
    for (int i = 0; i < 50; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        w.damage_all();
        w.render(target);
        times.push_back(ms_since(t0));
    }
    f.full_ms = median(times);
    return f;
}

// What a colour refresh writes into the Values page's properties.
struct ValuesState {
    toolkit::ModelPtr<ui::FormatRow> rows;
    std::string white, black;
    int white_level, black_level;
    toolkit::Color color;
};

inline ValuesState values_state(harness::PageMode& host, Rgb c) {
    host.set_color(c);
    const ui::MainWindow& w = host.window();
    return {w.format_rows(), w.contrast_white(), w.contrast_black(), w.contrast_white_level(), w.contrast_black_level(),
            w.current_color()};
}

inline void write_values(ui::MainWindow& w, const ValuesState& s) {
    w.format_rows = s.rows;
    w.contrast_white = s.white;
    w.contrast_black = s.black;
    w.contrast_white_level = s.white_level;
    w.contrast_black_level = s.black_level;
    w.current_color = s.color;
}

inline constexpr Rgb COLOUR_A{0xFF, 0x6B, 0x35}, COLOUR_B{0x3A, 0x7B, 0xD5};

inline void print(const char* page, float scale, const Figures& f) {
    std::printf("pages/%s color-change scale%d: %.3f ms, damaged %.0f %% of the page, elements created %ld, "
                "allocations %ld\n",
                page, int(scale), f.median_ms, f.damaged_percent, f.elements, f.allocations);
    std::printf("pages/%s full-repaint scale%d: %.3f ms\n", page, int(scale), f.full_ms);
}

// Both pages at scale 1 and 2; the models of the two colours are built first.
inline void run_all() {
    for (float scale : {1.0f, 2.0f}) {
        ValuesState values[2];
        print("values", scale,
              measure(
                  harness::Page::values, "all", scale,
                  [&](harness::PageMode& h) { values[0] = values_state(h, COLOUR_A), values[1] = values_state(h, COLOUR_B); },
                  [&](ui::MainWindow& w, int i) { write_values(w, values[i % 2]); }));
        toolkit::ModelPtr<ui::HarmonyRow> harmony[2];
        print("harmony", scale,
              measure(
                  harness::Page::harmony, "default", scale,
                  [&](harness::PageMode& h) {
                      for (int i = 0; i < 2; ++i) {
                          h.set_color(i ? COLOUR_B : COLOUR_A);
                          harmony[i] = h.window().harmony_rows();
                      }
                  },
                  [&](ui::MainWindow& w, int i) { w.harmony_rows = harmony[i % 2]; }));
    }
}

}  // namespace pages_bench
