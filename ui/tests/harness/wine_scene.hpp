#pragma once
// The main window on the real core in a Win32 window under Wine, for tests that drive it with
// injected input: one harness at a fixed screen place, its loop pumped between the steps, and the
// pointer, key and screenshot helpers those tests share.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/tests/harness/harness.hpp"

namespace harness {

struct WineScene {
    toolkit::Win32Platform platform;
    std::unique_ptr<Harness> h;

    // A 400 x 720 window at (200, 100), in front, with the settings page open or not.
    explicit WineScene(bool settings_open = true) {
        using namespace std::chrono_literals;
        Options o;
        o.position = toolkit::PhysicalPoint{200, 100};
        o.pump = [this] { test::pump_for(loop(), 5ms); };
        h = std::make_unique<Harness>(platform, o);
        if (settings_open) h->write([this] { h->window().settings_open = true; });
        SetForegroundWindow(hwnd());
        REQUIRE_MESSAGE(settle([this] { return GetForegroundWindow() == hwnd() && at_rest(); }),
                        "the window did not come to the front at rest");
        h->clear_log();
    }
    toolkit::Win32EventLoop& loop() { return platform.win32_event_loop(); }
    HWND hwnd() { return static_cast<HWND>(h->toolkit_window().native_handle()); }
    bool settle(const std::function<bool()>& done) {
        return test::pump_until(loop(), done);
    }
    // Nothing animates or waits to be painted (the page's slide, a scroll, a hover's fade).
    bool at_rest() { return test::at_rest(h->toolkit_window()); }
    // The pointer to a client point (logical px at scale 1); the pause is pacing, so the window
    // sees the pointer arrive before what comes next.
    void mouse_at(toolkit::Point p) {
        POINT pt{LONG(p.x), LONG(p.y)};
        ClientToScreen(hwnd(), &pt);
        send_input::mouse_to(pt.x, pt.y);
        test::pump_for(loop(), std::chrono::milliseconds(30));
    }
    // Pacing after the click too: it is taken before the next input.
    void click_at(toolkit::Point p, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
        mouse_at(p);
        send_input::mouse_button(down);
        send_input::mouse_button(up);
        test::pump_for(loop(), std::chrono::milliseconds(40));
    }
    void click(std::string_view name) { click_at(h->centre(name)); }
    // Pacing as after a click.
    void tap(WORD vk) {
        send_input::key(vk, false);
        send_input::key(vk, true);
        test::pump_for(loop(), std::chrono::milliseconds(30));
    }
    // Scrolls the settings page so `name` sits 200 px below the window's top.
    void show(std::string_view name) {
        auto& view = h->window().settings_page().scroll_view().viewport();
        const float end = h->rect("settings.sections").height - view.height();
        const float to = std::clamp(view.scroll_y() + h->rect(name).y - 200, 0.0f, end);
        h->write([&view, to] { view.scroll_y = to; });
        REQUIRE(settle([this] { return at_rest(); }));
    }
    // The client area from the screen, written to `png`.
    toolkit::PixelBuffer shot(const std::string& png) {
        POINT pt{0, 0};
        ClientToScreen(hwnd(), &pt);
        return test::capture_screen(pt.x, pt.y, 400, 720, png);
    }
};

}  // namespace harness
