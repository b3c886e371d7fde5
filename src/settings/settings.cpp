/*
 * Builds the records that loading starts from and falls back to; the positional braces follow the
 * declaration order of the fields in settings.hpp.
 */
#include "settings/settings.hpp"

namespace shadeloom {

PickerSettings default_picker_settings() {
    return {"ctrl+alt", "C", 1, 10, true, true, "hex"};
}

FormatSettings default_format_settings() {
    return {true, true, {"hex", "rgb", "hsl", "hsv", "cmyk", "oklch"}, "Color({r}, {g}, {b})"};
}

Settings default_settings() {
    Settings s;
    s.language = "";
    s.theme = "system";
    s.picker = default_picker_settings();
    s.format = default_format_settings();
    s.history_max = 50;
    s.window.color = "#FF6B35";
    s.window.tab = 0;
    return s;
}

Settings clone_settings(const Settings& settings) {
    return settings;
}

}  // namespace shadeloom
