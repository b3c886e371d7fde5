// The hotkey texts on arbitrary bytes: only known flags and keys come out, case
// and surrounding blanks do not matter, and the display text ends in the key.
//
// Input: the modifier text, a line feed, then the key text.

#include <bit>

#include "fuzz/fuzz.hpp"
#include "host/hotkey_text.hpp"

using namespace shadeloom;

namespace {

std::string ascii_case(std::string_view text, bool upper) {
    std::string out(text);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool known_key(std::uint32_t vk) {
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= 112 && vk <= 123);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::string_view mods = in.line();
    const std::string_view key = in.rest();
    constexpr std::uint32_t all = HOTKEY_MOD_ALT | HOTKEY_MOD_CONTROL | HOTKEY_MOD_SHIFT | HOTKEY_MOD_WIN;

    const HotkeySpec parsed = parse_hotkey(mods, key);
    FUZZ_CHECK((parsed.modifiers & ~all) == 0);
    FUZZ_CHECK(!parsed.key || known_key(*parsed.key));

    FUZZ_CHECK(parse_hotkey(ascii_case(mods, true), key).modifiers == parsed.modifiers);
    FUZZ_CHECK(parse_hotkey(ascii_case(mods, false), key).modifiers == parsed.modifiers);
    FUZZ_CHECK(parse_hotkey(mods, ascii_case(key, false)).key == parsed.key);
    FUZZ_CHECK(parse_hotkey(mods, " \t" + std::string(key) + " ").key == parsed.key);

    const std::uint32_t registered = registered_modifiers(parsed);
    FUZZ_CHECK((registered & ~all) == 0);
    if (parsed.key && *parsed.key < 112) FUZZ_CHECK(std::popcount(registered) >= 2);

    const std::string display = hotkey_display_text(mods, key);
    FUZZ_CHECK(display.empty() == !parsed.key);
    FUZZ_CHECK(display.empty() || display.ends_with(key));
    return 0;
}
