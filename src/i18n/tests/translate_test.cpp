/*
 * Tests choosing, looking up and formatting texts in a LanguageSet. choose_language sets current
 * from a setting or a locale, lookup_text and tr fall back from the current language to English
 * and then to the key, and tr_args fills in one named placeholder. Also covered are
 * ui_font_family, locale_name_from_buffer (a filled UTF-16 buffer to UTF-8) and, off Windows,
 * reading the locale from the environment. builtins_with adds extra languages to the built-ins and
 * sorts them again.
 */
#include <doctest/doctest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "i18n/i18n.hpp"

using namespace shadeloom;

namespace {

LanguageSet builtins_with(std::vector<Language> extra) {
    LanguageSet set = load_languages(std::filesystem::path("no such folder"));
    for (Language& lang : extra) {
        set.languages.push_back(std::move(lang));
    }
    sort_languages(set.languages);
    // Setting english to 0 holds only because sort_languages puts code "en" first.
    set.english = 0;
    set.current = 0;
    return set;
}

Language named(std::string code, std::string name) {
    return Language{std::move(code), std::move(name), {}, {}};
}

}  // namespace

TEST_CASE("choose_language picks by exact code, then primary subtag, then English") {
    struct Case {
        const char* requested;
        std::optional<std::string_view> locale;
        const char* expected;
    };
    // A setting is matched by exact code, ignoring case and reading '_' as '-' ("ko_kr" gives ko);
    // failing that, by primary subtag ("zh-TW" gives zh-CN); failing that, English. The locale is
    // used only when the setting is empty, so "xx" with locale ko-KR gives English.
    const Case builtin_cases[] = {
        {"", "ko-KR", "ko"},
        {"", std::nullopt, "en"},  // the locale query failed
        {"", "", "en"},
        {"", "ja-JP", "ja"},
        {"", "zh-TW", "zh-CN"},
        {"", "zh-HK", "zh-CN"},
        {"", "zh-Hant-TW", "zh-CN"},
        {"", "zh-SG", "zh-CN"},
        {"", "zh-Hans-HK", "zh-CN"},
        {"", "en-GB", "en"},
        {"", "en-US", "en"},
        {"", "fr-FR", "en"},
        {"KO", "ja-JP", "ko"},  // a setting wins over the locale
        {"ko_kr", std::nullopt, "ko"},
        {"zh-CN", std::nullopt, "zh-CN"},
        {"zh_cn", std::nullopt, "zh-CN"},
        {"zh-TW", std::nullopt, "zh-CN"},
        {"JA", std::nullopt, "ja"},
        {"xx", "ko-KR", "en"},  // a missing language falls back to English, not to the locale
        {"EN_us", std::nullopt, "en"},
    };
    LanguageSet set = builtins_with({});
    for (const Case& c : builtin_cases) {
        INFO("requested ", c.requested);
        INFO("locale ", c.locale.value_or("(failed)"));
        // current starts off English, so a fallback to English shows as a change.
        set.current = 2;
        choose_language(set, c.requested, c.locale);
        CHECK(set.languages[set.current].code == c.expected);
    }

    // A Traditional Chinese file sorted before the built-in Chinese shows which
    // locales are rewritten to zh-CN (exact, case-sensitive) and which fall to pass 2.
    const Case user_cases[] = {
        {"", "zh-SG", "zh-CN"},           {"", "zh-Hans-HK", "zh-CN"},      {"", "zh-CN", "zh-CN"},
        {"", "zh-sg", "zh-TW"},           {"", "zh-HK", "zh-TW"},           {"", "zh-Hant-TW", "zh-TW"},
        {"", "zh-TW", "zh-TW"},           {"zh-SG", std::nullopt, "zh-TW"},  // a setting is not rewritten
        {"zh_tw", std::nullopt, "zh-TW"}, {"zh-CN", std::nullopt, "zh-CN"}, {"", "pt-PT", "pt-BR"},
        {"pt", std::nullopt, "pt-BR"},
    };
    // Both user names are ASCII, so they sort ahead of the CJK built-ins. Locales that are not
    // rewritten, such as lower-case "zh-sg" or "zh-HK", match by primary subtag the first "zh"
    // language in the list, which is zh-TW. pt-PT and the setting "pt" both reach pt-BR the same
    // way.
    LanguageSet with_user = builtins_with({named("zh-TW", "Chinese (Traditional)"), named("pt-BR", "Português")});
    // The pass-2 results depend on zh-TW coming before zh-CN in the list.
    REQUIRE(with_user.languages[1].code == "zh-TW");
    for (const Case& c : user_cases) {
        INFO("requested ", c.requested);
        INFO("locale ", c.locale.value_or("(failed)"));
        with_user.current = 0;
        choose_language(with_user, c.requested, c.locale);
        CHECK(with_user.languages[with_user.current].code == c.expected);
    }
}

TEST_CASE("choose_language falls back to the english index") {
    LanguageSet set;
    // The fallback must use set.english, not the first entry or a search for "en".
    set.languages = {named("ko", "한국어"), named("en", "English")};  // deliberately unsorted
    set.english = 1;
    choose_language(set, "fr", std::nullopt);
    CHECK(set.current == 1);
}

TEST_CASE("the locale name comes from the filled buffer") {
    // The third argument is the count the Windows call returns, including the terminator: 6 for
    // "ko-KR", 0 on failure and 1 for an empty name, both giving no name.
    const char16_t korean[85] = u"ko-KR";
    const char16_t lone_surrogate[85] = {u'e', u'n', 0xD800, u'X'};
    const char16_t pair[85] = {u'x', 0xD83D, 0xDE00};
    CHECK(locale_name_from_buffer(korean, 85, 6) == "ko-KR");
    CHECK_FALSE(locale_name_from_buffer(korean, 85, 0).has_value());  // failure
    CHECK_FALSE(locale_name_from_buffer(korean, 85, 1).has_value());  // empty name
    // The lone surrogate is replaced by a three-byte sequence and conversion goes on to 'X'.
    CHECK(locale_name_from_buffer(lone_surrogate, 85, 5) == "en\xEF\xBF\xBDX");
    // 4 = 'x', two surrogate units and the terminator; the pair becomes one four-byte UTF-8
    // character.
    CHECK(locale_name_from_buffer(pair, 85, 4) == "x\xF0\x9F\x98\x80");
    // A count of 500 is clamped to the buffer size 3, giving "ko-" with no terminator read.
    CHECK(locale_name_from_buffer(korean, 3, 500) == "ko-");  // never past the buffer
}

TEST_CASE("lookup_text uses the current language, then English, then the key") {
    LanguageSet set;
    set.languages = {
        Language{"en", "English", "Segoe UI", {{"a.both", "english both"}, {"a.en_only", "english only"}}},
        Language{"xx", "Test", "", {{"a.both", "test both"}, {"a.empty", ""}}},
    };
    set.english = 0;
    set.current = 1;
    CHECK(lookup_text(set, "a.both") == "test both");
    // An empty string in the current language counts as present, so English is not consulted.
    CHECK(lookup_text(set, "a.empty").empty());  // an empty translation is kept
    CHECK(lookup_text(set, "a.en_only") == "english only");
    CHECK(lookup_text(set, "a.missing") == "a.missing");
    set.current = 0;
    CHECK(lookup_text(set, "a.both") == "english both");

    const LanguageSet empty;
    // With no languages at all, the key itself is returned.
    CHECK(lookup_text(empty, "toast.copied") == "toast.copied");
}

TEST_CASE("tr reads the shared set") {
    // tr reads current at each call, so choose_language on the shared set changes later results; a
    // null pointer gives the key.
    auto shared = std::make_shared<LanguageSet>(builtins_with({}));
    CHECK(tr(shared, "tray.exit") == "Exit");
    choose_language(*shared, "ja", std::nullopt);
    CHECK(tr(shared, "tray.exit") == "終了");
    CHECK(tr(shared, "no.such_key") == "no.such_key");
    CHECK(tr(nullptr, "tray.exit") == "tray.exit");
}

TEST_CASE("tr_args replaces every placeholder once, left to right") {
    LanguageSet set = builtins_with({});
    CHECK(tr_args(set, "toast.copied", "value", "#FF6B35") == "Copied #FF6B35");
    CHECK(tr_args(set, "toast.exported", "format", "CSS") == "Palette copied as CSS");
    CHECK(tr_args(set, "toast.hotkey_failed", "hotkey", "Ctrl+Alt+C") == "Ctrl+Alt+C is already used by another app");
    choose_language(set, "ko", std::nullopt);
    CHECK(tr_args(set, "toast.copied", "value", "#FF6B35") == "#FF6B35 값을 복사했습니다");

    struct Case {
        const char* text;
        const char* name;
        const char* value;
        const char* expected;
    };
    // One left-to-right pass: replaced text is not scanned again, braces around a match stay
    // ("{{value}}" gives "{v}"), other or differently cased names stay, and an empty name matches
    // "{}".
    const Case cases[] = {
        {"{value} and {value}", "value", "X", "X and X"},
        {"{value}{value}", "value", "ab", "abab"},
        {"keep {value}", "value", "{value}", "keep {value}"},  // the value is not scanned again
        {"{value}ue}", "value", "{val", "{value}"},            // nor what it forms with the rest
        {"{{value}}", "value", "v", "{v}"},
        {"{format} {value}", "value", "v", "{format} v"},  // other placeholders stay
        {"no placeholder", "value", "v", "no placeholder"},
        {"{Value}", "value", "v", "{Value}"},  // case matters
        {"empty {}", "", "v", "empty v"},
        {"{value}", "value", "", ""},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        LanguageSet one;
        one.languages = {Language{"en", "English", "", {{"t.k", c.text}}}};
        CHECK(tr_args(one, "t.k", c.name, c.value) == c.expected);
    }
}

TEST_CASE("the UI font is the current language's, else Segoe UI") {
    // de has an empty font, so the English default is used.
    LanguageSet set = builtins_with({named("de", "Deutsch")});
    const std::pair<const char*, const char*> cases[] = {
        {"en", "Segoe UI"}, {"ko", "Malgun Gothic"}, {"ja", "Yu Gothic UI"}, {"zh-CN", "Microsoft YaHei UI"},
        {"de", "Segoe UI"},
    };
    for (const auto& [code, font] : cases) {
        INFO(code);
        choose_language(set, code, std::nullopt);
        CHECK(ui_font_family(set) == font);
    }
}

#ifndef _WIN32
// LC_ALL wins over LANG and an empty LC_ALL is skipped. Text from '.' or '@' on is cut off
// ("sr_RS@latin" gives "sr-RS"). C or POSIX ends the search with no name and never falls through
// to LANG ("POSIX" with "ko_KR").
TEST_CASE("off Windows the user locale comes from the POSIX locale variables") {
    struct Case {
        const char* lc_all;
        const char* lang;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"ko_KR.UTF-8", "ja_JP.UTF-8", "ko-KR"}, {nullptr, "ja_JP.UTF-8", "ja-JP"},  {"", "zh_SG", "zh-SG"},
        {nullptr, "sr_RS@latin", "sr-RS"},       {nullptr, "C.UTF-8", std::nullopt}, {"POSIX", "ko_KR", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    const char* const variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The three variables are saved and restored afterwards, so later tests see the original
    // environment.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* value = std::getenv(variables[i])) {
            saved[i] = value;
        }
    }
    // setenv's third argument of 1 overwrites an existing value.
    auto set_or_unset = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    for (const Case& c : cases) {
        INFO("LC_ALL ", c.lc_all ? c.lc_all : "(unset)", ", LANG ", c.lang ? c.lang : "(unset)");
        set_or_unset("LC_ALL", c.lc_all);
        // Cleared in every case so a value from the host cannot win over LANG.
        unsetenv("LC_MESSAGES");
        set_or_unset("LANG", c.lang);
        CHECK(user_locale_name() == c.expected);
    }
    for (int i = 0; i < 3; ++i) {
        set_or_unset(variables[i], saved[i] ? saved[i]->c_str() : nullptr);
    }
}
#endif
