/*
 * Checks the hotkey text helpers against a table of modifier and key strings. Each row gives three
 * expectations for the same two strings: the flags parse_hotkey reads from the text, the flags
 * registered_modifiers keeps after its guard, and the key code. It also gives the text
 * hotkey_display_text builds from them. A second case ties each of the six presets to the built
 * text, so a preset label with its spaces removed must read exactly like the display.
 */
#include <doctest/doctest.h>

#include "host/hotkey_text.hpp"

using namespace shadeloom;

TEST_CASE("hotkey texts parse to registered flags, key and display text") {
    constexpr std::uint32_t CTRL = HOTKEY_MOD_CONTROL, ALT = HOTKEY_MOD_ALT, SHIFT = HOTKEY_MOD_SHIFT,
                            WIN = HOTKEY_MOD_WIN;
    struct Case {
        const char* mods;
        const char* key;
        std::uint32_t parsed;                 // flags named in the text
        std::uint32_t registered;             // after the typing-key guard
        // Empty when the key text names no key; those rows also expect an empty display, whatever
        // flags were parsed.
        std::optional<std::uint32_t> vk;
        const char* display;
    };
    // The rows pin down the key rules. A letter or digit is one character, blanks around it
    // allowed, and registers as upper case. F with a decimal 1 to 12 may carry leading zeros or a
    // "+" after the F. Two letters, a non-ASCII byte, a sign, an inner blank or a number past 12
    // give no key. The display orders modifiers Win, Ctrl, Alt, Shift and drops unknown names and
    // empty parts.
    const Case cases[] = {
        // The defaults and every preset show their label without spaces.
        {"ctrl+alt", "C", CTRL | ALT, CTRL | ALT, 0x43, "Ctrl+Alt+C"},
        {"ctrl+shift", "7", CTRL | SHIFT, CTRL | SHIFT, 0x37, "Ctrl+Shift+7"},
        {"alt+shift", "Z", ALT | SHIFT, ALT | SHIFT, 0x5A, "Alt+Shift+Z"},
        {"ctrl+alt+shift", "F1", CTRL | ALT | SHIFT, CTRL | ALT | SHIFT, 112, "Ctrl+Alt+Shift+F1"},
        {"win+shift", "A", WIN | SHIFT, WIN | SHIFT, 0x41, "Win+Shift+A"},
        {"win+alt", "0", WIN | ALT, WIN | ALT, 0x30, "Win+Alt+0"},
        // A lower-case key registers the upper-case letter and is shown as stored.
        {"ctrl+alt", "c", CTRL | ALT, CTRL | ALT, 0x43, "Ctrl+Alt+c"},
        {"ctrl+alt", "F12", CTRL | ALT, CTRL | ALT, 123, "Ctrl+Alt+F12"},
        {"ctrl+alt", "f+07", CTRL | ALT, CTRL | ALT, 118, "Ctrl+Alt+f+07"},
        {"ctrl+alt", "F012", CTRL | ALT, CTRL | ALT, 123, "Ctrl+Alt+F012"},
        {"ctrl+alt", " c ", CTRL | ALT, CTRL | ALT, 0x43, "Ctrl+Alt+ c "},
        // Blanks and capitals register the same; the display is built from the flags, no bare "+".
        {" CTRL + Alt ", "C", CTRL | ALT, CTRL | ALT, 0x43, "Ctrl+Alt+C"},
        {"control+win", "C", CTRL | WIN, CTRL | WIN, 0x43, "Win+Ctrl+C"},
        {"ctrl+hyper+alt++", "C", CTRL | ALT, CTRL | ALT, 0x43, "Ctrl+Alt+C"},
        // Fewer than two modifiers with a letter or digit would swallow typing: Ctrl+Alt instead.
        {"ctlr+alt", "C", ALT, CTRL | ALT, 0x43, "Ctrl+Alt+C"},
        {"ctrl+atl", "5", CTRL, CTRL | ALT, 0x35, "Ctrl+Alt+5"},
        {"", "C", 0, CTRL | ALT, 0x43, "Ctrl+Alt+C"},
        {"shift", "q", SHIFT, CTRL | ALT, 0x51, "Ctrl+Alt+q"},
        // Function keys keep what was parsed.
        {"", "F5", 0, 0, 116, "F5"},
        {"shift", "F9", SHIFT, SHIFT, 120, "Shift+F9"},
        // No key: nothing registered, nothing shown.
        {"ctrl+alt", "", CTRL | ALT, CTRL | ALT, std::nullopt, ""},
        {"ctrl+alt", "F13", CTRL | ALT, CTRL | ALT, std::nullopt, ""},
        {"ctrl+alt", "F0", CTRL | ALT, CTRL | ALT, std::nullopt, ""},
        {"ctrl+alt", "F", CTRL | ALT, CTRL | ALT, 0x46, "Ctrl+Alt+F"},  // the letter F
        {"ctrl+alt", "F+", CTRL | ALT, CTRL | ALT, std::nullopt, ""},
        {"ctrl+alt", "F 1", CTRL | ALT, CTRL | ALT, std::nullopt, ""},
        {"ctrl+alt", "F-1", CTRL | ALT, CTRL | ALT, std::nullopt, ""},
        {"ctrl+alt", "F000000000000000000000000000001", CTRL | ALT, CTRL | ALT, 112, "Ctrl+Alt+F000000000000000000000000000001"},
        {"ctrl+alt", "F999999999999999999999999999999", CTRL | ALT, CTRL | ALT, std::nullopt, ""},
        {"ctrl+alt", "\xC3\xA9", CTRL | ALT, CTRL | ALT, std::nullopt, ""},
        {"ctrl+alt", "CC", CTRL | ALT, CTRL | ALT, std::nullopt, ""},
        {"ctrl+alt", "-", CTRL | ALT, CTRL | ALT, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // Named std::string copies so CAPTURE reports the inputs of a failing row as text.
        const std::string mods = c.mods, key = c.key;
        CAPTURE(mods);
        CAPTURE(key);
        const HotkeySpec spec = parse_hotkey(c.mods, c.key);
        CHECK(spec.modifiers == c.parsed);
        // Compared with registered, not parsed. With a letter or digit key, the rows with "ctlr",
        // "atl", an empty text or a lone "shift" end up as Ctrl+Alt here.
        CHECK(registered_modifiers(spec) == c.registered);
        CHECK(spec.key == c.vk);
        // The display uses the registered flags, not the parsed ones: "shift" with "q" shows
        // "Ctrl+Alt+q".
        CHECK(hotkey_display_text(c.mods, c.key) == c.display);
    }
}

TEST_CASE("the six presets in their order") {
    REQUIRE(HOTKEY_PRESETS.size() == 6);
    CHECK(HOTKEY_PRESETS[0].mods == "ctrl+alt");
    CHECK(HOTKEY_PRESETS[0].label == "Ctrl + Alt");
    CHECK(HOTKEY_PRESETS[3].mods == "ctrl+alt+shift");
    CHECK(HOTKEY_PRESETS[5].label == "Win + Alt");
    // For example, "Ctrl + Alt" becomes "Ctrl+Alt" and must equal the built "Ctrl+Alt+K". A label
    // whose modifier order differs from the display order fails here.
    for (const HotkeyPreset& preset : HOTKEY_PRESETS) {
        std::string label(preset.label);
        std::erase(label, ' ');
        CHECK(hotkey_display_text(preset.mods, "K") == label + "+K");
    }
}
