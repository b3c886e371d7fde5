#pragma once
// The global hotkey's texts: parsing the two settings and the text the settings page shows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shadeloom {

// RegisterHotKey's modifier flags.
inline constexpr std::uint32_t HOTKEY_MOD_ALT = 0x1;
inline constexpr std::uint32_t HOTKEY_MOD_CONTROL = 0x2;
inline constexpr std::uint32_t HOTKEY_MOD_SHIFT = 0x4;
inline constexpr std::uint32_t HOTKEY_MOD_WIN = 0x8;
inline constexpr std::uint32_t HOTKEY_MOD_NOREPEAT = 0x4000;

struct HotkeyPreset {
    std::string_view mods;   // as stored in hotkey_mods
    std::string_view label;  // shown on the settings page, never translated
};

inline constexpr std::array<HotkeyPreset, 6> HOTKEY_PRESETS = {{
    {"ctrl+alt", "Ctrl + Alt"},
    {"ctrl+shift", "Ctrl + Shift"},
    {"alt+shift", "Alt + Shift"},
    {"ctrl+alt+shift", "Ctrl + Alt + Shift"},
    {"win+shift", "Win + Shift"},
    {"win+alt", "Win + Alt"},
}};

struct HotkeySpec {
    std::uint32_t modifiers = 0;     // HOTKEY_MOD_* flags named in the text, without NOREPEAT
    std::optional<std::uint32_t> key;  // virtual-key code; none when the key text names no key
};

HotkeySpec parse_hotkey(std::string_view mods, std::string_view key);

// The modifiers actually registered: a letter or digit with fewer than two modifiers would
// take ordinary typing away from every program, so it gets Ctrl+Alt (preset 0) instead.
std::uint32_t registered_modifiers(const HotkeySpec& spec);

// "Ctrl+Alt+C": the registered modifiers in the order Win, Ctrl, Alt, Shift, then the key as
// stored. Empty when the key text names no key.
std::string hotkey_display_text(std::string_view mods, std::string_view key);

// What register_hotkey hands back for the settings page and the toast.
struct HotkeyOutcome {
    std::string text;                    // hotkey-text
    std::string error;                   // hotkey-error
    std::optional<std::string> message;  // present only when the registration failed
};

}  // namespace shadeloom
