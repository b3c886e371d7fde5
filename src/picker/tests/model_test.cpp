#include <doctest/doctest.h>

#include <cmath>
#include <limits>

#include "picker/model.hpp"

using namespace shadeloom;

TEST_CASE("zoom start index and steps") {
    struct Case {
        std::uint32_t setting, start;
    };
    for (const Case c : {Case{0, 0}, {4, 0}, {5, 1}, {6, 1}, {8, 2}, {10, 3}, {14, 4}, {20, 5}, {48, 8}, {49, 3},
                         {0xFFFFFFFF, 3}}) {
        CHECK_MESSAGE(start_zoom_index(c.setting) == c.start, c.setting);
    }
    struct Step {
        std::uint32_t index;
        std::int32_t delta;
        std::uint32_t next;
    };
    for (const Step s : {Step{3, 1, 4}, {3, -1, 2}, {8, 1, 8}, {0, -1, 0}, {0, std::numeric_limits<std::int32_t>::min(), 0},
                         {8, std::numeric_limits<std::int32_t>::max(), 8}}) {
        CHECK(step_zoom_index(s.index, s.delta) == s.next);
    }
    // Stored 10: the wheel goes 14, 20, 28, 36, 48 and stays.
    std::uint32_t i = start_zoom_index(10);
    std::vector<std::uint32_t> seen;
    for (int n = 0; n < 7; ++n) seen.push_back(MAGNIFIER_ZOOMS[i = step_zoom_index(i, 1)]);
    CHECK(seen == std::vector<std::uint32_t>{14, 20, 28, 36, 48, 48, 48});
}

TEST_CASE("wheel deltas add up to whole notches") {
    struct Case {
        const char* what;
        std::vector<std::int32_t> deltas;
        std::vector<std::uint32_t> zoom_after_each;  // from index 3
    };
    const Case cases[] = {
        {"a notch up", {120}, {4}},
        {"a notch down", {-120}, {2}},
        {"three thirds", {40, 40, 40}, {3, 3, 4}},
        {"a touchpad's quarters", {30, 30, 30, 30, 30, 30, 30, 30}, {3, 3, 3, 4, 4, 4, 4, 5}},
        // The turn drops the 60 up, so two 60s down make a whole notch.
        {"half up, then half down twice", {60, -60, -60}, {3, 3, 2}},
        {"two notches in one message", {240}, {5}},
        {"a notch and a half, then a half", {180, 60}, {4, 5}},
        {"zero changes nothing", {0, 60, 0, 60}, {3, 3, 3, 4}},
        {"up to the end and past it", {120, 120, 120, 120, 120, 120}, {4, 5, 6, 7, 8, 8}},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        std::uint32_t index = 3;
        std::int32_t remainder = 0;
        std::vector<std::uint32_t> seen;
        for (const std::int32_t delta : c.deltas) {
            const WheelSteps w = wheel_steps(remainder, delta);
            remainder = w.remainder;
            index = step_zoom_index(index, w.steps);
            seen.push_back(index);
        }
        CHECK(seen == c.zoom_after_each);
    }
}

TEST_CASE("rounding helpers") {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        std::int32_t round, trunc;
    };
    for (const Case c : {Case{0.5, 1, 0}, {-0.5, -1, 0}, {2.5, 3, 2}, {-2.5, -3, -2}, {1.4999, 1, 1}, {nan, 0, 0},
                         {1e20, 2147483647, 2147483647}, {-1e20, -2147483647 - 1, -2147483647 - 1},
                         {0.49999999999999994, 0, 0}}) {
        CHECK_MESSAGE(round_i32(c.v) == c.round, c.v);
        CHECK_MESSAGE(trunc_i32(c.v) == c.trunc, c.v);
    }
}

namespace {

// A 16 x 12 capture whose red is x*10, green y*10 and blue x+y.
struct Fixture {
    std::vector<std::uint32_t> px;
    std::int32_t w = 16, h = 12;
    Fixture() {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                // The high byte is set on purpose: reads must mask it.
                px.push_back(0xFF000000u | std::uint32_t(x * 10) << 16 | std::uint32_t(y * 10) << 8 | std::uint32_t(x + y));
            }
        }
    }
    CaptureView view(std::span<const PixelRect> monitors = {}) const { return CaptureView{px.data(), w, h, monitors}; }
};

}  // namespace

TEST_CASE("sample_average over the spot") {
    const Fixture f;
    // Two monitors leaving the bottom-right 6 x 4 corner uncovered.
    const PixelRect monitors[] = {{0, 0, 10, 12}, {10, 0, 16, 8}};
    struct Case {
        const char* what;
        std::uint32_t spot;
        std::int32_t x, y;
        bool with_monitors;
        Rgb expect;
    };
    const Case cases[] = {
        {"spot 1 centre", 1, 5, 6, false, {50, 60, 11}},
        {"spot 5 centre", 5, 5, 6, false, {50, 60, 11}},
        {"spot 9 centre", 9, 8, 6, false, {80, 60, 14}},
        // Only x 0..2, y 0..2 inside: means 10, 10, 2.
        {"spot 5 top-left corner", 5, 0, 0, false, {10, 10, 2}},
        // x 14, 15 and y 10, 11: red 145 (half up from 145), green 105, blue 25.
        {"spot 3 bottom-right corner", 3, 15, 11, false, {145, 105, 25}},
        {"spot 9 left edge", 9, 0, 6, false, {20, 60, 8}},
        {"fully outside", 9, -20, -20, false, {0, 0, 0}},
        {"even spot rounds down to odd", 4, 5, 6, false, {50, 60, 11}},
        // Beside the uncovered corner: only rows 5..7 of columns 10..14 count.
        {"beside an uncovered strip", 5, 12, 7, true, {120, 60, 18}},
        {"inside the uncovered strip", 1, 12, 10, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const CaptureView v = c.with_monitors ? f.view(monitors) : f.view();
        const Rgb got = sample_average(v, c.spot, c.x, c.y);
        CHECK_MESSAGE(got == c.expect, c.what, ": ", int(got.r), " ", int(got.g), " ", int(got.b));
    }
}

TEST_CASE("sample_average rounds a tie half up") {
    // Two pixels 0 and 1 (the others outside): mean 0.5 gives 1, mean 127.5 gives 128.
    const std::uint32_t px[] = {0x000000, 0x01FF01, 0xFFFFFF, 0x000000};
    const CaptureView v{px, 2, 2, {}};
    const PixelRect only_top[] = {{0, 0, 2, 1}};
    CHECK(sample_average(CaptureView{px, 2, 2, only_top}, 3, 0, 0) == Rgb{1, 128, 1});
    CHECK(sample_average(v, 3, 0, 0) == Rgb{64, 128, 64});  // 256/4, 510/4 = 127.5 -> 128, 256/4
}

TEST_CASE("magnifier_layout at common scales") {
    struct Case {
        double s;
        MagnifierLayout m;
    };
    for (const Case c : {Case{1, {176, 12, 8, 30, 16, 200, 238}}, {1.25, {220, 15, 10, 38, 20, 250, 298}},
                         {1.5, {264, 18, 12, 45, 24, 300, 357}}, {2, {352, 24, 16, 60, 32, 400, 476}}}) {
        const MagnifierLayout m = magnifier_layout(c.s);
        CHECK_MESSAGE(m.lens == c.m.lens, c.s);
        CHECK(m.padding == c.m.padding);
        CHECK(m.lens_bar_gap == c.m.lens_bar_gap);
        CHECK(m.bar_height == c.m.bar_height);
        CHECK(m.cursor_gap == c.m.cursor_gap);
        CHECK(m.width == c.m.width);
        CHECK(m.height == c.m.height);
    }
}

TEST_CASE("place_magnifier flips at the edges and clamps") {
    const MagnifierLayout m = magnifier_layout(1);
    const PixelRect mon{0, 0, 1920, 1080};
    struct Case {
        const char* what;
        PixelRect mon;
        std::int32_t cx, cy;
        PixelRect expect;
    };
    const Case cases[] = {
        {"right and below", mon, 100, 100, {104, 104, 304, 342}},
        // 204 px from the right edge still fits; 203 flips.
        {"fits at 204 from the right", mon, 1920 - 204, 100, {1720, 104, 1920, 342}},
        {"flips at 203 from the right", mon, 1920 - 203, 100, {1717 - 204, 104, 1717 - 4, 342}},
        {"fits at 242 from the bottom", mon, 100, 1080 - 242, {104, 842, 304, 1080}},
        {"flips at 241 from the bottom", mon, 100, 1080 - 241, {104, 839 - 242, 304, 839 - 4}},
        {"bottom-right corner", mon, 1910, 1075, {1910 - 204, 1075 - 242, 1910 - 4, 1075 - 4}},
        // Top-left: flipped left/up would be off the monitor; clamped to -P.
        {"clamped at the top-left", PixelRect{0, 0, 150, 200}, 10, 10, {-12, -12, 188, 226}},
        {"negative monitor", PixelRect{-1280, 0, 0, 1024}, -10, 500, {-10 - 204, 504, -14, 742}},
        {"negative monitor's left edge", PixelRect{-1280, 0, 0, 1024}, -1279, 10, {-1279 + 4, 14, -1279 + 204, 252}},
        {"monitor smaller than the lens", PixelRect{0, 0, 100, 100}, 50, 50, {-12, -12, 188, 226}},
    };
    for (const Case& c : cases) {
        const PixelRect r = place_magnifier(m, c.mon, c.cx, c.cy);
        CHECK_MESSAGE(r == c.expect, c.what, ": ", r.left, ",", r.top, ",", r.right, ",", r.bottom);
    }
}

TEST_CASE("rgb decimal text") {
    CHECK(rgb_decimal_text(Rgb{255, 107, 53}) == "255, 107, 53");
    CHECK(rgb_decimal_text(Rgb{0, 0, 0}) == "0, 0, 0");
}
