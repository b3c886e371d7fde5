// The Formats, Data and About cards in a real window under injected input, on
// the core stand-in with its reactions; screenshots go to the build tree.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "color/color.hpp"
#include "settings/settings.hpp"
#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/about_section.hpp"
#include "ui/settings/format_option_row.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/tests/harness/harness.hpp"

using namespace std::chrono_literals;
using namespace test;
using send_input::mouse_button;
using toolkit::widgets::LineEdit;

namespace {

struct Scene {
    toolkit::Win32Platform platform;
    std::unique_ptr<harness::Harness> h;

    Scene() {
        harness::Options o;
        o.pump = [this] { pump_for(loop(), 5ms); };
        h = std::make_unique<harness::Harness>(platform, o);
        h->toolkit_window().set_position({200, 100});
        h->toolkit_window().set_size({400, 720});
        h->write([this] { h->window().settings_open = true; });
        SetForegroundWindow(hwnd());
        pump_for(loop(), 400ms);
        h->clear_log();
    }
    toolkit::Win32EventLoop& loop() { return platform.win32_event_loop(); }
    HWND hwnd() { return static_cast<HWND>(h->toolkit_window().native_handle()); }
    bool settle(const std::function<bool()>& done) { return pump_until(loop(), done, 2000ms); }
    void mouse_at(toolkit::Point p) {
        POINT pt{LONG(p.x), LONG(p.y)};
        ClientToScreen(hwnd(), &pt);
        send_input::mouse_to(pt.x, pt.y);
        pump_for(loop(), 30ms);
    }
    void click_at(toolkit::Point p, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
        mouse_at(p);
        mouse_button(down);
        mouse_button(up);
        pump_for(loop(), 40ms);
    }
    void click(std::string_view name) { click_at(h->centre(name)); }
    // Scrolls the page so `name` sits 200 px below the window's top.
    void show(std::string_view name) {
        auto& view = h->window().settings_page().scroll_view().viewport();
        const float end = h->rect("settings.sections").height - view.height();
        const float to = std::clamp(view.scroll_y() + h->rect(name).y - 200, 0.0f, end);
        h->write([&view, to] { view.scroll_y = to; });
        pump_for(loop(), 50ms);
    }
    toolkit::PixelBuffer shot(const std::string& png) {
        POINT pt{0, 0};
        ClientToScreen(hwnd(), &pt);
        return capture_screen(pt.x, pt.y, 400, 720, png);
    }
    LineEdit& edit() { return dynamic_cast<LineEdit&>(h->get("settings.custom_template")); }
    // Picks a context menu entry by clicking it (Cut 0, Copy 1, Paste 2, Select All 3).
    void menu_pick(int item) {
        click_at(h->centre("settings.custom_template"), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        REQUIRE(settle([&] { return edit().menu_open(); }));
        const toolkit::Point at = edit().context_menu()->window_position();
        click_at({at.x + 40, at.y + 4 + 30 * float(item) + 15});
        pump_for(loop(), 60ms);
    }
    int count(const char* name) { return h->count(name); }
};

}  // namespace

TEST_CASE("the Formats, Data and About cards under real input") {
    Scene s;
    REQUIRE(s.hwnd());
    ui::MainWindow& w = s.h->window();
    s.h->write([&] { w.custom_template = std::string(); });
    s.show("settings.custom_template");

    // Non-ASCII typed unit by unit: one notification per character.
    s.click("settings.custom_template");
    REQUIRE(s.settle([&] { return s.edit().has_focus(); }));
    const std::wstring typed = L"{r}\u00b7{g} \u00e9";
    for (wchar_t unit : typed) send_input::type_unit(unit);
    REQUIRE(s.settle([&] { return s.count("settings-changed") == int(typed.size()); }));
    CHECK(w.custom_template() == "{r}\u00b7{g} \u00e9");
    auto& custom = dynamic_cast<ui::FormatOptionRow&>(s.h->get("format.custom"));
    CHECK(custom.caption().ends_with(
        "   " + shadeloom::format_color({0xFF, 0x6B, 0x35}, "custom", {true, true, {}, w.custom_template()})));
    s.shot("settings-template-wine.png");

    // Select All and Cut through the menu: one notification, empty; then Paste.
    s.h->clear_log();
    s.menu_pick(3);
    CHECK(s.count("settings-changed") == 0);
    s.menu_pick(0);
    REQUIRE(s.settle([&] { return s.count("settings-changed") == 1; }));
    CHECK(w.custom_template().empty());
    s.menu_pick(2);
    REQUIRE(s.settle([&] { return s.count("settings-changed") == 2; }));
    CHECK(w.custom_template() == "{r}\u00b7{g} \u00e9");

    // Three format rows: the stand-in's new list shows in the check boxes.
    s.show("format.hsl");
    s.h->clear_log();
    for (const char* id : {"hsl", "lab", "int"}) s.click(std::string("format.") + id);
    REQUIRE(s.settle([&] { return s.count("toggle-format") == 3; }));
    CHECK(s.h->log()[0].args.at(0) == "hsl");
    CHECK(s.h->log()[1].args.at(0) == "lab");
    CHECK(s.h->log()[2].args.at(0) == "int");
    pump_for(s.loop(), 100ms);
    for (const auto& option : w.format_options()->rows())
        CHECK(dynamic_cast<ui::FormatOptionRow&>(s.h->get("format." + option.id)).is_visible() == option.is_visible);
    s.mouse_at(s.h->centre("format.rgb"));
    pump_for(s.loop(), 100ms);
    const toolkit::Point row = s.h->centre("format.rgb");
    const toolkit::PixelBuffer rows = s.shot("settings-formats-wine.png");
    CHECK(rows.pixel(int(row.x) + 100, int(row.y)) != rows.pixel(int(row.x) + 100, int(s.h->centre("format.hex").y)));

    // The buttons, the reset and its toast, the links.
    s.show("data.open_data");
    s.mouse_at(s.h->centre("data.open_data"));
    pump_for(s.loop(), 200ms);
    s.shot("settings-data-hover-wine.png");
    s.h->clear_log();
    s.click("data.open_data");
    s.click("data.open_languages");
    s.click("data.reset");
    REQUIRE(s.settle([&] { return s.count("reset-settings") == 1; }));
    CHECK(s.h->log()[0].args.at(0) == "data");
    CHECK(s.h->log()[1].args.at(0) == "languages");
    CHECK(s.count("settings-changed") == 0);
    CHECK(w.toast_visible());
    CHECK(w.custom_template() == shadeloom::default_settings().format.custom);
    pump_for(s.loop(), 300ms);
    s.shot("settings-reset-wine.png");

    s.show("about.link");
    s.mouse_at(s.h->centre("about.link"));
    pump_for(s.loop(), 200ms);
    s.shot("settings-link-hover-wine.png");
    s.h->clear_log();
    s.click("about.link");
    s.click("about.credit");
    REQUIRE(s.settle([&] { return s.count("open-link") == 2; }));
    CHECK(s.h->log()[0].args.at(0) == ui::MAKER_URL);
    CHECK(s.h->log()[1].args.at(0) == ui::TOOLKIT_URL);
    s.mouse_at(s.h->centre("about.credit"));
    pump_for(s.loop(), 100ms);
    s.shot("settings-credit-hover-wine.png");
}
