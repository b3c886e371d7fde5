// The General and Picker cards in a real window under injected input, on the
// real core; screenshots go to the build tree.
#include <doctest/doctest.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/segmented_control.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/toggle_switch.hpp"
#include "ui/tests/harness/wine_scene.hpp"

using namespace std::chrono_literals;
using namespace test;
using send_input::key;
using send_input::mouse_button;
using toolkit::widgets::ComboBox;

namespace {

struct Scene : harness::WineScene {
    ComboBox& combo(std::string_view name) { return dynamic_cast<ComboBox&>(h->get(name)); }
    std::string last(const char* property) { return h->last("settings-changed")->snapshot.at(property); }
};

}  // namespace

TEST_CASE("the General and Picker cards under real input") {
    Scene s;
    REQUIRE(s.hwnd());

    // Choose 日本語 from the open language list.
    ComboBox& lang = s.combo("settings.language");
    s.click("settings.language");
    REQUIRE(s.settle([&] { return lang.is_open(); }));
    const toolkit::Point list = lang.popup()->window_position();
    s.click_at({list.x + 40, list.y + 4 + 2 * 32 + 16});
    REQUIRE(s.settle([&] { return s.h->count("settings-changed") == 1; }));
    CHECK(s.last("language-index") == "2");
    CHECK(lang.current_text() == "日本語");
    s.click("settings.language");  // the list again, with its CJK entries
    REQUIRE(s.settle([&] { return lang.is_open() && s.at_rest(); }));
    CHECK(s.shot("settings-ja-wine.png").width() == 400);
    s.tap(VK_ESCAPE);
    CHECK(s.settle([&] { return !lang.is_open(); }));

    // A taken hotkey key chosen with the keyboard: open, End, Return.
    s.h->taken_keys.insert("F12");
    s.h->clear_log();
    ComboBox& hotkey = s.combo("settings.hotkey_key");
    s.click("settings.hotkey_key");
    REQUIRE(s.settle([&] { return hotkey.is_open(); }));
    s.tap(VK_END);
    s.tap(VK_RETURN);
    REQUIRE(s.settle([&] { return s.h->count("settings-changed") == 1; }));
    CHECK(s.last("hotkey-key-index") == "48");
    CHECK(s.settle([&] { return s.h->find("settings.hotkey_error") != nullptr; }));
    CHECK(s.h->window().toast_visible());
    REQUIRE(s.settle([&] { return s.at_rest(); }));
    s.shot("settings-hotkey-error-wine.png");

    // Typed characters select nothing: no change, no notification.
    s.h->clear_log();
    for (wchar_t unit : std::wstring(L"\u00e9\u65e5")) send_input::type_unit(unit);
    pump_for(s.loop(), 100ms);  // nothing may change within this
    CHECK(s.h->count("settings-changed") == 0);
    CHECK(hotkey.current_index() == 48);

    // Every switch, then the 14× segment; the knob and thumb move over 200 ms.
    s.h->clear_log();
    const char* switches[] = {"settings.always_on_top", "settings.tray", "settings.autostart", "settings.hide",
                              "settings.autocopy"};
    auto& page = s.h->window().settings_page().scroll_view().viewport();
    s.h->write([&] { page.scroll_y = 200; });
    REQUIRE(s.settle([&] { return s.at_rest(); }));
    for (const char* name : switches) {
        s.h->write([&] { page.scroll_y = std::clamp(s.h->rect(name).y + page.scroll_y() - 300, 0.0f, page.max_scroll_y()); });
        REQUIRE(s.settle([&] { return s.at_rest(); }));
        const int before = s.h->count("settings-changed");
        s.click(name);
        CHECK(s.settle([&] { return s.h->count("settings-changed") == before + 1; }));
    }
    CHECK(s.last("auto-copy") == "false");
    auto& zoom = dynamic_cast<ui::SegmentedControl&>(s.h->get("settings.zoom"));
    const toolkit::Rect z = s.h->rect("settings.zoom");
    s.click_at({z.x + 2 + zoom.item_width() * 3.5f, z.y + z.height / 2});
    REQUIRE(s.settle([&] { return s.h->count("settings-changed") == 6; }));
    CHECK(s.last("zoom-index") == "3");
    s.shot("settings-switches-0ms-wine.png");
    CHECK(s.settle([&] { return s.at_rest(); }));
    s.shot("settings-switches-200ms-wine.png");
    CHECK(zoom.thumb().x() == doctest::Approx(2 + 3 * zoom.item_width()));

    // Auto-copy is off now: a click on the copy-format box opens nothing.
    ComboBox& copy = s.combo("settings.copy_format");
    s.click("settings.copy_format");
    pump_for(s.loop(), 100ms);  // nothing may open within this
    CHECK_FALSE(copy.is_open());

    // The wheel over a closed combo scrolls the page both ways.
    const float at = page.scroll_y();
    s.mouse_at(s.h->centre("settings.copy_format"));
    mouse_button(MOUSEEVENTF_WHEEL, DWORD(WHEEL_DELTA));
    CHECK(s.settle([&] { return page.scroll_y() < at; }));
    const float up = page.scroll_y();
    mouse_button(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
    CHECK(s.settle([&] { return page.scroll_y() > up; }));
    CHECK(s.h->count("settings-changed") == 6);
}
