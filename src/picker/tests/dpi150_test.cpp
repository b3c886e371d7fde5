#include <doctest/doctest.h>

#include "wine_harness.hpp"

using namespace shadeloom;
using namespace shadeloom::test;

// Run in a prefix at LogPixels 144: every monitor has scale 1.5.
TEST_CASE("a pick at 150 %") {
    Harness h;
    h.settings.picker.hide_window = false;
    REQUIRE(monitor_at(960, 540).scale == doctest::Approx(1.5));
    SetCursorPos(700 + h.origin_x, 700 + h.origin_y);
    REQUIRE(h.open());
    REQUIRE(is_picking());
    CHECK(picker_detail::magnifier_scale() == 1.5);
    const PixelRect mag = picker_detail::magnifier_rect();
    CHECK(mag == place_magnifier(magnifier_layout(1.5), PixelRect{0, 0, 1920, 1080}, 700, 700));
    CHECK(mag.right - mag.left == 300);  // a 264 px lens with 18 px padding
    CHECK(mag.bottom - mag.top == 357);
    const PixelRect bubble = picker_detail::hint_rect();
    CHECK(bubble.top == 27);
    CHECK(std::abs(bubble.left + bubble.right - 1920) <= 1);
    CHECK_MESSAGE(h.wait_lens(700, 700), "the lens does not show the cursor's pixel");
    const Screenshot s = screenshot(h, "screen-dpi150");
    // The centre cell (factor 10) holds the cursor's pixel: c0 = 18 + 132.
    CHECK(s.at(mag.left + 150 - 1, mag.top + 150 - 1) == screen_pattern(700, 700));
    h.log.clear();
    SendMessageW(picker_detail::overlay_window(), WM_KEYDOWN, VK_RETURN, 0);
    h.run_posts();
    CHECK(h.joined_log() == "picked " + hex_string(to_rgb(pattern_color(700, 700)), true, true));
}
