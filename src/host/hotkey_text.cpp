#include "host/hotkey_text.hpp"

#include <algorithm>
#include <bit>
#include <utility>

#include "toolkit/core/ascii.hpp"

namespace shadeloom {

namespace {

// ASCII white space only, not the colour parser's Unicode set: modifier words and key
// names are ASCII, so a part with any other space in it names nothing.
std::string_view trim(std::string_view text) {
    while (!text.empty() && toolkit::is_ascii_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && toolkit::is_ascii_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool is_alnum(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'); }

std::uint32_t modifier_flag(std::string_view word) {
    if (word == "alt") {
        return HOTKEY_MOD_ALT;
    }
    if (word == "ctrl" || word == "control") {
        return HOTKEY_MOD_CONTROL;
    }
    if (word == "shift") {
        return HOTKEY_MOD_SHIFT;
    }
    if (word == "win") {
        return HOTKEY_MOD_WIN;
    }
    return 0;
}

// "F" then an optional plus sign and decimal digits with the value 1 to 12. Saturates, so a
// long run of digits cannot overflow.
std::optional<std::uint32_t> function_key(std::string_view text) {
    if (text.size() < 2 || text.front() != 'F') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') {
            return std::nullopt;
        }
        value = std::min(value * 10 + static_cast<unsigned>(ch - '0'), 1000u);
    }
    if (value < 1 || value > 12) {
        return std::nullopt;
    }
    return 111 + value;  // VK_F1 is 112
}

}  // namespace

HotkeySpec parse_hotkey(std::string_view mods, std::string_view key) {
    HotkeySpec spec;
    const std::string lower = toolkit::to_ascii_lower(mods);
    std::string_view rest = lower;
    while (true) {
        const std::size_t plus = rest.find('+');
        spec.modifiers |= modifier_flag(trim(rest.substr(0, plus)));
        if (plus == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(plus + 1);
    }

    const std::string upper = toolkit::to_ascii_upper(trim(key));
    if (upper.size() == 1 && is_alnum(upper[0])) {
        spec.key = static_cast<std::uint32_t>(upper[0]);
    } else {
        spec.key = function_key(upper);
    }
    return spec;
}

std::uint32_t registered_modifiers(const HotkeySpec& spec) {
    const bool typing_key = spec.key && *spec.key < 0x80 && is_alnum(static_cast<char>(*spec.key));
    if (typing_key && std::popcount(spec.modifiers) < 2) {
        return HOTKEY_MOD_CONTROL | HOTKEY_MOD_ALT;
    }
    return spec.modifiers;
}

std::string hotkey_display_text(std::string_view mods, std::string_view key) {
    const HotkeySpec spec = parse_hotkey(mods, key);
    if (!spec.key) {
        return {};
    }
    const std::uint32_t flags = registered_modifiers(spec);
    std::string text;
    for (auto [flag, name] : {std::pair{HOTKEY_MOD_WIN, "Win"}, std::pair{HOTKEY_MOD_CONTROL, "Ctrl"},
                              std::pair{HOTKEY_MOD_ALT, "Alt"}, std::pair{HOTKEY_MOD_SHIFT, "Shift"}}) {
        if (flags & flag) {
            text.append(name).push_back('+');
        }
    }
    text.append(key);
    return text;
}

}  // namespace shadeloom
