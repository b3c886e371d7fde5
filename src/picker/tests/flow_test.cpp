#include <doctest/doctest.h>

#include "wine_harness.hpp"

using namespace shadeloom;
using namespace shadeloom::test;

namespace {

void send_key(WPARAM key) {
    const HWND overlay = picker_detail::overlay_window();
    REQUIRE(overlay != nullptr);
    SendMessageW(overlay, WM_KEYDOWN, key, 0);
}

constexpr POINT CURSOR{500, 400};  // over the main window

}  // namespace

TEST_CASE("a pick from the overlay to its completion") {
    const std::string over_pattern = hex_string(to_rgb(pattern_color(CURSOR.x, CURSOR.y)), true, true);
    const std::string over_main = hex_string(to_rgb(Harness::MAIN_COLOR), true, true);
    struct Case {
        bool main_shown, picked;
    };
    for (const Case c : {Case{true, true}, {true, false}, {false, true}, {false, false}}) {
        CAPTURE(c.main_shown);
        CAPTURE(c.picked);
        Harness h;
        h.settings.picker.hide_window = false;
        if (!c.main_shown) h.hide_main_to_tray();
        SetCursorPos(CURSOR.x + h.origin_x, CURSOR.y + h.origin_y);
        // What the screen shows is what the capture holds.
        REQUIRE(h.wait_screen(CURSOR.x, CURSOR.y, c.main_shown ? Harness::MAIN_COLOR : pattern_color(CURSOR.x, CURSOR.y)));
        REQUIRE(h.open());
        REQUIRE(is_picking());
        send_key(c.picked ? VK_RETURN : VK_ESCAPE);
        CHECK_FALSE(is_picking());
        CHECK(h.log.empty());  // nothing before the event-loop turn
        CHECK(h.posts.size() == 1);
        h.run_posts();
        CHECK(h.joined_log() == (c.picked ? "picked " + (c.main_shown ? over_main : over_pattern) : "cancelled"));
        // The picker leaves the main window as it found it.
        CHECK((IsWindowVisible(h.main) != 0) == c.main_shown);
        CHECK(picker_detail::live_gdi_objects() == 0);
    }
}

TEST_CASE("a second overlay while one is open is refused") {
    Harness h;
    h.settings.picker.hide_window = false;
    REQUIRE(h.open());
    const HWND overlay = picker_detail::overlay_window();
    CHECK_FALSE(h.open());
    CHECK(picker_detail::overlay_window() == overlay);
    CHECK(is_picking());
    // The refused one's completion is dropped unrun; the open pick's still comes.
    send_key(VK_ESCAPE);
    h.run_posts();
    CHECK(h.joined_log() == "cancelled");
}

TEST_CASE("a failed capture or window refuses at once and keeps nothing") {
    struct Case {
        const char* what;
        bool capture, window;
    };
    for (const Case c : {Case{"capture", true, false}, {"window", false, true}}) {
        CAPTURE(c.what);
        Harness h;
        h.settings.picker.hide_window = false;
        picker_detail::faults().capture = c.capture;
        picker_detail::faults().window = c.window;
        CHECK_FALSE(h.open());
        picker_detail::faults() = {};
        CHECK_FALSE(is_picking());
        CHECK(h.posts.empty());
        CHECK(h.log.empty());
        CHECK(picker_detail::live_gdi_objects() == 0);
    }
}

TEST_CASE("the completion record is one-shot: a second fill drops the first unrun") {
    Harness h;
    h.settings.picker.hide_window = false;
    REQUIRE(h.open());
    send_key(VK_ESCAPE);  // first completion waits, its post not yet run
    SetCursorPos(1000 + h.origin_x, 200 + h.origin_y);
    REQUIRE(h.open());
    send_key(VK_RETURN);
    h.run_posts();  // two posts, one completion
    CHECK(h.joined_log() == "picked " + hex_string(to_rgb(pattern_color(1000, 200)), true, true));
}

TEST_CASE("an empty hint gives no bubble; a failed bubble or magnifier surface goes on without") {
    struct Case {
        const char* hint;
        bool bubble_fails, magnifier_fails;
        bool bubble, magnifier;
    };
    for (const Case c : {Case{"", false, false, false, true}, {"hint", false, false, true, true}, {"hint", true, false, false, true},
                         {"hint", false, true, true, false}}) {
        CAPTURE(c.hint);
        CAPTURE(c.magnifier_fails);
        Harness h;
        h.hint = c.hint;
        h.settings.picker.hide_window = false;
        picker_detail::faults().bubble = c.bubble_fails;
        picker_detail::faults().magnifier = c.magnifier_fails;
        SetCursorPos(900 + h.origin_x, 500 + h.origin_y);
        REQUIRE(h.open());
        CHECK((picker_detail::hint_rect() != PixelRect{0, 0, 0, 0}) == c.bubble);
        CHECK((picker_detail::magnifier_rect() != PixelRect{0, 0, 0, 0}) == c.magnifier);
        // The overlay paints without the surfaces that failed.
        CHECK(pump_until([] { return !GetUpdateRect(picker_detail::overlay_window(), nullptr, FALSE); }));
        send_key(VK_RETURN);
        picker_detail::faults() = {};
        h.run_posts();
        CHECK(h.joined_log() == "picked " + hex_string(to_rgb(pattern_color(900, 500)), true, true));
    }
}
