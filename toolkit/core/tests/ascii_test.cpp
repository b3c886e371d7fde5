#include <doctest/doctest.h>

#include <cctype>
#include <string_view>

#include "toolkit/core/ascii.hpp"

using namespace toolkit;

// The program never sets a locale, so the C library's functions give the "C" locale's
// answers: the ASCII helpers must agree with them on every byte, and leave the rest alone.
TEST_CASE("ASCII helpers agree with the C locale's classification on every byte") {
    for (int byte = 0; byte < 256; ++byte) {
        CAPTURE(byte);
        const char c = static_cast<char>(byte);
        CHECK(is_ascii_space(c) == (std::isspace(byte) != 0));
        CHECK(static_cast<unsigned char>(ascii_lower(c)) == std::tolower(byte));
        CHECK(static_cast<unsigned char>(ascii_upper(c)) == std::toupper(byte));
    }
}

TEST_CASE("case-insensitive comparison and conversion fold ASCII letters only") {
    struct Case {
        std::string_view a, b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"NaN", "nan", true},
        {"zh_CN", "ZH_cn", true},
        {"inf", "infinity", false},
        {"a", "b", false},
        {"@[", "`{", false},              // next to the letters
        {"\xC3\x89", "\xC3\xA9", false},  // É and é in UTF-8
    };
    for (const Case& c : cases) {
        CAPTURE(c.a);
        CAPTURE(c.b);
        CHECK(equals_ignoring_ascii_case(c.a, c.b) == c.equal);
    }
    CHECK(to_ascii_lower("Segoe UI \xC3\x89") == "segoe ui \xC3\x89");
    CHECK(to_ascii_upper("f12+\xC3\xA9") == "F12+\xC3\xA9");
}
