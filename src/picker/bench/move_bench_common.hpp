#pragma once
// The magnifier render per mouse move at a given scale over a synthetic
// capture: medians and heap allocations per move, natively and under Wine (the
// program links toolkit_alloc_counter).

#include <chrono>
#include <cstdio>
#include <vector>

#include "picker/model.hpp"
#include "toolkit/testing/bench.hpp"

namespace shadeloom::bench {

struct MoveFigures {
    double median_ms;
    long allocations_per_move;
};

// Renders moves along a diagonal; the first render at the scale is excluded.
inline MoveFigures measure_moves(double scale, PixelBuffer out, const TextPainter& text, int moves = 300) {
    const std::int32_t w = 1920, h = 1080;
    static std::vector<std::uint32_t> capture;
    if (capture.empty()) {
        capture.resize(static_cast<std::size_t>(w) * h);
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) capture[static_cast<std::size_t>(y) * w + x] = std::uint32_t(x * 131 + y * 7) & 0xFFFFFF;
        }
    }
    const OverlayView view{CaptureView{capture.data(), w, h, {}}, nullptr, PixelRect{0, 0, 0, 0}};
    MagnifierRenderer r;
    r.set_scale(scale);
    MagnifierFrame f{400, 300, PixelRect{0, 0, w, h}, 3, 5, true, true};
    r.render(out, view, f, text);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(moves));
    const long before = bench_support::allocations();
    for (int i = 0; i < moves; ++i) {
        f.cursor_x = 300 + i * 3;
        f.cursor_y = 200 + i * 2;
        const auto t0 = std::chrono::steady_clock::now();
        r.render(out, view, f, text);
        times.push_back(bench_support::ms_since(t0));
    }
    const long allocations = bench_support::allocations() - before;
    return MoveFigures{bench_support::median(std::move(times)), allocations / moves};
}

}  // namespace shadeloom::bench
