// The title bar under real input on the Win32 backend: hover and press colours in a
// screenshot, the pin's native topmost flag, the gear's page and Alt+F4.
#include <doctest/doctest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "toolkit/backends/win32/tests/dpi_child.hpp"
#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/settings_page.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "ui/tests/harness/harness.hpp"
#include "win/desktop_window.hpp"

using namespace std::chrono_literals;

namespace {
constexpr int LEFT = 200, TOP = 120;

struct Native {
    toolkit::Win32Platform platform;
    harness::Harness h;
    HWND hwnd = nullptr;
    explicit Native(ui::PageFactories pages = {}, toolkit::Size size = {400, 720})
        : h(platform, {.pages = std::move(pages),
                       .size = size,
                       .position = toolkit::PhysicalPoint{LEFT, TOP},
                       .pump = [this] { test::pump_for(platform.win32_event_loop(), 20ms); }}) {
        hwnd = static_cast<HWND>(h.toolkit_window().native_handle());
        SetForegroundWindow(hwnd);
        REQUIRE_MESSAGE(settle([this] { return GetForegroundWindow() == hwnd && at_rest(); }),
                        "the window did not come to the front at rest");
    }
    bool settle(const std::function<bool()>& done, std::chrono::milliseconds span = 5000ms) {
        return test::pump_until(platform.win32_event_loop(), done, span);
    }
    bool at_rest() { return test::at_rest(h.toolkit_window()); }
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

// A page with one text input over its top 30 px.
ui::PageFactory input_page() {
    return [](toolkit::Element& place, ui::MainWindow&) -> toolkit::widgets::ScrollView& {
        auto& view = place.add<toolkit::widgets::ScrollView>();
        auto& column = view.add_content<toolkit::Column>();
        auto& block = column.add<toolkit::Rectangle>();
        block.fixed_height(100);
        auto& input = block.add<toolkit::TextInput>();
        input.test_name = "stub.input";
        input.height = 30;
        return view;
    };
}

// Pixel checks wait up to settle()'s limit for their colour: a loaded machine paints late.
bool same_colour(toolkit::Color a, toolkit::Color b) {
    return std::abs(int(a.r) - int(b.r)) <= 3 && std::abs(int(a.g) - int(b.g)) <= 3 && std::abs(int(a.b) - int(b.b)) <= 3;
}
}  // namespace

TEST_CASE("title bar under real input") {
    Native n;
    REQUIRE(n.hwnd);
    // The size the placement set before the show is the native window's.
    RECT client{};
    GetClientRect(n.hwnd, &client);
    CHECK(client.right == 400);
    CHECK(client.bottom == 720);
    using namespace send_input;

    // Close: hovered red, pressed darker red, then the click; a body pixel off the icon.
    POINT close = n.screen_centre("title.close");
    close.x -= 12;
    mouse_to(close.x, close.y);
    CHECK(n.settle([&] { return same_colour(n.pixel_at(close), toolkit::Color::from_rgb(0xE81123)); }));
    test::capture_screen(LEFT, TOP, 400, 60, "wine-title-close-hover.png");
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    REQUIRE(n.settle([&] { return test::holds_mouse(n.h.toolkit_window()); }));
    CHECK(n.settle([&] { return same_colour(n.pixel_at(close), toolkit::Color::from_rgb(0xC42B1C)); }));
    n.h.clear_log();
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(n.settle([&] { return n.h.count("close-window") == 1; }));
    // The core closes the window (without the tray: the program's end); shown again for the rest.
    CHECK(n.settle([&] { return !IsWindowVisible(n.hwnd); }));
    ui::main_window_show(n.h.window());
    SetForegroundWindow(n.hwnd);
    CHECK(n.settle([&] { return IsWindowVisible(n.hwnd) != FALSE; }));

    // Pin: the native topmost flag and the notification after the flip.
    const POINT pin = n.screen_centre("title.pin");
    mouse_to(pin.x, pin.y);
    n.settle([] { return false; }, 100ms);  // pacing: the pointer arrives before the press
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    REQUIRE(n.settle([&] { return n.h.count("settings-changed") == 1; }));
    CHECK(n.h.last("settings-changed")->snapshot.at("always-on-top") == "true");
    CHECK(n.settle([&] { return (GetWindowLongPtrW(n.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }));

    // Gear: the page is shown after the slide.
    const POINT gear = n.screen_centre("title.gear");
    mouse_to(gear.x, gear.y);
    n.settle([] { return false; }, 100ms);  // pacing: the pointer arrives before the press
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(n.settle([&] { return n.h.window().settings_open(); }));
    CHECK(n.settle([&] { return n.h.window().settings_page().x() == 0 && n.at_rest(); }));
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

TEST_CASE("nothing stays shaded after a minimise, a hide, or moving onto the caption") {
    Native n;
    REQUIRE(n.hwnd);
    using namespace send_input;
    const POINT away{LEFT - 100, TOP + 300};
    auto body = [&](const char* name) {
        POINT p = n.screen_centre(name);
        p.x -= 12;  // off the icon
        return p;
    };
    const POINT minimize = body("title.minimize"), close = body("title.close"), pin = body("title.pin");
    const toolkit::Color rest = n.pixel_at(minimize), close_rest = n.pixel_at(close), pin_rest = n.pixel_at(pin);

    // Minimised through the button and restored with the pointer elsewhere.
    mouse_to(minimize.x, minimize.y);
    CHECK(n.settle([&] { return !same_colour(n.pixel_at(minimize), rest); }));
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(n.settle([&] { return IsIconic(n.hwnd) != FALSE; }));
    mouse_to(away.x, away.y);
    n.h.toolkit_window().restore();
    CHECK(n.settle([&] { return !IsIconic(n.hwnd); }));
    n.settle([] { return false; }, 300ms);  // no hover may come back within this
    CHECK(n.h.toolkit_window().hovered() == nullptr);
    CHECK(n.settle([&] { return same_colour(n.pixel_at(minimize), rest); }));

    // Closed (the core hides the window) and shown again: the close button is not red.
    mouse_to(close.x, close.y);
    n.settle([] { return false; }, 200ms);  // pacing: the pointer arrives before the press
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(n.settle([&] { return !IsWindowVisible(n.hwnd); }));
    mouse_to(away.x, away.y);
    ui::main_window_show(n.h.window());
    CHECK(n.settle([&] { return IsWindowVisible(n.hwnd) != FALSE; }));
    n.settle([] { return false; }, 300ms);  // no hover may come back within this
    CHECK(n.h.toolkit_window().hovered() == nullptr);
    CHECK(n.settle([&] { return same_colour(n.pixel_at(close), close_rest); }));

    // With the caption hit test, the title text is non-client: moving there ends the pin's hover.
    shadeloom::platform_native_frame().style_window(shadeloom::to_native_handle(n.hwnd));
    const POINT text = n.screen_centre("title.text");
    REQUIRE(n.settle([&] { return SendMessageW(n.hwnd, WM_NCHITTEST, 0, MAKELPARAM(text.x, text.y)) == HTCAPTION; }));
    REQUIRE(n.settle([&] { return n.at_rest(); }));
    mouse_to(pin.x, pin.y);
    CHECK(n.settle([&] { return n.h.toolkit_window().hovered() != nullptr; }));
    mouse_to(text.x, text.y);
    CHECK(n.settle([&] { return n.h.toolkit_window().hovered() == nullptr; }));
    CHECK(n.settle([&] { return same_colour(n.pixel_at(pin), pin_rest); }));
}

TEST_CASE("typing reaches a page's text input, and nothing once the settings page covers it") {
    Native n({input_page(), input_page(), input_page()});
    REQUIRE(n.hwnd);
    using namespace send_input;
    auto& input = dynamic_cast<toolkit::TextInput&>(n.h.get("stub.input"));
    const POINT field = n.screen_centre("stub.input");
    mouse_to(field.x, field.y);
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(n.settle([&] { return input.has_focus(); }));
    for (wchar_t unit : std::wstring(L"Gr\u00FC\u00DFe \u8272")) type_unit(unit);
    const std::string typed = "Gr\xC3\xBC\xC3\x9F" "e \xE8\x89\xB2";
    CHECK(n.settle([&] { return input.text() == typed; }));
    CHECK(input.text() == typed);

    // The gear opens the page: the input loses focus, and keys change nothing.
    const POINT gear = n.screen_centre("title.gear");
    mouse_to(gear.x, gear.y);
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(n.settle([&] { return n.h.window().settings_open(); }));
    CHECK_FALSE(input.has_focus());
    type_unit(L'x');
    key(VK_RETURN, false);
    key(VK_RETURN, true);
    n.settle([] { return false; }, 200ms);  // nothing may be typed within this
    CHECK(input.text() == typed);
}

// Run in the child at 192 DPI only: the window at scale 2, crisp outline and icons.
TEST_CASE("the window at scale 2" * doctest::skip(!test::has_variable("MAIN_WINDOW_EXPECT_DPI"))) {
    // Small enough to lie wholly on the 1080-px test screen at this position.
    Native n({}, {400, 420});
    REQUIRE(n.hwnd);
    CHECK(n.h.toolkit_window().scale_factor() == 2);
    RECT client{};
    GetClientRect(n.hwnd, &client);
    CHECK(client.right == 800);
    CHECK(client.bottom == 840);
    n.h.write([&] { n.h.window().before_windows_11 = true; });
    // The 1-px outline is two device pixels, both the same, and the next one is the content's.
    const int y = 600;
    auto outlined = [&](const toolkit::PixelBuffer& shot) {
        return shot.pixel(0, y) == shot.pixel(1, y) && shot.pixel(1, y) != shot.pixel(2, y) &&
               shot.pixel(2, y) == shot.pixel(3, y) && shot.pixel(799, y) == shot.pixel(798, y) &&
               shot.pixel(798, y) != shot.pixel(797, y);
    };
    REQUIRE(n.settle([&] { return n.at_rest(); }));
    const toolkit::PixelBuffer shot =
        test::capture_when(n.platform.win32_event_loop(), LEFT, TOP, 800, 840, outlined, "wine-main-window@2x.png");
    REQUIRE(shot.width() == 800);
    CHECK(shot.pixel(0, y) == shot.pixel(1, y));
    CHECK(shot.pixel(1, y) != shot.pixel(2, y));
    CHECK(shot.pixel(2, y) == shot.pixel(3, y));
    CHECK(shot.pixel(799, y) == shot.pixel(798, y));
    CHECK(shot.pixel(798, y) != shot.pixel(797, y));
}

// Every new process takes the changed DPI, so this runs alone (its own serial test) and undoes it.
TEST_CASE("child run at DPI 192" * doctest::skip(!test::has_variable("MAIN_WINDOW_DPI_PARENT"))) {
    SetEnvironmentVariableW(L"MAIN_WINDOW_DPI_PARENT", nullptr);
    CHECK(test::run_child_at_dpi(192, L"the window at scale 2", L"MAIN_WINDOW_EXPECT_DPI") == 0);
}
