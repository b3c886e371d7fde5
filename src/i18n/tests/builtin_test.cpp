/*
 * Checks the four built-in language files. Each must parse through load_language with the expected
 * code, display name and font, and have the same number of texts with no meta keys left. English,
 * at index 0, is the reference: every other built-in must carry all of its keys with the same
 * placeholders, and some English strings and header lines are fixed exactly. placeholders pulls
 * out brace groups so texts can be compared across languages, and parse_builtin stops the test
 * case if a built-in does not parse.
 */
#include <doctest/doctest.h>

#include <map>
#include <set>
#include <string>

#include "i18n/i18n.hpp"

using namespace shadeloom;

namespace {

// The placeholders of a text, in order ("{value}" and friends).
std::vector<std::string> placeholders(const std::string& text) {
    // Each search resumes one byte past the last '{', so nested braces overlap: "{{v}}" gives
    // "{{v}" and then "{v}". Order and repeats are kept, so a comparison of two lists is exact.
    std::vector<std::string> found;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        // No '}' after this '{' means no later '{' can be closed either, so the scan ends here.
        if (close == std::string::npos) {
            break;
        }
        found.push_back(text.substr(open, close - open + 1));
    }
    return found;
}

Language parse_builtin(std::size_t index) {
    // .at throws for an index past the table, so a shorter table fails the case instead of reading
    // out of range.
    const BuiltinLanguage& builtin = BUILTIN_LANGUAGES.at(index);
    std::optional<Language> lang = load_language(builtin.code, builtin.text);
    REQUIRE(lang.has_value());
    return *lang;
}

}  // namespace

TEST_CASE("each built-in file parses with its name, font and no meta texts") {
    struct Case {
        const char* code;
        const char* name;
        const char* font;
        const char* first_line;
    };
    const Case cases[] = {
        {"en", "English", "Segoe UI", "# Shadeloom language file\n"},
        {"ko", "한국어", "Malgun Gothic", "# Shadeloom 언어 파일 (한국어)\n"},
        {"ja", "日本語", "Yu Gothic UI", "# Shadeloom 言語ファイル (日本語)\n"},
        {"zh-CN", "中文", "Microsoft YaHei UI", "# Shadeloom 语言文件 (简体中文)\n"},
    };
    // Indexing BUILTIN_LANGUAGES by case position also checks the table's order: en, ko, ja,
    // zh-CN.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        INFO(cases[i].code);
        CHECK(BUILTIN_LANGUAGES[i].code == cases[i].code);
        CHECK(BUILTIN_LANGUAGES[i].text.starts_with(cases[i].first_line));
        const Language lang = parse_builtin(i);
        CHECK(lang.code == cases[i].code);
        CHECK(lang.name == cases[i].name);
        CHECK(lang.font == cases[i].font);
        // The same count for every built-in, taken after load_language has dropped the [meta]
        // table, which the loop below confirms.
        CHECK(lang.texts.size() == 70);
        for (const auto& [key, text] : lang.texts) {
            CHECK_FALSE(key.starts_with("meta."));
        }
    }
}

TEST_CASE("all built-ins carry English's keys with the same placeholders") {
    // The loop starts at 1 so English is never compared with itself.
    const Language english = parse_builtin(0);
    for (std::size_t i = 1; i < BUILTIN_LANGUAGES.size(); ++i) {
        const Language lang = parse_builtin(i);
        CAPTURE(lang.code);
        for (const auto& [key, text] : english.texts) {
            CAPTURE(key);
            auto found = lang.texts.find(key);
            // REQUIRE ends the check for this language at its first missing key; CAPTURE names
            // that key in the report.
            REQUIRE(found != lang.texts.end());
            CHECK_FALSE(found->second.empty());
            // Whole lists are compared, so a translation may not drop, repeat or reorder a
            // placeholder.
            CHECK(placeholders(found->second) == placeholders(text));
        }
        // Texts that are the same in every language.
        CHECK(lang.texts.at("settings.custom_desc") == english.texts.at("settings.custom_desc"));
        // The brand text keeps one spelling in every language.
        CHECK(lang.texts.at("settings.brand") == "Larkwell");
        // Symbols the UI relies on.
        CHECK(lang.texts.at("settings.spot_desc").find("×") != std::string::npos);
        CHECK(lang.texts.at("library.empty_favorites").find("★") != std::string::npos);
        CHECK(lang.texts.at("picker.hint").find(" · ") != std::string::npos);
        CHECK(lang.texts.at("harmony.hint").find(" · ") != std::string::npos);
    }
}

TEST_CASE("English texts keep their exact symbols and spellings") {
    const Language en = parse_builtin(0);
    const std::map<std::string, std::string> expected = {
        {"harmony.hint", "Click a swatch to use it \u00B7 hue rotated in OKLCH"},
        {"library.empty_favorites", "Press \u2605 to save the current color"},
        {"settings.spot_desc", "Average of N\u00D7N pixels"},
        {"picker.hint", "Click to pick \u00B7 Esc to cancel \u00B7 Wheel to zoom \u00B7 Arrows to nudge"},
        {"toast.invalid", "Unrecognized color"},
        {"library.favorites", "Favorites"},
        {"toast.copied", "Copied {value}"},
        {"toast.exported", "Palette copied as {format}"},
        {"toast.hotkey_failed", "{hotkey} is already used by another app"},
        {"settings.custom_desc", "{r} {g} {b} {hex} {HEX} {h} {s} {l} {rf} {gf} {bf}"},
    };
    for (const auto& [key, text] : expected) {
        CAPTURE(key);
        CHECK(en.texts.at(key) == text);
    }
}

TEST_CASE("the English file explains how to make a language file") {
    const std::string_view text = BUILTIN_LANGUAGES[0].text;
    // The header must be the file's very first bytes, including the blank line before [meta].
    CHECK(
        text.starts_with("# Shadeloom language file\n"
                         "# Copy this file, rename it to your language code (e.g. de.toml, pt-BR.toml)\n"
                         "# and translate the values. Missing keys fall back to English.\n"
                         "# {value}, {format} and {hotkey} are placeholders - keep them as they are.\n"
                         "\n[meta]\n"));
    // The font line must appear with its comment line directly above it.
    CHECK(text.find("# Optional: UI font for this language\nfont = \"Segoe UI\"\n") != std::string_view::npos);
}
