// Picks over a real running core in this process: the main window out of the way and back,
// the picked colour applied, nothing once the state is gone, refused and failed starts, and every
// way the colour changes (the result step among them) reaching the settings page's format captions.
#include <doctest/doctest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/app.hpp"
#include "main/core.hpp"
#include "main/pick_win32.hpp"
#include "main/services_win32.hpp"
#include "main/view.hpp"
#include "picker/detail/testing.hpp"
#include "picker/picker.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/format_option_row.hpp"
#include "win/placement.hpp"

using namespace shadeloom;
namespace fs = std::filesystem;

namespace {

// Dispatches messages (and so the loop's timers) until the condition holds or the time is up.
bool pump_for(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        Sleep(5);
    }
    return done();
}

struct RunningCore {
    fs::path dir;
    std::vector<std::string> clipboard;
    toolkit::Win32Platform platform;
    std::optional<App> app;

    RunningCore() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        dir = fs::path(temp) / L"shadeloom-pick-seam";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir, ec);
        auto s = std::make_shared<CoreServices>(*make_win32_services());
        s->exe_path = [this] { return std::optional<fs::path>(dir / "shadeloom.exe"); };
        s->user_locale = [] { return std::optional<std::string>("en-US"); };
        s->read_autostart_state = [] { return false; };
        s->create_host = nullptr;  // the program's own test owns the host, tray and hotkey
        s->set_autostart = nullptr;
        s->rewrite_autostart_command = nullptr;
        s->set_clipboard_text = [this](std::optional<NativeHandle>, std::string_view text) {
            clipboard.emplace_back(text);
            return true;
        };
        auto started = app_start(s, platform, {});
        REQUIRE(std::holds_alternative<App>(started));
        app.emplace(std::move(std::get<App>(started)));
        REQUIRE(pump_for([this] { return state().desktop->main_hwnd.has_value(); }, 5000));
    }
    ~RunningCore() {
        if (app) app_finish(*app);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    AppState& state() { return *app->state; }
    HWND hwnd() { return to_hwnd(*state().desktop->main_hwnd); }
    void end() {
        app_finish(*app);
        app.reset();
    }
    // The main window hidden to the tray, as a close with close_to_tray leaves it.
    void hide_to_tray() {
        (void)ui::main_window_hide(*app->window);
        state().desktop->window_visible = false;
        REQUIRE(pump_for([&] { return !IsWindowVisible(hwnd()); }, 3000));
    }
};

// The screen's colour at a point, as a capture would take it.
Rgb screen_at(POINT p) {
    const HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(nullptr, dc);
    return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
}

void send_key(WPARAM key) {
    const HWND overlay = picker_detail::overlay_window();
    REQUIRE(overlay != nullptr);
    SendMessageW(overlay, WM_KEYDOWN, key, 0);
}

// The start timer runs: the overlay opens, or the start gives up.
bool start_settled() {
    return pump_for([] { return !pick_in_progress() || is_picking(); }, 3000);
}

}  // namespace

namespace {

// A screen corner the main window does not cover, so that a pick there takes the desktop's colour.
POINT corner_outside(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    for (const POINT p : {POINT{3, 3}, POINT{w - 4, 3}, POINT{3, h - 4}, POINT{w - 4, h - 4}}) {
        if (!PtInRect(&r, p)) return p;
    }
    FAIL("the main window covers the whole screen");
    return POINT{};
}

}  // namespace

TEST_CASE("a pick from start to result step") {
    struct Case {
        bool hide_window, visible, picked;
    };
    const Case cases[] = {
        {true, true, true},  {true, true, false},  {true, false, true},  {true, false, false},
        {false, true, true}, {false, true, false}, {false, false, true}, {false, false, false},
    };
    RunningCore core;
    AppState& state = core.state();
    for (const Case& c : cases) {
        CAPTURE(c.hide_window);
        CAPTURE(c.visible);
        CAPTURE(c.picked);
        show_main_window(state.desktop);
        REQUIRE(pump_for([&] { return IsWindowVisible(core.hwnd()) != 0; }, 3000));
        core.clipboard.clear();
        state.settings.picker.hide_window = c.hide_window;
        state.settings.picker.auto_copy = true;
        state.settings.picker.copy_format = "hex";
        if (!c.visible) core.hide_to_tray();
        const POINT cursor = corner_outside(core.hwnd());
        SetCursorPos(cursor.x, cursor.y);
        const Rgb under = screen_at(cursor);
        const std::string hex = hex_string(under, true, true);
        state.history = {"#000001", "#000002"};
        const Rgb before = state.current_color;
        state.settings.window.w.reset();

        start_pick(state);
        const bool hidden = c.hide_window && c.visible;
        CHECK(state.settings.window.w.has_value() == hidden);  // the geometry is kept before the hide
        CHECK(pick_in_progress());
        CHECK_FALSE(is_picking());
        REQUIRE(start_settled());
        REQUIRE(is_picking());
        CHECK((IsWindowVisible(core.hwnd()) != 0) == (c.visible && !c.hide_window));
        send_key(c.picked ? VK_RETURN : VK_ESCAPE);
        CHECK_FALSE(is_picking());
        CHECK(state.history.size() == 2);  // nothing before the event-loop turn
        if (c.picked) {
            REQUIRE(pump_for([&] { return state.history.size() == 3; }, 3000));
            CHECK(state.history == std::vector<std::string>{hex, "#000001", "#000002"});
            CHECK(state.current_color == under);
            CHECK(core.clipboard == std::vector<std::string>{hex});
            CHECK(core.app->window->toast_text() == "Copied " + hex);
        } else {
            pump_for([] { return false; }, 200);
            CHECK(state.history.size() == 2);
            CHECK(state.current_color == before);
            CHECK(core.clipboard.empty());
        }
        // A window hidden for the pick comes back; one hidden in the tray stays there.
        CHECK(pump_for([&] { return (IsWindowVisible(core.hwnd()) != 0) == c.visible; }, 3000));
        CHECK(state.desktop->window_visible == c.visible);
        CHECK_FALSE(pick_in_progress());
    }
}

TEST_CASE("the state gone at the timer or at the completion: nothing happens") {
    SUBCASE("at the timer") {
        RunningCore core;
        core.state().settings.picker.hide_window = true;
        start_pick(core.state());
        REQUIRE(pick_in_progress());
        core.end();
        pump_for([] { return false; }, 200);
        CHECK_FALSE(is_picking());
        CHECK_FALSE(pick_in_progress());
    }
    SUBCASE("at the completion") {
        RunningCore core;
        core.state().settings.picker.hide_window = false;
        core.state().settings.picker.auto_copy = true;
        start_pick(core.state());
        REQUIRE(start_settled());
        REQUIRE(is_picking());
        send_key(VK_RETURN);
        core.end();
        pump_for([] { return false; }, 200);
        CHECK(core.clipboard.empty());
    }
}

TEST_CASE("a second start while one is starting or open does nothing") {
    RunningCore core;
    AppState& state = core.state();
    state.settings.picker.hide_window = true;
    start_pick(state);
    state.settings.window.w.reset();
    start_pick(state);  // within the start delay
    CHECK_FALSE(state.settings.window.w);
    REQUIRE(start_settled());
    REQUIRE(is_picking());
    const HWND overlay = picker_detail::overlay_window();
    start_pick(state);  // while open
    pump_for([] { return false; }, 100);
    CHECK(picker_detail::overlay_window() == overlay);
    CHECK_FALSE(state.settings.window.w);
    send_key(VK_ESCAPE);
    CHECK(pump_for([&] { return IsWindowVisible(core.hwnd()) != 0; }, 3000));
}

TEST_CASE("a failed capture or overlay window cancels at once and brings a hidden window back") {
    struct Case {
        const char* what;
        bool capture, window;
    };
    for (const Case c : {Case{"capture", true, false}, {"window", false, true}}) {
        CAPTURE(c.what);
        RunningCore core;
        AppState& state = core.state();
        state.settings.picker.hide_window = true;
        state.history = {"#000001"};
        picker_detail::faults().capture = c.capture;
        picker_detail::faults().window = c.window;
        start_pick(state);
        CHECK(pump_for([] { return !pick_in_progress(); }, 3000));
        picker_detail::faults() = {};
        CHECK_FALSE(is_picking());
        CHECK(pump_for([&] { return IsWindowVisible(core.hwnd()) != 0; }, 3000));
        CHECK(state.desktop->window_visible);
        CHECK(state.history == std::vector<std::string>{"#000001"});
        CHECK(core.clipboard.empty());
    }
}

TEST_CASE("every way the colour changes rewrites the settings page's format captions") {
    RunningCore core;
    AppState& state = core.state();
    ui::MainWindow& w = *core.app->window;
    struct Way {
        const char* name;
        std::function<void()> change;
    };
    const Way ways[] = {
        {"typed entry", [&] { w.color_entered("#112233"); }},
        {"strip cell", [&] { w.set_color(w.shade_items()->rows()[0].label); }},
        {"the pick's result step",
         [&] {
             on_pick_result(state, PickResult{true, Rgb{0x3A, 0x7B, 0xD5}}, PickRequest{state.weak_from_this()});
         }},
        // The complement of a colour far from grey, which rotation leaves alone.
        {"set-color from a page", [&] { w.set_color(w.harmony_rows()->rows()[0].colors->rows()[1].label); }},
        {"set-hsl", [&] { w.set_hsl(200, 100, 50); }},
    };
    auto ticks = [&] {
        std::vector<bool> out;
        for (const ui::FormatOption& row : w.format_options()->rows()) out.push_back(row.is_visible);
        return out;
    };
    const std::vector<bool> ticked = ticks();
    Rgb before = state.current_color;
    for (const Way& way : ways) {
        CAPTURE(std::string(way.name));
        way.change();
        const Rgb c = state.current_color;
        CHECK(c != before);
        before = c;
        const std::vector<ui::FormatOption> rows = w.format_options()->rows();
        REQUIRE(rows.size() == 13);
        CHECK(rows[0].caption == "HEX   " + hex_string(c, true, true));
        CHECK(rows[12].id == "custom");
        CHECK(rows[12].caption ==
              format_label(*state.i18n, "custom") + "   " + format_color(c, "custom", state.settings.format));
        CHECK(ticks() == ticked);
        // What the chips show.
        auto* chip =
            dynamic_cast<ui::FormatOptionRow*>(toolkit::find_by_test_name(ui::toolkit_window(w), "format.hex"));
        REQUIRE(chip);
        CHECK(chip->caption_text().text() == rows[0].caption);
    }
}
