/*
 * Fixes the default Settings value by value, and checks that clone_settings yields a copy whose
 * lists and strings can change without reaching the source.
 */
#include <doctest/doctest.h>

#include "settings/settings.hpp"

using namespace shadeloom;

TEST_CASE("default settings") {
    const Settings s = default_settings();
    CHECK(s.language.empty());
    CHECK(s.theme == "system");
    CHECK_FALSE(s.always_on_top);
    CHECK_FALSE(s.close_to_tray);
    CHECK_FALSE(s.start_with_windows);
    CHECK(s.history_max == 50);
    CHECK(s.picker.hotkey_mods == "ctrl+alt");
    CHECK(s.picker.hotkey_key == "C");
    CHECK(s.picker.spot_size == 1);
    CHECK(s.picker.zoom == 10);
    CHECK(s.picker.hide_window);
    CHECK(s.picker.auto_copy);
    CHECK(s.picker.copy_format == "hex");
    CHECK(s.format.hex_upper);
    CHECK(s.format.hex_hash);
    CHECK(s.format.visible == std::vector<std::string>{"hex", "rgb", "hsl", "hsv", "cmyk", "oklch"});
    CHECK(s.format.custom == "Color({r}, {g}, {b})");
    // x, y, w and h start as empty optionals; color and tab are the only window members with
    // values.
    CHECK_FALSE(s.window.x.has_value());
    CHECK_FALSE(s.window.y.has_value());
    CHECK_FALSE(s.window.w.has_value());
    CHECK_FALSE(s.window.h.has_value());
    CHECK(s.window.color == "#FF6B35");
    CHECK(s.window.tab == 0);
}

TEST_CASE("a clone shares nothing with its source") {
    Settings a = default_settings();
    Settings b = clone_settings(a);
    // A vector push, a string append and a string assignment on the clone cover both in-place
    // changes and replacement.
    b.format.visible.push_back("lab");
    b.format.custom += "!";
    b.window.color = "#000000";
    // 6 is the default visible count, so the push onto the clone must not show up here.
    CHECK(a.format.visible.size() == 6);
    CHECK(a.format.custom == "Color({r}, {g}, {b})");
    CHECK(a.window.color == "#FF6B35");
}
