// A pick's portable side on the virtual clock: the main window out of the way and back with the
// start and restore delays, and the result step's history, colour and copy.
#include <doctest/doctest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "main/actions.hpp"
#include "main/tests/core_fixture.hpp"

using namespace core_test;
using namespace std::chrono_literals;

namespace {

using Strings = std::vector<std::string>;

// A started core whose main window has its native handle, with the start-up's timers settled.
struct Picks : CoreFixture {
    struct Opened {
        PickRequest request;
        toolkit::TimePoint at;
    };
    std::vector<Opened> opened;

    Picks() {
        handle_from_query = 0;
        REQUIRE(start());
        advance(5s);
        REQUIRE(state().desktop->main_hwnd);
        state().toast_timer.stop();
        window().toast_visible.set(false);
        window().toast_text.set(std::string());
        log.clear();
    }
    bool begin() {
        return begin_pick(state(), [this](const PickRequest& r) { opened.push_back({r, now()}); });
    }
    // The main window hidden to the tray, as a close with close_to_tray leaves it.
    void hide_to_tray() {
        (void)ui::main_window_hide(window());
        state().desktop->window_visible = false;
    }
    std::string toast() { return window().toast_visible() ? window().toast_text() : std::string(); }
    Strings history_labels() {
        Strings out;
        for (const ui::ColorItem& item : window().history_items()->rows()) out.push_back(item.label);
        return out;
    }
};

}  // namespace

TEST_CASE("a pick's start and end: the main window out of the way and back") {
    struct Case {
        const char* what;
        bool hide_window, in_tray, system_shows;
        bool hidden, was_visible;
        toolkit::Duration delay;
    };
    const Case cases[] = {
        {"hidden for the pick", true, false, true, true, true, 16ms},
        {"left on screen", false, false, true, false, true, 0ms},
        {"in the tray", true, true, true, false, false, 0ms},
        {"not shown by the system", true, false, false, false, false, 0ms},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        Picks f;
        f.state().settings.picker.hide_window = c.hide_window;
        f.system_shows_window = c.system_shows;
        if (c.in_tray) f.hide_to_tray();
        f.state().settings.window.w.reset();
        const bool shown_before = f.backend().visible();
        const toolkit::TimePoint asked = f.now();

        REQUIRE(f.begin());
        CHECK(f.count("transitions off") == (c.hidden ? 1 : 0));
        CHECK(f.state().settings.window.w.has_value() == c.hidden);  // the geometry is kept before the hide
        CHECK(f.backend().visible() == (shown_before && !c.hidden));
        if (c.delay > 0ms) {
            f.advance(c.delay - 1ms);
            CHECK(f.opened.empty());
        }
        f.advance(c.delay > 0ms ? 1ms : 0ms);
        REQUIRE(f.opened.size() == 1);
        const PickRequest request = f.opened[0].request;
        CHECK(f.opened[0].at - asked == c.delay);
        CHECK(request.state.lock() == f.app->state);
        CHECK(request.hidden == c.hidden);
        CHECK(request.was_visible == c.was_visible);

        f.log.clear();
        pick_completion(request, PickResult{});
        // Shown again and raised, or raised where it stayed; one in the tray stays there.
        CHECK(f.backend().visible() == (shown_before || c.hidden));
        CHECK(f.count("raise") == (c.was_visible ? 1 : 0));
        f.advance(299ms);
        CHECK(f.count("transitions on") == 0);
        f.advance(1ms);
        CHECK(f.count("transitions on") == (c.hidden ? 1 : 0));
        f.advance(5s);
        CHECK(f.opened.size() == 1);
    }
}

TEST_CASE("without an event loop no pick starts, and a window hidden for it is back") {
    Picks f;
    f.state().settings.picker.hide_window = true;
    toolkit::EventLoop* const loop = toolkit::EventLoop::current();
    toolkit::EventLoop::set_current(nullptr);
    const bool started = f.begin();
    toolkit::EventLoop::set_current(loop);
    CHECK_FALSE(started);
    CHECK(f.count("transitions off") == 1);
    CHECK(f.backend().visible());
    CHECK(f.state().desktop->window_visible);
    f.advance(5s);
    CHECK(f.opened.empty());
}

TEST_CASE("the state gone before the completion: nothing happens") {
    Picks f;
    f.state().settings.picker.auto_copy = true;
    REQUIRE(f.begin());
    f.advance(16ms);
    REQUIRE(f.opened.size() == 1);
    f.finish();
    f.app.reset();
    REQUIRE(f.opened[0].request.state.expired());
    pick_completion(f.opened[0].request, PickResult{true, Rgb{1, 2, 3}});
    CHECK(f.clipboard.empty());
    CHECK(f.count("raise") == 0);
}

TEST_CASE("the result step") {
    const Rgb c{0xA1, 0x0B, 0xC3};
    const std::string template_value = "red 161, green 11, blue 195 from the picker";
    struct Case {
        const char* what;
        bool picked;
        Strings history;
        std::uint64_t history_max;
        const char* copy_format;
        bool hex_upper, hex_hash, auto_copy;
        Strings history_after;
        std::optional<std::string> copied;
        std::string toast;
    };
    const Case cases[] = {
        {"a new colour at the front", true, {"#000001", "#000002"}, 50, "hex", true, true, true,
         {"#A10BC3", "#000001", "#000002"}, "#A10BC3", "Copied #A10BC3"},
        {"equal entries go, the others keep their order", true, {"#A10BC3", "#000001", "#A10BC3", "#000002"}, 50,
         "hex", true, true, true, {"#A10BC3", "#000001", "#000002"}, "#A10BC3", "Copied #A10BC3"},
        {"at history_max the oldest goes", true, {"#000001", "#000002", "#000003"}, 3, "hex", true, true, true,
         {"#A10BC3", "#000001", "#000002"}, "#A10BC3", "Copied #A10BC3"},
        {"the copy follows the hex options, the history stays canonical", true, {"#000001"}, 50, "hex", false,
         false, true, {"#A10BC3", "#000001"}, "a10bc3", "Copied a10bc3"},
        {"the copy follows copy_format", true, {}, 50, "rgb", true, true, true, {"#A10BC3"}, "rgb(161, 11, 195)",
         "Copied rgb(161, 11, 195)"},
        {"a long value is cut in the toast only", true, {}, 50, "custom", true, true, true, {"#A10BC3"},
         template_value, "Copied red 161, green 11, blue 195 from\xE2\x80\xA6"},
        {"auto_copy off: history and colour only", true, {"#000001"}, 50, "hex", true, true, false,
         {"#A10BC3", "#000001"}, std::nullopt, ""},
        {"cancelled: nothing changes", false, {"#000001"}, 50, "hex", true, true, true, {"#000001"}, std::nullopt,
         ""},
    };
    for (const Case& row : cases) {
        CAPTURE(row.what);
        Picks f;
        AppState& state = f.state();
        state.history = row.history;
        state.settings.history_max = row.history_max;
        state.settings.picker.copy_format = row.copy_format;
        state.settings.picker.auto_copy = row.auto_copy;
        state.settings.format.hex_upper = row.hex_upper;
        state.settings.format.hex_hash = row.hex_hash;
        state.settings.format.custom = "red {r}, green {g}, blue {b} from the picker";
        const Rgb before = state.current_color;
        const std::string hex_before = f.window().hex_text();

        on_pick_result(state, PickResult{row.picked, c}, PickRequest{state.weak_from_this(), false, true});
        CHECK(state.history == row.history_after);
        CHECK(f.toast() == row.toast);
        if (row.copied) {
            REQUIRE(f.clipboard.size() == 1);
            CHECK(f.clipboard[0].text == *row.copied);
            CHECK(f.window().copied_format() == row.copy_format);
        } else {
            CHECK(f.clipboard.empty());
            CHECK(f.window().copied_format().empty());
        }
        if (row.picked) {
            CHECK(state.current_color == c);
            CHECK(state.settings.window.color == "#A10BC3");
            CHECK(f.window().hex_text() == hex_string(c, row.hex_upper, row.hex_hash));
            CHECK(f.history_labels().front() == hex_string(c, row.hex_upper, row.hex_hash));
            CHECK(state.save_timer.running());
        } else {
            CHECK(state.current_color == before);
            CHECK(f.window().hex_text() == hex_before);
            CHECK_FALSE(state.save_timer.running());
        }
    }
    SUBCASE("the main window gone: the history stays, the copy still runs") {
        Picks f;
        AppState& state = f.state();
        state.settings.picker.copy_format = "hex";
        state.settings.picker.auto_copy = true;
        state.history = {"#000001"};
        state.ui.reset();
        on_pick_result(state, PickResult{true, Rgb{0x12, 0x34, 0x56}}, PickRequest{state.weak_from_this()});
        CHECK(state.history == Strings{"#000001"});
        REQUIRE(f.clipboard.size() == 1);
        CHECK(f.clipboard[0].text == "#123456");
        CHECK(state.save_timer.running());
    }
}
