/*
 * Runs against the real Windows user locale. user_locale_name must give a non-empty BCP 47 name,
 * and choose_language with an empty setting and no locale argument must pick the same language as
 * when that locale is passed explicitly. Exact expected values are checked only when the two
 * environment variables are set.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "i18n/i18n.hpp"

using namespace shadeloom;

namespace {

// Set by the test's registration together with a Unix locale that Wine turns
// into the user locale; unset when the program is run by hand.
std::optional<std::string> expected_from_environment(const char* variable) {
    char buffer[128] = {};
    // The call returns 0 when the variable is unset, and the needed size, terminator included,
    // when the buffer is too small; both count as no expectation.
    const DWORD length = GetEnvironmentVariableA(variable, buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) {
        return std::nullopt;
    }
    return std::string(buffer, length);
}

}  // namespace

TEST_CASE("the user locale comes from Windows in BCP 47 form") {
    std::optional<std::string> name = user_locale_name();
    REQUIRE(name.has_value());
    CHECK_FALSE(name->empty());
    // No NUL may be copied from the Windows buffer into the name.
    CHECK(name->find('\0') == std::string::npos);
    // Windows names use hyphens, so an underscore would mean the name was not in BCP 47 form.
    CHECK(name->find('_') == std::string::npos);

    if (auto expected = expected_from_environment("SHADELOOM_EXPECT_LOCALE")) {
        CHECK(*name == *expected);
    }
}

TEST_CASE("an empty setting follows the Windows locale, a setting never asks it") {
    LanguageSet set = load_languages(std::filesystem::path("no such folder"));
    // The two-argument form asks Windows for the locale itself.
    choose_language(set, "");
    const std::string followed = set.languages[set.current].code;

    LanguageSet injected = load_languages(std::filesystem::path("no such folder"));
    const std::optional<std::string> locale = user_locale_name();
    choose_language(injected, "", locale ? std::optional<std::string_view>(*locale) : std::nullopt);
    CHECK(followed == injected.languages[injected.current].code);

    if (auto expected = expected_from_environment("SHADELOOM_EXPECT_LANGUAGE")) {
        CHECK(followed == *expected);
    }

    // A non-empty setting picks its language whatever the locale is.
    choose_language(set, "ja");
    CHECK(set.languages[set.current].code == "ja");
}
