#include <doctest/doctest.h>

#include "wine_harness.hpp"

using namespace shadeloom;
using namespace shadeloom::test;

namespace {

// Opens a pick from a fresh start: start_pick, then its timer.
void open_pick(Harness& h) {
    start_pick(h.host);
    REQUIRE(h.fire_timer());
}

void send_key(WPARAM key) {
    const HWND overlay = picker_detail::overlay_window();
    REQUIRE(overlay != nullptr);
    SendMessageW(overlay, WM_KEYDOWN, key, 0);
}

constexpr POINT CURSOR{500, 400};  // over the main window

}  // namespace

TEST_CASE("a pick from start to result step") {
    const std::string over_pattern = hex_string(to_rgb(pattern_color(CURSOR.x, CURSOR.y)), true, true);
    const std::string over_main = hex_string(to_rgb(Harness::MAIN_COLOR), true, true);
    struct Case {
        bool hide_window, visible, picked;
        const char* start_log;
        const char* result_log;  // "{c}" stands for the colour under the cursor
    };
    const Case cases[] = {
        {true, true, true, "remember, hide, timer 16", "refresh, set_color {c}, copy hex {c}, show, timer 300"},
        {true, true, false, "remember, hide, timer 16", "show, timer 300"},
        {true, false, true, "timer 0", "refresh, set_color {c}, copy hex {c}"},
        {true, false, false, "timer 0", ""},
        {false, true, true, "timer 0", "refresh, set_color {c}, copy hex {c}, front"},
        {false, true, false, "timer 0", "front"},
        {false, false, true, "timer 0", "refresh, set_color {c}, copy hex {c}"},
        {false, false, false, "timer 0", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.hide_window);
        CAPTURE(c.visible);
        CAPTURE(c.picked);
        Harness h;
        h.settings.picker.hide_window = c.hide_window;
        if (!c.visible) h.hide_main_to_tray();
        SetCursorPos(CURSOR.x + h.origin_x, CURSOR.y + h.origin_y);
        h.history = {"#000001", "#000002"};

        start_pick(h.host);
        CHECK(h.joined_log() == c.start_log);
        CHECK(pick_in_progress());
        CHECK_FALSE(is_picking());
        REQUIRE(h.timers.size() == 1);
        // The main window is in the picture only when it stayed visible: the screen shows that
        // before the capture.
        const bool main_shown = c.visible && !c.hide_window;
        REQUIRE(h.wait_screen(CURSOR.x, CURSOR.y, main_shown ? Harness::MAIN_COLOR : pattern_color(CURSOR.x, CURSOR.y)));
        h.log.clear();
        h.fire_timer();
        REQUIRE(is_picking());
        CHECK((IsWindowVisible(h.main) != 0) == main_shown);
        send_key(c.picked ? VK_RETURN : VK_ESCAPE);
        CHECK_FALSE(is_picking());
        CHECK(h.log.empty());  // nothing before the event-loop turn
        h.run_posts();

        const std::string colour = main_shown ? over_main : over_pattern;
        std::string want = c.result_log;
        for (std::size_t at; (at = want.find("{c}")) != std::string::npos;) want.replace(at, 3, colour);
        CHECK(h.joined_log() == want);
        if (c.picked) {
            CHECK(h.history == std::vector<std::string>{colour, "#000001", "#000002"});
        } else {
            CHECK(h.history.size() == 2);
        }
        CHECK((IsWindowVisible(h.main) != 0) == c.visible);
        if (c.hide_window && c.visible) {
            // The 300 ms timer turns the transitions back on.
            REQUIRE(h.timers.size() == 1);
            CHECK(h.timers.front().delay == std::chrono::milliseconds(300));
            h.fire_timer();
        }
        CHECK(h.timers.empty());
        CHECK(picker_detail::live_gdi_objects() == 0);
    }
}

TEST_CASE("copy follows copy_format and the format flags; history stays canonical") {
    struct Case {
        const char* format;
        bool upper, hash, auto_copy;
    };
    for (const Case c : {Case{"hex", false, false, true}, {"rgb", true, true, true}, {"hsl", false, true, true},
                         {"hex", true, true, false}}) {
        CAPTURE(c.format);
        Harness h;
        h.settings.picker.hide_window = false;
        h.settings.picker.copy_format = c.format;
        h.settings.picker.auto_copy = c.auto_copy;
        h.settings.format.hex_upper = c.upper;
        h.settings.format.hex_hash = c.hash;
        SetCursorPos(1000 + h.origin_x, 200 + h.origin_y);
        open_pick(h);
        h.log.clear();
        send_key(VK_SPACE);
        h.run_posts();
        const Rgb colour = to_rgb(pattern_color(1000, 200));
        const std::string set = "set_color " + hex_string(colour, true, true);
        std::string want = "refresh, " + set;
        if (c.auto_copy) want += ", copy " + std::string(c.format) + " " + format_color(colour, c.format, h.settings.format);
        CHECK(h.joined_log() == want + ", front");
        CHECK(h.history == std::vector<std::string>{hex_string(colour, true, true)});
    }
}

TEST_CASE("a gone main window keeps the history but still sets and copies") {
    Harness h;
    h.settings.picker.hide_window = false;
    SetCursorPos(1000 + h.origin_x, 200 + h.origin_y);
    open_pick(h);
    h.main_exists = false;
    h.log.clear();
    send_key(VK_RETURN);
    h.run_posts();
    const std::string hex = hex_string(to_rgb(pattern_color(1000, 200)), true, true);
    CHECK(h.joined_log() == "set_color " + hex + ", copy hex " + hex + ", front");
    CHECK(h.history.empty());
}

TEST_CASE("the host gone at the timer or at the completion: nothing happens") {
    SUBCASE("at the timer") {
        Harness h;
        start_pick(h.host);
        auto keep = std::move(h.timers);
        h.host.reset();
        h.log.clear();
        keep.front().body();
        CHECK_FALSE(is_picking());
        CHECK_FALSE(pick_in_progress());
        CHECK(h.log.empty());
        CHECK_FALSE(IsWindowVisible(h.main));  // hidden for the pick; its core is gone
    }
    SUBCASE("at the completion") {
        Harness h;
        open_pick(h);
        h.log.clear();
        send_key(VK_RETURN);
        h.host.reset();
        h.run_posts();
        CHECK(h.log.empty());
    }
}

TEST_CASE("a second start while one is starting or open does nothing") {
    Harness h;
    h.settings.picker.hide_window = true;
    start_pick(h.host);
    start_pick(h.host);  // within the start delay
    CHECK(h.joined_log() == "remember, hide, timer 16");
    h.fire_timer();
    REQUIRE(is_picking());
    const HWND overlay = picker_detail::overlay_window();
    start_pick(h.host);  // while open
    CHECK(h.timers.empty());
    CHECK(picker_detail::overlay_window() == overlay);
    // A stray request arriving while the pick is open is cancelled; the pick goes on.
    h.log.clear();
    open_picker_overlay(PickRequest{h.host, false, false});
    CHECK(h.log.empty());
    CHECK(picker_detail::overlay_window() == overlay);
    CHECK(is_picking());
}

TEST_CASE("failures cancel at once and bring a hidden window back") {
    struct Case {
        const char* what;
        bool capture, window, timer_refused;
    };
    for (const Case c : {Case{"capture", true, false, false}, {"window", false, true, false}, {"no timer", false, false, true}}) {
        CAPTURE(c.what);
        Harness h;
        picker_detail::faults().capture = c.capture;
        picker_detail::faults().window = c.window;
        h.timers_work = !c.timer_refused;
        start_pick(h.host);
        h.fire_timer();
        picker_detail::faults() = {};
        CHECK_FALSE(is_picking());
        CHECK_FALSE(pick_in_progress());
        CHECK(h.posts.empty());  // straight to the result step
        CHECK(h.joined_log() == (c.timer_refused ? "remember, hide, show" : "remember, hide, timer 16, show, timer 300"));
        CHECK(IsWindowVisible(h.main));
        CHECK(picker_detail::live_gdi_objects() == 0);
    }
}

TEST_CASE("the completion record is one-shot: a second fill drops the first unrun") {
    Harness h;
    h.settings.picker.hide_window = false;
    open_pick(h);
    send_key(VK_ESCAPE);  // first completion waits, its post not yet run
    SetCursorPos(1000 + h.origin_x, 200 + h.origin_y);
    open_pick(h);
    send_key(VK_RETURN);
    h.log.clear();
    h.run_posts();  // two posts, one completion
    const std::string hex = hex_string(to_rgb(pattern_color(1000, 200)), true, true);
    CHECK(h.joined_log() == "refresh, set_color " + hex + ", copy hex " + hex + ", front");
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
        open_pick(h);
        REQUIRE(is_picking());
        CHECK((picker_detail::hint_rect() != PixelRect{0, 0, 0, 0}) == c.bubble);
        CHECK((picker_detail::magnifier_rect() != PixelRect{0, 0, 0, 0}) == c.magnifier);
        // The overlay paints without the surfaces that failed.
        CHECK(pump_until([] { return !GetUpdateRect(picker_detail::overlay_window(), nullptr, FALSE); }));
        h.log.clear();
        send_key(VK_RETURN);
        picker_detail::faults() = {};
        h.run_posts();
        CHECK(h.log.size() == 4);  // refresh, set_color, copy, front
    }
}
