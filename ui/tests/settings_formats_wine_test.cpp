// The Formats, Data and About cards in a real window under injected input, on
// the real core; screenshots go to the build tree.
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
#include "ui/tests/harness/wine_scene.hpp"

using namespace std::chrono_literals;
using namespace test;
using send_input::mouse_button;
using toolkit::widgets::LineEdit;

namespace {

struct Scene : harness::WineScene {
    LineEdit& edit() { return dynamic_cast<LineEdit&>(h->get("settings.custom_template")); }
    // Picks a context menu entry by clicking it (Undo 0, Cut 2, Copy 3, Paste 4, Delete 5, Select All 7).
    void menu_pick(int item) {
        click_at(h->centre("settings.custom_template"), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        REQUIRE(settle([&] { return edit().menu_open(); }));
        const toolkit::Point at = edit().context_menu()->window_position();
        const toolkit::Rect row = edit().context_menu()->item_rect(item);
        click_at({at.x + 40, at.y + row.y + row.height / 2});
        REQUIRE(settle([&] { return !edit().menu_open(); }));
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
    s.menu_pick(7);
    CHECK(s.count("settings-changed") == 0);
    s.menu_pick(2);
    REQUIRE(s.settle([&] { return s.count("settings-changed") == 1; }));
    CHECK(w.custom_template().empty());
    s.menu_pick(4);
    REQUIRE(s.settle([&] { return s.count("settings-changed") == 2; }));
    CHECK(w.custom_template() == "{r}\u00b7{g} \u00e9");
    // Undo through the menu takes the paste back and is saved like any change.
    s.menu_pick(0);
    REQUIRE(s.settle([&] { return s.count("settings-changed") == 3; }));
    CHECK(w.custom_template().empty());

    // Three format rows: the core's new list shows in the check boxes.
    s.show("format.hsl");
    s.h->clear_log();
    for (const char* id : {"hsl", "lab", "int"}) s.click(std::string("format.") + id);
    REQUIRE(s.settle([&] { return s.count("toggle-format") == 3; }));
    CHECK(s.h->log()[0].args.at(0) == "hsl");
    CHECK(s.h->log()[1].args.at(0) == "lab");
    CHECK(s.h->log()[2].args.at(0) == "int");
    auto boxes_follow = [&] {
        for (const auto& option : w.format_options()->rows())
            if (dynamic_cast<ui::FormatOptionRow&>(s.h->get("format." + option.id)).is_visible() != option.is_visible)
                return false;
        return true;
    };
    CHECK(s.settle(boxes_follow));
    for (const auto& option : w.format_options()->rows())
        CHECK(dynamic_cast<ui::FormatOptionRow&>(s.h->get("format." + option.id)).is_visible() == option.is_visible);
    // The hovered row's fill stands apart from the next row's.
    s.mouse_at(s.h->centre("format.rgb"));
    const toolkit::Point row = s.h->centre("format.rgb");
    const int hex_y = int(s.h->centre("format.hex").y);
    toolkit::PixelBuffer rows;
    CHECK(s.settle([&] {
        if (!s.at_rest()) return false;
        rows = s.shot("settings-formats-wine.png");
        return rows.width() == 400 && rows.pixel(int(row.x) + 100, int(row.y)) != rows.pixel(int(row.x) + 100, hex_y);
    }));
    REQUIRE(rows.width() == 400);
    CHECK(rows.pixel(int(row.x) + 100, int(row.y)) != rows.pixel(int(row.x) + 100, hex_y));

    // The buttons, the reset and its toast, the links.
    s.show("data.open_data");
    s.mouse_at(s.h->centre("data.open_data"));
    REQUIRE(s.settle([&] { return s.at_rest(); }));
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
    REQUIRE(s.settle([&] { return s.at_rest(); }));  // the toast is in
    s.shot("settings-reset-wine.png");

    s.show("about.link");
    s.mouse_at(s.h->centre("about.link"));
    REQUIRE(s.settle([&] { return s.at_rest(); }));
    s.shot("settings-link-hover-wine.png");
    s.h->clear_log();
    s.click("about.link");
    s.click("about.credit");
    REQUIRE(s.settle([&] { return s.count("open-link") == 2; }));
    CHECK(s.h->log()[0].args.at(0) == ui::MAKER_URL);
    CHECK(s.h->log()[1].args.at(0) == ui::TOOLKIT_URL);
    s.mouse_at(s.h->centre("about.credit"));
    REQUIRE(s.settle([&] { return s.at_rest(); }));
    s.shot("settings-credit-hover-wine.png");
}
