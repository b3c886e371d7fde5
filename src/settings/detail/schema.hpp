#pragma once
// The keys of settings.toml and library.toml: one table per record, which the reader and the
// writer both walk. A key's place in its table is its place in the written file and, for the
// records that may be given as an array instead of a table, the position of its element.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/settings.hpp"

namespace shadeloom::settings_detail {

// A field of `Record`, of one of the types the files hold.
template <class Record>
using Member = std::variant<bool Record::*, std::int32_t Record::*, std::uint32_t Record::*, std::uint64_t Record::*,
                            std::optional<std::int32_t> Record::*, std::optional<float> Record::*,
                            std::string Record::*, std::vector<std::string> Record::*, PickerSettings Record::*,
                            FormatSettings Record::*, WindowState Record::*>;

template <class Record>
struct Key {
    std::string_view name;
    Member<Record> member;
};

inline constexpr std::string_view SETTINGS_HEADER = "# Shadeloom settings - edited by the app, safe to change by hand.";
inline constexpr std::string_view LIBRARY_HEADER = "# Shadeloom colour history and favourites.";

// The tables come last: a plain key written after a table's header would belong to that table.
inline constexpr auto SETTINGS_KEYS = std::to_array<Key<Settings>>({
    {"language", &Settings::language},
    {"theme", &Settings::theme},
    {"always_on_top", &Settings::always_on_top},
    {"close_to_tray", &Settings::close_to_tray},
    {"start_with_windows", &Settings::start_with_windows},
    {"history_max", &Settings::history_max},
    {"picker", &Settings::picker},
    {"format", &Settings::format},
    {"window", &Settings::window},
});

inline constexpr auto PICKER_KEYS = std::to_array<Key<PickerSettings>>({
    {"hotkey_mods", &PickerSettings::hotkey_mods},
    {"hotkey_key", &PickerSettings::hotkey_key},
    {"spot_size", &PickerSettings::spot_size},
    {"zoom", &PickerSettings::zoom},
    {"hide_window", &PickerSettings::hide_window},
    {"auto_copy", &PickerSettings::auto_copy},
    {"copy_format", &PickerSettings::copy_format},
});

inline constexpr auto FORMAT_KEYS = std::to_array<Key<FormatSettings>>({
    {"hex_upper", &FormatSettings::hex_upper},
    {"hex_hash", &FormatSettings::hex_hash},
    {"visible", &FormatSettings::visible},
    {"custom", &FormatSettings::custom},
});

// An absent optional field is left out of the file.
inline constexpr auto WINDOW_KEYS = std::to_array<Key<WindowState>>({
    {"x", &WindowState::x},
    {"y", &WindowState::y},
    {"w", &WindowState::w},
    {"h", &WindowState::h},
    {"color", &WindowState::color},
    {"tab", &WindowState::tab},
});

inline constexpr auto LIBRARY_KEYS = std::to_array<Key<Library>>({
    {"history", &Library::history},
    {"favorites", &Library::favorites},
});

}  // namespace shadeloom::settings_detail
