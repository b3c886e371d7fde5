// The pages in real windows under Wine: each page alone in page mode, then the
// whole window on each tab. Driven by SendInput at the layout dump's points,
// pixels read back from the X display at points without text, the log and the
// hovered texts read directly.
#include <doctest/doctest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/view.hpp"
#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/window/window.hpp"
#include "ui/pages/export_panel.hpp"
#include "ui/pages/harmony_page.hpp"
#include "ui/pages/library_page.hpp"
#include "ui/pages/swatch_grid.hpp"
#include "ui/pages/values_page.hpp"
#include "ui/tests/harness/harness.hpp"
#include "ui/tests/harness/page_mode.hpp"

using namespace std::chrono_literals;
using namespace send_input;
using harness::Page;
using Strings = std::vector<std::string>;

namespace {

constexpr int LEFT = 200, TOP = 120;

bool close_to(toolkit::Color a, toolkit::Color b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}
bool close_to(toolkit::Color a, std::uint32_t rgb) { return close_to(a, toolkit::Color::from_rgb(rgb)); }

std::string shot(const std::string& name) {
    std::filesystem::create_directories("render-out");
    return "render-out/" + name + ".png";
}

// What both kinds of window share: the loop, the screen and the mouse.
struct Screen {
    toolkit::Win32Platform platform;
    void pump_for(std::chrono::milliseconds d) { test::pump_for(platform.win32_event_loop(), d); }
    bool settle(const std::function<bool()>& done) { return test::pump_until(platform.win32_event_loop(), done); }
    // Window points are logical px; the tests run at 96 DPI.
    static void mouse_at(toolkit::Point p) { mouse_to(LEFT + int(p.x), TOP + int(p.y)); }
    void click_at(toolkit::Point p, bool right = false) {
        mouse_at(p);
        pump_for(30ms);  // pacing: the pointer arrives before the press
        mouse_button(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
        mouse_button(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    }
    static toolkit::Color pixel(toolkit::Point p) {
        const auto px = test::capture_screen(LEFT + int(p.x), TOP + int(p.y), 1, 1);
        return px.width() == 1 ? px.pixel(0, 0) : toolkit::Color{};
    }
    void bring_up(toolkit::Window& w) {
        const HWND hwnd = static_cast<HWND>(w.native_handle());
        SetForegroundWindow(hwnd);
        REQUIRE_MESSAGE(settle([&] { return GetForegroundWindow() == hwnd && test::at_rest(w); }),
                        "the window did not come to the front at rest");
    }
    void park_mouse() {
        mouse_to(LEFT + 800, TOP + 700);
        pump_for(50ms);  // pacing: the window sees the pointer leave before it closes
    }
};

// One page alone in page mode on Win32.
struct Native : Screen {
    harness::PageMode pm;
    Native(Page page, const char* scenario, bool dark, toolkit::Size size)
        : pm(platform, {.page = page,
                        .scenario = scenario,
                        .dark = dark,
                        .size = size,
                        .show = false,
                        .pump = [this] { pump_for(20ms); }}) {
        pm.page_window().set_position({LEFT, TOP});
        pm.show();
        bring_up(pm.page_window());
    }
    toolkit::Rect rect(const std::string& name) { return pm.layout().rects.at(name); }
    toolkit::Point centre(const std::string& name) {
        const toolkit::Rect r = rect(name);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    bool at_rest() { return test::at_rest(pm.page_window()); }
    void capture(const std::string& name) {
        const toolkit::Element& root = pm.page_window().root();
        const toolkit::Size s{root.width(), root.height()};
        test::capture_screen(LEFT, TOP, int(s.width), int(s.height), shot(name));
    }
};

}  // namespace

TEST_CASE("values page under Wine: hover and press fills, the copied mark and the wheel") {
    for (bool dark : {false, true}) {
        CAPTURE(dark);
        const std::string theme = dark ? "dark" : "light";
        Native n(Page::values, "all", dark, {368, 400});
        n.pm.react("copy-format");
        auto& page = n.pm.page_as<ui::ValuesPage>();
        const ui::Icons& icons = n.pm.window().globals->icons;
        const ui::Theme& t = n.pm.window().globals->theme;
        n.capture("values_wine_all_" + theme);

        // Hover: the subtle fill at a point left of the label, the copy icon shown.
        ui::ValueRow& row = *page.rows().at(1);
        const toolkit::Rect r1 = n.rect("values.row.1");
        const toolkit::Point blank1{r1.x + 6, r1.y + 20};
        n.mouse_at(n.centre("values.row.1"));
        CHECK(n.settle([&] { return row.touch_area().has_hover() && n.at_rest(); }));
        CHECK(n.settle([&] { return close_to(n.pixel(blank1), dark ? 0x212225 : 0xF7F7F7); }));
        CHECK(row.icon().path() == icons.icon_copy());
        CHECK(row.icon_layer().opacity() == 1);
        n.capture("values_wine_hover_" + theme);

        // A click on "oklch": the check in success, and the copy icon back 1.5 s later.
        REQUIRE(n.pm.window().format_rows()->row_data(7)->id == "oklch");
        ui::ValueRow& oklch = *page.rows().at(7);
        n.click_at(n.centre("values.row.7"));
        CHECK(n.settle([&] { return n.pm.calls() == Strings{"copy-format(oklch)"}; }));
        CHECK(n.settle([&] { return oklch.copied(); }));
        CHECK(oklch.icon().path() == icons.icon_check());
        CHECK(oklch.icon().icon_color() == t.success());
        n.capture("values_wine_copied_" + theme);
        CHECK(n.settle([&] { return !oklch.copied() && n.at_rest(); }));
        CHECK_FALSE(oklch.copied());
        CHECK(oklch.icon().path() == icons.icon_copy());
        CHECK(oklch.icon_layer().opacity() == 1);  // the pointer stays

        // A press held on a row: the overlay composite.
        const toolkit::Rect r2 = n.rect("values.row.2");
        n.mouse_at({r2.x + 100, r2.y + 20});
        n.pump_for(50ms);  // pacing: the pointer arrives before the press
        mouse_button(MOUSEEVENTF_LEFTDOWN);
        REQUIRE(n.settle([&] { return test::holds_mouse(n.pm.page_window()); }));
        CHECK(n.settle([&] { return close_to(n.pixel({r2.x + 6, r2.y + 20}), dark ? 0x28292C : 0xF0F0F0); }));
        n.capture("values_wine_pressed_" + theme);
        mouse_button(MOUSEEVENTF_LEFTUP);
        CHECK(n.settle([&] { return n.pm.count("copy-format") == 2; }));

        // The window is shorter than the content: the wheel scrolls the rows.
        mouse_button(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
        CHECK(n.settle([&] { return page.viewport().scroll_y() > 0; }));
        n.park_mouse();
    }
}

TEST_CASE("harmony page under Wine: a hovered chip raises its label, a click refreshes the colours") {
    Native n(Page::harmony, "default", false, {368, 0});
    n.pm.react("set-color");
    auto& page = n.pm.page_as<ui::HarmonyPage>();
    ui::HarmonySwatch& chip = *page.groups().at(2)->chips().at(1);
    n.mouse_at(n.centre("harmony.chip.2.1"));
    CHECK(n.settle([&] { return chip.label_layer().opacity() == 1 && n.at_rest(); }));
    CHECK(chip.label_layer().opacity() == 1);
    CHECK(page.groups().at(2)->chips().at(0)->label_layer().opacity() == doctest::Approx(0.7f));
    n.capture("harmony_wine_hover");

    const std::string label = chip.label().text();
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(n.settle([&] { return n.pm.calls() == Strings{"set-color(" + label + ")"}; }));
    CHECK(n.pm.window().hex_text() == label);
    REQUIRE(n.settle([&] { return n.at_rest(); }));
    n.capture("harmony_wine_refreshed");
    // Each chip shows its new colour above its label.
    const auto& rows = *n.pm.window().harmony_rows();
    for (std::size_t g = 0; g < rows.row_count(); ++g) {
        const auto colors = rows.row_data(g)->colors;
        for (std::size_t i = 0; i < colors->row_count(); ++i) {
            const std::string name = "harmony.chip." + std::to_string(g) + "." + std::to_string(i);
            const toolkit::Rect r = n.rect(name);
            INFO(name);
            CHECK(n.settle([&] { return close_to(n.pixel({r.x + r.width / 2, r.y + 4}), colors->row_data(i)->swatch); }));
        }
    }
    n.park_mouse();
}

TEST_CASE("library page under Wine: hover, removal with the mend, Clear, chips and a favourite") {
    for (bool dark : {false, true}) {
        CAPTURE(dark);
        const std::string theme = dark ? "dark" : "light";
        Native n(Page::library, "full", dark, {368, 488});
        n.pm.react_all();
        ui::MainWindow& w = n.pm.window();
        auto& page = n.pm.page_as<ui::LibraryPage>();
        const std::vector<std::string>& history = n.pm.state().history;
        n.capture("library_wine_full_" + theme);

        // With the fonts Wine gives for the UI family, the panel's texts may not fit in
        // 368: the column then widens to them and the page scrolls sideways.
        REQUIRE(page.export_panel());
        const float panel = page.export_panel()->layout_info(toolkit::Orientation::horizontal).min;
        MESSAGE("export panel minimum width: ", panel);
        CHECK(page.column().width() == doctest::Approx(std::max(368.0f, panel)));
        CHECK(page.horizontal_bar().needed() == (panel > 368));

        n.mouse_at(n.centre("library.history.cell.0"));
        CHECK(n.settle([&] { return w.history_hovered() == history[0]; }));
        n.mouse_at(n.centre("library.history.cell.1"));
        CHECK(n.settle([&] { return w.history_hovered() == history[1]; }));
        n.capture("library_wine_hover_" + theme);

        // A right-click removes the cell; the text names the colour now under the pointer.
        const std::string removed = history[1], next = history[2];
        mouse_button(MOUSEEVENTF_RIGHTDOWN);
        mouse_button(MOUSEEVENTF_RIGHTUP);
        CHECK(n.settle([&] { return n.pm.calls() == Strings{"remove-history(" + removed + ")"}; }));
        CHECK(n.settle([&] { return w.history_hovered() == next; }));

        // Clear: the placeholder's card where the cells were.
        n.pm.clear_log();
        const toolkit::Rect cell0 = n.rect("library.history.cell.0");
        const toolkit::Point card{cell0.x + 4, cell0.y + 20};
        n.click_at(n.centre("library.clear"));
        CHECK(n.settle([&] { return n.pm.calls() == Strings{"clear-history()"}; }));
        CHECK(n.settle([&] { return page.history_grid().placeholder() != nullptr; }));
        CHECK(n.settle([&] { return close_to(n.pixel(card), n.pm.window().globals->theme.card()); }));

        // A chip: control at its edge after 150 ms, the overlay composite while held, gpl on release.
        n.pm.clear_log();
        const toolkit::Rect gimp = n.rect("library.export.gpl");
        const toolkit::Point edge{gimp.x + 3, gimp.y + 16};
        n.mouse_at(edge);
        // The fill once the hover's fade is over; a slow capture may read a frame late.
        CHECK(n.settle([&] { return n.at_rest() && close_to(n.pixel(edge), dark ? 0x2A2C31 : 0xE4E5E9); }));
        n.capture("library_wine_chip_hover_" + theme);
        mouse_button(MOUSEEVENTF_LEFTDOWN);
        REQUIRE(n.settle([&] { return test::holds_mouse(n.pm.page_window()); }));
        CHECK(n.settle([&] { return n.at_rest() && close_to(n.pixel(edge), dark ? 0x222325 : 0xE8E8E8); }));
        n.capture("library_wine_chip_pressed_" + theme);
        mouse_button(MOUSEEVENTF_LEFTUP);
        CHECK(n.settle([&] { return n.pm.calls() == Strings{"export-palette(gpl)"}; }));

        n.pm.clear_log();
        const std::string favourite = page.favorites_grid().cells().at(2)->label();
        n.click_at(n.centre("library.favorites.cell.2"));
        CHECK(n.settle([&] { return n.pm.calls() == Strings{"set-color(" + favourite + ")"}; }));
        n.park_mouse();
    }
}

TEST_CASE("library page under Wine: the wheel scrolls a long page and the hovered text follows") {
    Native n(Page::library, "long", false, {368, 228});
    ui::MainWindow& w = n.pm.window();
    auto& page = n.pm.page_as<ui::LibraryPage>();
    const toolkit::Point p = n.centre("library.history.cell.0");
    n.mouse_at(p);
    CHECK(n.settle([&] { return w.history_hovered() == n.pm.state().history[0]; }));
    mouse_button(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
    CHECK(n.settle([&] { return page.viewport().scroll_y() > 0 && n.at_rest(); }));
    // The cell now under the resting pointer names itself.
    toolkit::Element* under = n.pm.page_window().element_at(p);
    std::string expected;
    for (auto* c : page.history_grid().cells())
        if (&c->touch_area() == under) expected = c->label();
    CHECK_FALSE(expected.empty());
    CHECK(expected != n.pm.state().history[0]);
    CHECK(n.settle([&] { return w.history_hovered() == expected; }));
    n.capture("library_wine_long");
    n.park_mouse();
}

namespace {

// The whole window on the harness's Win32 mode.
struct Whole : Screen {
    harness::Harness h;
    Whole()
        : h(platform, {.size = {400, 720}, .show = false, .pump = [this] { pump_for(20ms); }}) {
        h.toolkit_window().set_position({LEFT, TOP});
        ui::main_window_show(h.window());
        bring_up(h.toolkit_window());
    }
    void tab(int i) {
        h.write([this, i] { h.window().current_tab = i; });
        REQUIRE(settle([this] { return test::at_rest(h.toolkit_window()); }));
    }
};

}  // namespace

TEST_CASE("the whole window under Wine: row, chip and cell input reach the window through the factories") {
    Whole n;
    ui::MainWindow& w = n.h.window();

    // Values: a row click.
    n.tab(0);
    const std::string id = w.format_rows()->row_data(2)->id;
    n.click_at(n.h.centre("values.row.2"));
    CHECK(n.settle([&] { return n.h.count("copy-format") == 1; }));
    CHECK(n.h.last("copy-format")->args == Strings{id});

    // Harmony: a chip click.
    n.tab(1);
    const std::string label = w.harmony_rows()->row_data(0)->colors->row_data(1)->label;
    n.click_at(n.h.centre("harmony.chip.0.1"));
    CHECK(n.settle([&] { return n.h.count("set-color") == 1; }));
    CHECK(n.h.last("set-color")->args == Strings{label});

    // Library: hover, a right-click and a chip.
    n.tab(2);
    const std::string cell = w.history_items()->row_data(1)->label;
    n.mouse_at(n.h.centre("library.history.cell.1"));
    CHECK(n.settle([&] { return w.history_hovered() == cell; }));
    test::capture_screen(LEFT, TOP, 400, 720, shot("window_wine_library"));
    mouse_button(MOUSEEVENTF_RIGHTDOWN);
    mouse_button(MOUSEEVENTF_RIGHTUP);
    CHECK(n.settle([&] { return n.h.count("remove-history") == 1; }));
    CHECK(n.h.last("remove-history")->args == Strings{cell});
    n.click_at(n.h.centre("library.export.gpl"));
    CHECK(n.settle([&] { return n.h.count("export-palette") == 1; }));
    CHECK(n.h.last("export-palette")->args == Strings{"gpl"});

    // A long history scrolls; a tab away and back gives a new page at the top.
    n.h.write([&] { w.history_items = shadeloom::swatch_model(harness::PageMode::generated(100), true, true); });
    n.mouse_at(n.h.centre("library.history.cell.1"));
    n.pump_for(50ms);  // pacing: the pointer arrives before the wheel
    mouse_button(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
    auto* page = dynamic_cast<ui::LibraryPage*>(&n.h.get("page"));
    REQUIRE(page);
    CHECK(n.settle([&] { return page->viewport().scroll_y() > 0; }));
    n.tab(0);
    n.tab(2);
    page = dynamic_cast<ui::LibraryPage*>(&n.h.get("page"));
    REQUIRE(page);
    CHECK(page->viewport().scroll_y() == 0);
    n.park_mouse();
}
