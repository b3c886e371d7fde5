// The title bar under real input on the Win32 backend: hover and press colours in a
// screenshot, the pin's native topmost flag, the gear's page and Alt+F4.
#include <doctest/doctest.h>

#include <windows.h>

#include <chrono>

#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/tests/harness/harness.hpp"

using namespace std::chrono_literals;

namespace {
constexpr int LEFT = 200, TOP = 120;

struct Native {
    toolkit::Win32Platform platform;
    harness::Harness h{platform, {.show = false, .pump = [this] { test::pump_for(platform.win32_event_loop(), 20ms); }}};
    HWND hwnd = nullptr;
    Native() {
        toolkit::Window& w = h.toolkit_window();
        w.set_position({LEFT, TOP});
        ui::main_window_show(h.window());
        hwnd = static_cast<HWND>(w.native_handle());
        SetForegroundWindow(hwnd);
        settle([] { return false; }, 300ms);
    }
    bool settle(const std::function<bool()>& done, std::chrono::milliseconds span = 2000ms) {
        return test::pump_until(platform.win32_event_loop(), done, span);
    }
    // The screen pixel of an element's centre, computed from the layout dump.
    POINT screen_centre(const char* name) {
        const toolkit::Point c = h.centre(name);
        const float s = h.toolkit_window().scale_factor();
        return {LEFT + LONG(c.x * s), TOP + LONG(c.y * s)};
    }
    toolkit::Color pixel_at(POINT p) {
        const toolkit::PixelBuffer shot = test::capture_screen(p.x, p.y, 1, 1);
        return shot.width() == 1 ? shot.pixel(0, 0) : toolkit::Color{};
    }
};

bool same_colour(toolkit::Color a, toolkit::Color b) {
    return std::abs(int(a.r) - int(b.r)) <= 3 && std::abs(int(a.g) - int(b.g)) <= 3 && std::abs(int(a.b) - int(b.b)) <= 3;
}
}  // namespace

TEST_CASE("title bar under real input") {
    Native n;
    REQUIRE(n.hwnd);
    using namespace send_input;

    // Close: hovered red, pressed darker red, then the click; a body pixel off the icon.
    POINT close = n.screen_centre("title.close");
    close.x -= 12;
    mouse_to(close.x, close.y);
    n.settle([] { return false; }, 300ms);
    test::capture_screen(LEFT, TOP, 400, 60, "wine-title-close-hover.png");
    CHECK(same_colour(n.pixel_at(close), toolkit::Color::from_rgb(0xE81123)));
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    n.settle([] { return false; }, 300ms);
    CHECK(same_colour(n.pixel_at(close), toolkit::Color::from_rgb(0xC42B1C)));
    n.h.clear_log();
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(n.settle([&] { return n.h.count("close-window") == 1; }));

    // Pin: the native topmost flag and the notification after the flip.
    const POINT pin = n.screen_centre("title.pin");
    mouse_to(pin.x, pin.y);
    n.settle([] { return false; }, 100ms);
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(n.settle([&] { return n.h.count("settings-changed") == 1; }));
    CHECK(n.h.last("settings-changed")->snapshot.at("always-on-top") == "true");
    CHECK(n.settle([&] { return (GetWindowLongPtrW(n.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }));

    // Gear: the page is shown after the slide.
    const POINT gear = n.screen_centre("title.gear");
    mouse_to(gear.x, gear.y);
    n.settle([] { return false; }, 100ms);
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(n.settle([&] { return n.h.window().settings_open(); }));
    n.settle([] { return false; }, 300ms);
    CHECK(n.h.window().settings_page().x() == 0);
    test::capture_screen(LEFT, TOP, 400, 720, "wine-settings-open.png");

    // Alt+F4: the close request is logged and the window hides.
    SetForegroundWindow(n.hwnd);
    key(VK_MENU, false);
    key(VK_F4, false);
    key(VK_F4, true);
    key(VK_MENU, true);
    CHECK(n.settle([&] { return n.h.count("close-requested") == 1; }));
    CHECK(n.settle([&] { return !IsWindowVisible(n.hwnd); }));
}
