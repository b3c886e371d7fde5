// The main window with the harness's core state: creation with its globals, the first
// layout at 400 x 720 and full frames at scale 1 and 2. Prints medians of 30 runs.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/element.hpp"
#include "toolkit/render/pixel_buffer.hpp"
#include "toolkit/testing/bench.hpp"
#include "ui/main_window.hpp"
#include "ui/tests/harness/harness.hpp"

namespace {
using bench_support::Clock;
using bench_support::median;
using bench_support::ms_since;
}  // namespace

int main() {
    std::vector<double> create, layout, frame1, frame2;
    for (int run = 0; run < 30; ++run) {
        for (float scale : {1.0f, 2.0f}) {
            auto start = Clock::now();
            harness::Harness h({.fonts = true, .scale = scale, .size = {380, 600}, .show = false});
            if (scale == 1) create.push_back(ms_since(start));
            toolkit::Window& w = h.toolkit_window();
            start = Clock::now();
            w.set_size({400, 720});
            toolkit::update_dynamic_places();
            (void)h.window().preferred_height();
            (void)h.get("page").height();
            if (scale == 1) layout.push_back(ms_since(start));
            toolkit::PixelBuffer pixels;
            start = Clock::now();
            w.damage_all();
            w.render(pixels);
            (scale == 1 ? frame1 : frame2).push_back(ms_since(start));
        }
    }
    std::printf("ui/main-window: create %.2f ms, layout %.2f ms, frame1 %.2f ms, frame2 %.2f ms\n", median(create),
                median(layout), median(frame1), median(frame2));
    // What the tree alone costs in memory, for the idle figure of the program.
    const std::uint64_t before = toolkit::Element::constructed_count();
    const std::size_t bytes_before = toolkit::Element::live_bytes();
    {
        harness::Harness h({.fonts = true, .size = {400, 720}});
        const std::uint64_t n = toolkit::Element::constructed_count() - before;
        // Each as the base Element, then as built: the kinds and components add their own members.
        std::printf("ui/main-window elements: %llu built, %zu bytes each, %.1f MB; as built %.2f MB\n",
                    static_cast<unsigned long long>(n), sizeof(toolkit::Element),
                    double(n) * sizeof(toolkit::Element) / (1024.0 * 1024.0),
                    double(toolkit::Element::live_bytes() - bytes_before) / (1024.0 * 1024.0));
    }
    return 0;
}
