#include <doctest/doctest.h>

#include <windows.h>

#include <filesystem>

#include "i18n/i18n.hpp"

using namespace shadeloom;

TEST_CASE("the user locale comes from Windows in BCP 47 form") {
    std::optional<std::string> name = user_locale_name();
    REQUIRE(name.has_value());
    CHECK_FALSE(name->empty());
    CHECK(name->find('\0') == std::string::npos);
    CHECK(name->find('_') == std::string::npos);

    wchar_t buffer[LOCALE_NAME_MAX_LENGTH] = {};
    REQUIRE(GetUserDefaultLocaleName(buffer, LOCALE_NAME_MAX_LENGTH) > 1);
    CHECK(*name == std::string(buffer, buffer + wcslen(buffer)));  // ASCII for every Windows locale
}

TEST_CASE("an empty setting follows the Windows locale") {
    LanguageSet asked = load_languages(std::filesystem::path("no such folder"));
    LanguageSet injected = asked;
    choose_language(asked, "");
    const std::optional<std::string> locale = user_locale_name();
    choose_language(injected, "", locale ? std::optional<std::string_view>(*locale) : std::nullopt);
    CHECK(asked.current == injected.current);

    // A setting never asks the system.
    choose_language(asked, "ja");
    CHECK(asked.languages[asked.current].code == "ja");
}
