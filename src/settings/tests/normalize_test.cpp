/*
 * Tests normalize_settings from a table of cases. Each case changes a fresh default Settings,
 * normalises it and compares it with defaults changed by the case's expect function. A second test
 * sweeps the integers 0 to 120 through the three numeric fields and checks that each allowed theme
 * survives.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <initializer_list>

#include "settings/settings.hpp"

using namespace shadeloom;

namespace {


struct Case {
    const char* name;
    void (*change)(Settings&);  // applied to the defaults before normalising
    void (*expect)(Settings&);  // applied to the defaults to get the result
};

// Together the cases expect these rules. spot_size, zoom, history_max, theme and copy_format fall
// back to their default when the value is outside a fixed set, matched exactly and
// case-sensitively. tab is clamped into 0 to 2 rather than reset. visible drops unknown ids, with
// no trimming or case folding, then merges neighbouring repeats without sorting.
const Case CASES[] = {
    {"defaults stay", [](Settings&) {}, [](Settings&) {}},
    {"allowed values stay",
     [](Settings& s) {
         s.picker.spot_size = 9;
         s.picker.zoom = 20;
         s.history_max = 100;
         s.theme = "dark";
         s.picker.copy_format = "custom";
         s.window.tab = 2;
     },
     [](Settings& s) {
         s.picker.spot_size = 9;
         s.picker.zoom = 20;
         s.history_max = 100;
         s.theme = "dark";
         s.picker.copy_format = "custom";
         s.window.tab = 2;
     }},
    {"values outside their sets",
     [](Settings& s) {
         s.picker.spot_size = 4;
         s.picker.zoom = 12;
         s.history_max = 30;
         // Differs from "dark" only in case, yet still resets to "system".
         s.theme = "Dark";
         s.picker.copy_format = "HEX";
     },
     [](Settings&) {}},
    {"zero and maximum values",
     [](Settings& s) {
         s.picker.spot_size = 0;
         // The largest unsigned 32-bit value is outside the zoom set too, so it resets to 10 like
         // any other.
         s.picker.zoom = 4294967295u;
         s.history_max = 0;
         s.theme = "";
         s.picker.copy_format = "";
     },
     [](Settings&) {}},
    {"tab clamped high", [](Settings& s) { s.window.tab = 7; }, [](Settings& s) { s.window.tab = 2; }},
    {"tab clamped low", [](Settings& s) { s.window.tab = -3; }, [](Settings& s) { s.window.tab = 0; }},
    {"visible: unknown ids out, neighbouring repeats merged, not sorted",
     [](Settings& s) { s.format.visible = {"hex", "hex", "rgb", "foo", "rgb", "hex"}; },
     [](Settings& s) { s.format.visible = {"hex", "rgb", "hex"}; }},
    {"visible: repeats become neighbours once unknown ids go",
     [](Settings& s) { s.format.visible = {"lab", "LAB", "lab", "custom", "hex0x"}; },
     [](Settings& s) { s.format.visible = {"lab", "custom", "hex0x"}; }},
    {"visible: only unknown ids gives an empty list",
     [](Settings& s) { s.format.visible = {"HEX", " rgb", "hsl ", "x"}; },
     [](Settings& s) { s.format.visible = {}; }},
    {"visible: empty stays empty", [](Settings& s) { s.format.visible = {}; },
     [](Settings& s) { s.format.visible = {}; }},
    {"free-form settings are left as read",
     [](Settings& s) {
         // None of these are checked: an unknown language, a malformed colour, a negative width
         // and a far off-screen x all come through normalising unchanged.
         s.language = "xx";
         s.picker.hotkey_mods = "nonsense";
         s.picker.hotkey_key = "F13";
         s.format.custom = "";
         s.window.color = "not a colour";
         s.window.x = -5000;
         s.window.w = -1.0f;
         s.always_on_top = true;
     },
     [](Settings& s) {
         s.language = "xx";
         s.picker.hotkey_mods = "nonsense";
         s.picker.hotkey_key = "F13";
         s.format.custom = "";
         s.window.color = "not a colour";
         s.window.x = -5000;
         s.window.w = -1.0f;
         s.always_on_top = true;
     }},
};

}  // namespace

TEST_CASE("normalize_settings") {
    for (const Case& c : CASES) {
        CAPTURE(c.name);
        // Both sides start from default_settings(), so an empty expect requires every changed
        // field to return to its default. For visible, {"hex","hex","rgb","foo","rgb","hex"} loses
        // foo, leaving hex,hex,rgb,rgb,hex, whose neighbouring repeats merge into hex,rgb,hex.
        Settings settings = default_settings();
        c.change(settings);
        normalize_settings(settings);
        Settings expected = default_settings();
        c.expect(expected);
        CHECK(settings == expected);
    }
}

// 0 to 120 covers every allowed value and many disallowed ones around them. Any value not in a
// set, 0 included, must take the default: 1 for spot_size, 10 for zoom and 50 for history_max.
TEST_CASE("exactly the allowed numbers are kept") {
    // Linear membership test over a literal set; the uint64 parameter takes both the 32-bit loop
    // value and the history_max comparison.
    const auto in = [](std::initializer_list<std::uint64_t> set, std::uint64_t v) {
        return std::find(set.begin(), set.end(), v) != set.end();
    };
    for (std::uint32_t v = 0; v <= 120; ++v) {
        CAPTURE(v);
        Settings s = default_settings();
        s.picker.spot_size = v;
        s.picker.zoom = v;
        s.history_max = v;
        normalize_settings(s);
        CHECK(s.picker.spot_size == (in({1, 3, 5, 7, 9}, v) ? v : 1));
        CHECK(s.picker.zoom == (in({6, 8, 10, 14, 20}, v) ? v : 10));
        CHECK(s.history_max == (in({20, 50, 100}, v) ? v : 50));
    }
    // Only these three exact strings are kept; the table above shows "Dark" and "" being reset.
    for (const char* theme : {"system", "light", "dark"}) {
        Settings s = default_settings();
        s.theme = theme;
        normalize_settings(s);
        CHECK(s.theme == theme);
    }
}
