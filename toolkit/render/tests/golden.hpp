#pragma once
// Golden-image checks: compare a frame with tests/golden/<name>.png within a small per-channel
// tolerance. SHADELOOM_UPDATE_GOLDEN=1 writes the golden instead (look at it before committing);
// every frame is also written to render-out/ in the build tree for looking at.

#include <doctest/doctest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "toolkit/render/pixel_buffer.hpp"

namespace golden {

inline void check(const std::string& name, const toolkit::PixelBuffer& frame, int tolerance = 3) {
    std::filesystem::path dir = TOOLKIT_GOLDEN_DIR;
    std::filesystem::create_directories("render-out");
    frame.write_png(std::filesystem::path("render-out") / (name + ".png"));
    const char* update = std::getenv("SHADELOOM_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        REQUIRE(frame.write_png(dir / (name + ".png")));
        return;
    }
    toolkit::PixelBuffer want = toolkit::PixelBuffer::read_png(dir / (name + ".png"));
    INFO("golden ", name);
    REQUIRE(want.width() == frame.width());
    REQUIRE(want.height() == frame.height());
    int worst = 0, bad = 0;
    std::string where;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            toolkit::Color a = frame.pixel(x, y), b = want.pixel(x, y);
            // Compare premultiplied values: colour under zero alpha does not matter.
            std::uint32_t pa = toolkit::premultiply(a), pb = toolkit::premultiply(b);
            int d = 0;
            for (int shift = 0; shift < 32; shift += 8)
                d = std::max(d, std::abs(int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF)));
            worst = std::max(worst, d);
            if (d > tolerance && ++bad <= 8) where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    INFO("worst channel difference ", worst, " at", where);
    CHECK(bad == 0);
}

}  // namespace golden
