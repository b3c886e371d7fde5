#include <doctest/doctest.h>

#include <cstdlib>
#include <string>

#include "wine_harness.hpp"

using namespace shadeloom;
using namespace shadeloom::test;

namespace {

bool inside(const PixelRect& r, std::int32_t x, std::int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Pixels outside the magnifier and the bubble that differ from the pattern.
std::size_t pattern_mismatches(const Screenshot& s, PixelRect magnifier, PixelRect bubble) {
    std::size_t bad = 0;
    for (std::int32_t y = 0; y < s.h; ++y) {
        for (std::int32_t x = 0; x < s.w; ++x) {
            if (inside(magnifier, x, y) || inside(bubble, x, y)) continue;
            bad += s.at(x, y) != screen_pattern(x, y);
        }
    }
    return bad;
}

void open_pick_at(Harness& h, std::int32_t x, std::int32_t y) {
    SetCursorPos(x + h.origin_x, y + h.origin_y);
    if (h.settings.picker.hide_window) h.hide_main_to_tray();
    // The capture follows: the pattern must show at the cursor and where a hidden main window was.
    REQUIRE(h.wait_uncovered(x, y));
    REQUIRE(h.open());
    REQUIRE(is_picking());
    REQUIRE_MESSAGE(h.wait_lens(x, y), "the lens does not show the cursor's pixel");
}

Rgb confirm(Harness& h) {
    h.log.clear();
    SendMessageW(picker_detail::overlay_window(), WM_KEYDOWN, VK_RETURN, 0);
    h.run_posts();
    REQUIRE(h.log.size() == 1);
    const std::string hex = h.log[0].substr(std::string("picked #").size());
    const auto v = static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
    return to_rgb(v);
}

}  // namespace

TEST_CASE("the frozen picture, the magnifier and the bubble on the screen") {
    Harness h;
    h.settings.picker.hide_window = true;
    struct Case {
        std::string name;
        std::int32_t x, y;
        int plus_presses;
        std::int32_t cell;
    };
    const Case cases[] = {
        {"screen-centre", 600, 450, 0, 10},  // over the main window, which must be absent
        {"screen-bottom-right", 1900, 1070, 0, 10},
        {"screen-zoom-28", 1000, 300, 3, 28},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        h.show_main();
        open_pick_at(h, c.x, c.y);
        for (int i = 0; i < c.plus_presses; ++i) SendMessageW(picker_detail::overlay_window(), WM_KEYDOWN, VK_ADD, 0);
        CHECK_MESSAGE(h.wait_lens(c.x, c.y, 1, c.cell), "the lens does not show the zoomed cells");
        const PixelRect mag = picker_detail::magnifier_rect();
        const PixelRect bubble = picker_detail::hint_rect();
        const Screenshot s = screenshot(h, c.name);
        CHECK(pattern_mismatches(s, mag, bubble) == 0);

        const MagnifierLayout m = magnifier_layout(1);
        CHECK(mag == place_magnifier(m, PixelRect{0, 0, 1920, 1080}, c.x, c.y));
        if (c.x > 1000) {
            CHECK(mag.right <= c.x);  // left of and above the cursor
            CHECK(mag.bottom <= c.y);
        }
        // The lens centre shows the cursor's pixel; the next cell its right neighbour.
        const std::int32_t c0 = m.padding + m.lens / 2;
        CHECK(s.at(mag.left + c0 - 1, mag.top + c0 - 1) == screen_pattern(c.x, c.y));
        CHECK(s.at(mag.left + c0 - 1 + c.cell, mag.top + c0 - 1) == screen_pattern(c.x + 1, c.y));
        // The bubble: centred, 18 px below the top.
        CHECK(bubble.top == 18);
        CHECK(std::abs(bubble.left + bubble.right - 1920) <= 1);
        CHECK(s.at((bubble.left + bubble.right) / 2, bubble.top + 2) != screen_pattern((bubble.left + bubble.right) / 2, bubble.top + 2));

        const Rgb got = confirm(h);
        const std::uint32_t v = std::uint32_t{got.r} << 16 | std::uint32_t{got.g} << 8 | got.b;
        CHECK(v == pattern_color(c.x, c.y));
        // Decoded back to the position.
        CHECK(std::int32_t(got.r | (got.b & 0xF) << 8) == c.x);
        CHECK(std::int32_t(got.g | (got.b >> 4) << 8) == c.y);
    }
}

TEST_CASE("spot 5 over a checkerboard gives the rounded mean") {
    Harness h;
    h.settings.picker.hide_window = false;
    h.settings.picker.spot_size = 5;
    for (const POINT p : {POINT{1550, 650}, POINT{1551, 650}}) {
        open_pick_at(h, p.x, p.y);
        const Rgb got = confirm(h);
        // 13 pixels of the centre's colour, 12 of the other.
        const bool centre_white = ((p.x + p.y) & 1) != 0;
        const std::uint8_t want = centre_white ? (13 * 255 + 12) / 25 : (12 * 255 + 12) / 25;
        CHECK(got == Rgb{want, want, want});
    }
}
