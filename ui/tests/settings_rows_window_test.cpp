// The General and Picker cards inside the main window, on the real core with
// its settings-changed reaction: language switch, hotkey error and toast,
// popups against the page closing, the wheel, accessibility and the goldens.
#include <doctest/doctest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "i18n/i18n.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/render/tests/golden.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/widgets/popup.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/hotkey_error_line.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/tests/harness/harness.hpp"

using namespace std::chrono_literals;
using toolkit::Key;
using toolkit::widgets::ComboBox;
using toolkit::widgets::PopupLayer;

namespace {

struct Page {
    harness::Harness h;
    explicit Page(float scale = 1) : h({.fonts = true, .scale = scale}) {
        h.toolkit_window().set_size({400, 720});
        h.write([this] { h.window().settings_open = true; });
        h.advance(300ms);
        h.clear_log();
    }
    ComboBox& combo(std::string_view name) { return dynamic_cast<ComboBox&>(h.get(name)); }
    toolkit::widgets::ScrollView& scroll() { return h.window().settings_page().scroll_view(); }
    // Clicks entry `i` of an open combo list (scrolled into view first).
    void click_entry(ComboBox& c, int i) {
        auto* list = c.popup();
        REQUIRE(list);
        REQUIRE(c.is_open());
        list->scroll_to(i);
        h.advance(1ms);
        const toolkit::Point p = list->window_position();
        const float scrolled = list->list().viewport().scroll_y();
        h.click(toolkit::Point{p.x + list->width() / 2, p.y + 4 + float(i) * 32 + 16 - scrolled});
    }
    std::string text_of(std::string_view key) { return ui::tr_global(h.window())->translate_call(key); }
    bool any_popup() { return PopupLayer::of(h.window().settings_page()).any_open(); }
};

}  // namespace

TEST_CASE("choosing 日本語 re-labels the page inside the combo's notification; no index moves") {
    Page p;
    ui::MainWindow& w = p.h.window();
    const int key = w.hotkey_key_index(), theme = w.theme_index(), copy = w.copy_format_index();
    auto old_keys = w.hotkey_keys();
    ComboBox& lang = p.combo("settings.language");
    p.h.click("settings.language");
    p.click_entry(lang, 2);
    REQUIRE(p.h.count("settings-changed") == 1);
    CHECK(p.h.last("settings-changed")->snapshot.at("language-index") == "2");
    p.h.advance(300ms);
    CHECK(w.language_index() == 2);
    CHECK(lang.current_text() == "日本語");
    CHECK_FALSE(lang.is_open());
    CHECK(w.hotkey_keys() != old_keys);
    CHECK(p.combo("settings.hotkey_key").current_text() == w.hotkey_keys()->row_data(std::size_t(key)));
    CHECK(*w.hotkey_keys()->row_data(0) == p.text_of("settings.hotkey_none"));
    CHECK(p.text_of("settings.hotkey_none") != "None");
    auto& row = dynamic_cast<ui::SettingRow&>(p.h.get("row.settings.language"));
    CHECK(row.label_text().text() == p.text_of("settings.language"));
    CHECK(row.label_text().font().family == w.ui_font_family());
    CHECK(w.hotkey_key_index() == key);
    CHECK(w.theme_index() == theme);
    CHECK(w.copy_format_index() == copy);
    CHECK(p.h.count("settings-changed") == 1);
    CHECK(p.h.accessibility_problems().empty());
}

TEST_CASE("the core's writes of the whole mirror echo nothing") {
    Page p;
    p.h.write([&p] { p.h.write_state(); });
    p.h.write([&p] {
        ui::MainWindow& w = p.h.window();
        w.language_index = 3;
        w.theme_index = 2;
        w.always_on_top = true;
        w.close_to_tray = true;
        w.start_with_windows = true;
        w.hotkey_preset_index = 5;
        w.hotkey_key_index = 48;
        w.hotkey_error = std::string("taken");
        w.spot_index = 4;
        w.zoom_index = 0;
        w.hide_window = true;
        w.auto_copy = false;
        w.copy_format_index = 12;
    });
    p.h.advance(300ms);
    CHECK(p.h.log().empty());
    CHECK(p.combo("settings.hotkey_key").current_text() == "F12");
    CHECK_FALSE(p.combo("settings.copy_format").enabled());
}

TEST_CASE("a taken hotkey chosen with the keyboard shows the error line and the toast") {
    Page p;
    p.h.taken_keys.insert("F12");
    ComboBox& key = p.combo("settings.hotkey_key");
    const float picker_before = p.h.rect("settings.picker").height;
    p.h.click("settings.hotkey_key");
    REQUIRE(key.is_open());
    p.h.key(Key::end);
    p.h.key(Key::enter);
    REQUIRE(p.h.count("settings-changed") == 1);
    CHECK(p.h.last("settings-changed")->snapshot.at("hotkey-key-index") == "48");
    ui::MainWindow& w = p.h.window();
    const std::string message = "Ctrl+Alt+F12 is already used by another app";
    CHECK(w.hotkey_error() == message);
    CHECK(w.hotkey_text() == "");
    CHECK(w.toast_visible());
    CHECK(w.toast_text() == message);
    p.h.advance(16ms);
    auto& line = dynamic_cast<ui::HotkeyErrorLine&>(p.h.get("settings.hotkey_error"));
    CHECK(line.message().text() == message);
    const toolkit::Rect hotkey_row = p.h.rect("row.settings.hotkey");
    CHECK(p.h.rect("settings.hotkey_error").y == doctest::Approx(hotkey_row.y + hotkey_row.height));
    CHECK(p.h.rect("settings.picker").height == doctest::Approx(picker_before + line.height()));

    SUBCASE("a language change translates the error anew without a toast") {
        p.h.write([&w] { w.toast_visible = false; });
        p.h.click("settings.language");
        p.click_entry(p.combo("settings.language"), 2);
        p.h.advance(16ms);
        CHECK(w.hotkey_error() != message);
        CHECK(w.hotkey_error().find("Ctrl+Alt+F12") != std::string::npos);
        CHECK_FALSE(w.toast_visible());
        CHECK(line.message().text() == w.hotkey_error());
    }
    SUBCASE("a free key clears the line and its height") {
        p.h.key(Key::up);
        CHECK(w.hotkey_error() == "");
        p.h.advance(16ms);
        CHECK(p.h.find("settings.hotkey_error") == nullptr);
        CHECK(p.h.rect("settings.picker").height == doctest::Approx(picker_before));
    }
}

TEST_CASE("an open popup closes with the page, on hide and on deactivation; nothing stays focused") {
    struct Case {
        const char* name;
        std::function<void(Page&)> leave;
    };
    const Case cases[] = {
        // The press outside the list only closes it (swallowed, as native lists do).
        {"back button", [](Page& p) {
             p.h.click("settings.back");
             CHECK(p.h.window().settings_open());
         }},
        {"page closed", [](Page& p) { p.h.write([&p] { p.h.window().settings_open = false; }); }},
        {"hide", [](Page& p) { p.h.write([&p] { p.h.toolkit_window().hide(); }); }},
        {"deactivation", [](Page& p) { p.h.backend().activate(false); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Page p;
        ComboBox& lang = p.combo("settings.language");
        p.h.click("settings.language");
        REQUIRE(lang.is_open());
        c.leave(p);
        p.h.advance(300ms);
        CHECK_FALSE(lang.is_open());
        CHECK_FALSE(p.any_popup());
        p.h.write([&p] {
            p.h.toolkit_window().show();
            p.h.window().settings_open = true;
        });
        p.h.backend().activate(true);
        p.h.advance(300ms);
        CHECK_FALSE(p.any_popup());
        // The page's closing takes focus away; hide and deactivation keep it, as native windows do.
        if (std::string(c.name) == "page closed") CHECK(p.h.toolkit_window().focused() != &lang);
        CHECK(p.h.count("settings-changed") == 0);
    }
}

TEST_CASE("the wheel over a closed combo scrolls the page and never changes the choice") {
    Page p;
    p.h.toolkit_window().set_size({400, 420});
    p.h.advance(16ms);
    struct Case {
        const char* name;
        float from;  // the page's scroll position that shows the combo
    };
    for (const Case c : {Case{"settings.language", 0}, Case{"settings.hotkey_mods", 200},
                         Case{"settings.hotkey_key", 200}, Case{"settings.copy_format", 400}}) {
        CAPTURE(c.name);
        p.h.write([&p, &c] { p.scroll().viewport().scroll_y = c.from; });
        p.h.advance(16ms);
        const std::map<std::string, std::string> before = p.h.settings_mirror();
        p.h.wheel(c.name, -40);
        CHECK(p.scroll().viewport().scroll_y() == std::max(0.0f, c.from - 40));
        p.h.wheel(c.name, 40);
        CHECK(p.scroll().viewport().scroll_y() == std::max(0.0f, c.from - 40) + 40);
        CHECK(p.h.settings_mirror() == before);
        CHECK(p.h.log().empty());
    }
}

TEST_CASE("accessibility of the cards in both built-in scripts") {
    Page p;
    CHECK(p.h.accessibility_problems().empty());
    ComboBox& copy = p.combo("settings.copy_format");
    CHECK(copy.accessible_value() == copy.current_text());
    p.h.write([&p] { p.h.window().auto_copy = false; });
    CHECK_FALSE(copy.accessible_enabled());
    p.h.set_language("ko");
    p.h.advance(16ms);
    CHECK(p.h.accessibility_problems().empty());
}

TEST_CASE("golden: the settings page with the General and Picker cards") {
    for (float scale : {1.0f, 2.0f}) {
        for (bool dark : {false, true}) {
            const std::string suffix = std::string(dark ? "dark" : "light") + (scale == 2 ? "@2x" : "");
            Page p(scale);
            p.h.set_dark(dark);
            p.h.advance(300ms);
            golden::check("settings_general_" + suffix, p.h.render());

            ComboBox& lang = p.combo("settings.language");
            p.h.click("settings.language");
            REQUIRE(lang.is_open());
            p.h.advance(16ms);
            golden::check("settings_language_popup_" + suffix, p.h.render());
            p.h.key(Key::escape);

            p.h.write([&p] {
                p.h.window().hotkey_error =
                    std::string("Ctrl+Alt+C is already used by another app. Choose another key or close it.");
            });
            p.h.advance(16ms);
            const float picker_top = p.h.rect("settings.picker").y - p.h.rect("settings.sections").y;
            p.h.write([&p, picker_top] { p.scroll().viewport().scroll_y = picker_top - 40; });
            p.h.advance(300ms);
            golden::check("settings_picker_error_" + suffix, p.h.render());
        }
    }
    Page p;
    p.h.set_dark(false);  // the widgets' scheme is the thread's: set it again
    p.h.set_language("ja");
    p.h.advance(300ms);
    golden::check("settings_general_ja", p.h.render());
}
