#pragma once
// The persisted records of settings.toml and library.toml and their defaults.
// Plain values with no behaviour; field order is the order of the keys on disk.

#include <cstdint>
#include <optional>
#include <string>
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
};

struct FormatSettings {
    bool hex_upper = true;
    bool hex_hash = true;
    std::vector<std::string> visible;
    std::string custom;
};

struct WindowState {
    std::optional<std::int32_t> x;
    std::optional<std::int32_t> y;
    std::optional<float> w;
    std::optional<float> h;
    std::string color;
    std::int32_t tab = 0;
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
};

struct Library {
    std::vector<std::string> history;
    std::vector<std::string> favorites;
};

Settings default_settings();
PickerSettings default_picker_settings();
FormatSettings default_format_settings();
// A deep copy: the records own their texts and lists, so a copy shares nothing.
Settings clone_settings(const Settings& settings);

}  // namespace shadeloom
