// The Library page alone in a real window under Wine: driven by SendInput at
// the page's own coordinates, pixels read back from the X display at points
// without text, the hovered texts read directly.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/window/window.hpp"
#include "ui/pages/export_panel.hpp"
#include "ui/pages/tests/library_fixture.hpp"

using namespace std::chrono_literals;
using namespace send_input;
using library_test::LibraryCore;
using Strings = std::vector<std::string>;

namespace {

constexpr int LEFT = 200, TOP = 120;

struct Scene : LibraryCore, library_test::Texts {
    toolkit::Win32Platform platform;
    ui::Globals globals;
    toolkit::Window window;

    Scene(bool dark, float height) {
        install(globals);
        ui::set_dark(globals, dark);
        window.background = [this] { return globals.theme.background(); };
        window.set_size({368 + 32, height});
        window.set_position({LEFT, TOP});
        create(window);
    }
    ~Scene() { destroy(); }
    void show() {
        window.show();
        SetForegroundWindow(static_cast<HWND>(window.native_handle()));
        pump_for(100ms);
    }
    toolkit::Win32EventLoop& loop() { return platform.win32_event_loop(); }
    void pump_for(std::chrono::milliseconds d) { test::pump_for(loop(), d); }
    bool settle(const std::function<bool()>& done) { return test::pump_until(loop(), done, 2000ms); }
    // Screen point of a window point.
    static void mouse_at(toolkit::Point p) { mouse_to(LEFT + int(p.x), TOP + int(p.y)); }
    void move_to(const toolkit::Element& e) { mouse_at(centre(e)); }
    void click(const toolkit::Element& e, bool right = false) {
        move_to(e);
        pump_for(30ms);
        mouse_button(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
        mouse_button(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    }
    toolkit::Color pixel(toolkit::Point p, const std::string& png = {}) {
        const auto px = test::capture_screen(LEFT + int(p.x), TOP + int(p.y), 1, 1, png);
        return px.width() == 1 ? px.pixel(0, 0) : toolkit::Color{};
    }
};

bool close_to(toolkit::Color a, std::uint32_t rgb) {
    const toolkit::Color b = toolkit::Color::from_rgb(rgb);
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

std::string shot(const std::string& name) {
    std::filesystem::create_directories("render-out");
    return "render-out/" + name + ".png";
}

}  // namespace

TEST_CASE("library page under Wine: hover, removal with the mend, Clear, chips and a favourite") {
    for (bool dark : {false, true}) {
        CAPTURE(dark);
        Scene s(dark, 520);
        s.full();
        s.show();
        const std::string theme = dark ? "dark" : "light";
        test::capture_screen(LEFT, TOP, 400, 520, shot("library_wine_full_" + theme));

        s.move_to(s.hcell(0));
        CHECK(s.settle([&] { return s.history_hovered() == s.history[0]; }));
        s.move_to(s.hcell(1));
        CHECK(s.settle([&] { return s.history_hovered() == s.history[1]; }));
        test::capture_screen(LEFT, TOP, 400, 520, shot("library_wine_hover_" + theme));

        const std::string removed = s.history[1], next = s.history[2];
        s.click(s.hcell(1), true);
        CHECK(s.settle([&] { return s.log.size() == 1; }));
        CHECK(s.log == Strings{"remove_history(" + removed + ")"});
        CHECK(s.settle([&] { return s.history_hovered() == next; }));  // the colour now under the pointer

        // Clear: the placeholder's card where the cells were.
        s.clear_log();
        const toolkit::Point card{s.hcell(0).window_position().x + 4, s.hcell(0).window_position().y + 20};
        s.click(*s.page->history_heading().clear_button());
        CHECK(s.settle([&] { return s.log == Strings{"clear_history()"}; }));
        CHECK(s.settle([&] { return s.page->history_grid().placeholder() != nullptr; }));
        s.pump_for(100ms);
        CHECK(close_to(s.pixel(card), dark ? 0x202125 : 0xF0F1F3));

        // A chip: control at its edge after 150 ms, the overlay composite while held, gpl on release.
        s.clear_log();
        ui::ExportChip& gimp = s.page->export_panel()->chip(3);
        const toolkit::Point edge{gimp.window_position().x + 3, gimp.window_position().y + 16};
        s.mouse_at(edge);
        s.pump_for(150ms);
        CHECK(close_to(s.pixel(edge), dark ? 0x2A2C31 : 0xE4E5E9));
        mouse_button(MOUSEEVENTF_LEFTDOWN);
        s.pump_for(150ms);
        CHECK(close_to(s.pixel(edge, shot("library_wine_chip_pressed_" + theme)), dark ? 0x222325 : 0xE8E8E8));
        mouse_button(MOUSEEVENTF_LEFTUP);
        CHECK(s.settle([&] { return s.log == Strings{"export_palette(gpl)"}; }));

        s.clear_log();
        const std::string favourite = s.fcell(2).label();
        s.click(s.fcell(2));
        CHECK(s.settle([&] { return s.log == Strings{"set_color(" + favourite + ")"}; }));
        mouse_to(LEFT + 800, TOP + 700);
        s.pump_for(50ms);
    }
}

TEST_CASE("library page under Wine: the wheel scrolls a long page and the hovered text follows") {
    Scene s(false, 260);
    s.long_lists();
    s.show();
    const toolkit::Point p = LibraryCore::centre(s.hcell(0));
    s.move_to(s.hcell(0));
    CHECK(s.settle([&] { return s.history_hovered() == s.history[0]; }));
    mouse_button(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
    CHECK(s.settle([&] { return s.page->viewport().scroll_y() > 0; }));
    s.pump_for(100ms);
    // The cell now under the resting pointer names itself.
    toolkit::Element* under = s.window.element_at(p);
    std::string expected;
    for (auto* c : s.page->history_grid().cells())
        if (&c->touch_area() == under) expected = c->label();
    CHECK_FALSE(expected.empty());
    CHECK(expected != s.history[0]);
    CHECK(s.settle([&] { return s.history_hovered() == expected; }));
    test::capture_screen(LEFT, TOP, 400, 260, shot("library_wine_long"));
    mouse_to(LEFT + 800, TOP + 700);
    s.pump_for(50ms);
}
