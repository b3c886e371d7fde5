#include "host/hotkey_text.hpp"

#include <algorithm>
#include <bit>
#include <utility>

namespace shadeloom {

namespace {

bool is_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char ascii_lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }
char ascii_upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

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
    std::string lower(mods);
    for (char& ch : lower) {
        ch = ascii_lower(ch);
    }
    std::string_view rest = lower;
    while (true) {
        const std::size_t plus = rest.find('+');
        spec.modifiers |= modifier_flag(trim(rest.substr(0, plus)));
        if (plus == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(plus + 1);
    }

    std::string upper(trim(key));
    for (char& ch : upper) {
        ch = ascii_upper(ch);
    }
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
