#pragma once
// The persisted records of settings.toml and library.toml, their defaults and
// the allowed values of the settings that have a fixed set of choices.
// Plain values with no behaviour; settings/detail/schema.hpp names their keys on disk, in order.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shadeloom {

struct PickerSettings {
    std::string hotkey_mods;
    std::string hotkey_key;
    std::uint32_t spot_size = 1;
    std::uint32_t zoom = 10;
    bool hide_window = true;
    bool auto_copy = true;
    std::string copy_format;

    friend bool operator==(const PickerSettings&, const PickerSettings&) = default;
};

struct FormatSettings {
    bool hex_upper = true;
    bool hex_hash = true;
    std::vector<std::string> visible;
    std::string custom;

    friend bool operator==(const FormatSettings&, const FormatSettings&) = default;
};

// Default-constructed, this is what a `window` table without any known key reads as.
struct WindowState {
    std::optional<std::int32_t> x;
    std::optional<std::int32_t> y;
    std::optional<float> w;
    std::optional<float> h;
    std::string color;
    std::int32_t tab = 0;

    friend bool operator==(const WindowState&, const WindowState&) = default;
};

struct Settings {
    std::string language;
    std::string theme;
    bool always_on_top = false;
    bool close_to_tray = false;
    bool start_with_windows = false;
    PickerSettings picker;
    FormatSettings format;
    std::uint64_t history_max = 50;
    WindowState window;

    friend bool operator==(const Settings&, const Settings&) = default;
};

struct Library {
    std::vector<std::string> history;
    std::vector<std::string> favorites;

    friend bool operator==(const Library&, const Library&) = default;
};

// Allowed values, in the order the settings page lists them.
inline constexpr std::array<std::uint32_t, 5> SPOT_SIZES = {1, 3, 5, 7, 9};
inline constexpr std::array<std::uint32_t, 5> ZOOM_LEVELS = {6, 8, 10, 14, 20};
inline constexpr std::array<std::uint64_t, 3> HISTORY_SIZES = {20, 50, 100};
inline constexpr std::array<std::string_view, 3> THEMES = {"system", "light", "dark"};

Settings default_settings();
PickerSettings default_picker_settings();
FormatSettings default_format_settings();
// A deep copy: the records own their texts and lists, so a copy shares nothing.
Settings clone_settings(const Settings& settings);

// Brings every setting with a fixed set of choices into that set (values just
// read from a file are only type-checked). Defined in the `settings` target,
// since it needs the format ids of the colour model.
void normalize_settings(Settings& settings);

}  // namespace shadeloom
