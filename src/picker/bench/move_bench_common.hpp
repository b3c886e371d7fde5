#pragma once
// The magnifier render per mouse move at a given scale over a synthetic
// capture: medians and heap allocations per move, natively and under Wine.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "picker/model.hpp"

namespace shadeloom::bench {

inline std::atomic<long> g_allocations{0};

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
    const long before = g_allocations.load();
    for (int i = 0; i < moves; ++i) {
        f.cursor_x = 300 + i * 3;
        f.cursor_y = 200 + i * 2;
        const auto t0 = std::chrono::steady_clock::now();
        r.render(out, view, f, text);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const long allocations = g_allocations.load() - before;
    std::nth_element(times.begin(), times.begin() + moves / 2, times.end());
    return MoveFigures{times[static_cast<std::size_t>(moves / 2)], allocations / moves};
}

}  // namespace shadeloom::bench
