#include <doctest/doctest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "color/color.hpp"

using namespace shadeloom;

namespace {

// "none" when the text is no colour, so a failing CHECK shows both sides.
std::string parsed(std::string_view text) {
    const auto c = parse_color(text);
    return c ? hex_string(*c, true, true) : "none";
}

struct ParseCase {
    const char* text;
    const char* expected;
};

void check_cases(std::initializer_list<ParseCase> cases) {
    for (const ParseCase& c : cases) {
        CAPTURE(std::string(c.text));
        CHECK(parsed(c.text) == c.expected);
    }
}

}  // namespace

TEST_CASE("hexadecimal colour text") {
    check_cases({
        {" #FF6B35 ", "#FF6B35"},
        {"ff6b35", "#FF6B35"},
        {"0xFF6B35", "#FF6B35"},
        {"0XFF6B35", "#FF6B35"},
        {"#FF6B3580", "#FF6B35"},
        {"#f63", "#FF6633"},
        {"#F63A", "#FF6633"},
        // Bare hexadecimal wins before numbers and names.
        {"abc", "#AABBCC"},
        {"bed", "#BBEEDD"},
        {"123", "#112233"},
        {"fed", "#FFEEDD"},
        {"12345", "none"},
        {"#12345", "none"},
        {"#1234567", "none"},
        {"#", "none"},
        {"0x", "none"},
        {"##abc", "none"},
        // Only one prefix is dropped.
        {"#0x123", "none"},
        {"0x#123", "none"},
        {"0xabc", "#AABBCC"},
        {"# abc", "none"},
        {"#ab c", "none"},
        {"#ggg", "none"},
    });
}

TEST_CASE("white space and empty text") {
    check_cases({
        {"", "none"},
        {"   ", "none"},
        {"\t\r\n\v\f", "none"},
        {"\xC2\xA0#abc\xE3\x80\x80", "#AABBCC"},                       // U+00A0, U+3000
        {"\xE2\x80\x80\xE2\x80\x8A#abc\xE2\x80\xA8\xE2\x80\xA9", "#AABBCC"},  // U+2000, U+200A, U+2028, U+2029
        {"\xC2\x85\xE1\x9A\x80#abc\xE2\x80\xAF\xE2\x81\x9F", "#AABBCC"},       // U+0085, U+1680, U+202F, U+205F
        {"\xE2\x80\x8B#abc", "none"},  // U+200B ZERO WIDTH SPACE is not white space
        {"rgb(1\xC2\xA0" "2\xE3\x80\x80" "3)", "#010203"},
        {"hsl\xE2\x80\x83(0 100 50)", "#FF0000"},  // U+2003 between name and parenthesis
    });
}

TEST_CASE("rgb notation") {
    check_cases({
        {"rgb(255, 107, 53)", "#FF6B35"},
        {"RGB( 255 107 53 )", "#FF6B35"},
        {"rgba(255,107,53,0.5)", "#FF6B35"},
        {"rgb(255 107 53 / 50%)", "#FF6B35"},
        {"rgb(255, 107, 53", "#FF6B35"},
        {"rgb 255 107 53", "#FF6B35"},
        {"rgba 255 107 53 0.5", "#FF6B35"},
        {"rgb (1,2,3)", "#010203"},
        {"rgb(1,,2,,3)", "#010203"},
        {"rgb(1,2,3)))", "#010203"},
        {"rgb(1 2 3 ) )", "none"},
        {"rgba(1,2,3,4,5)", "none"},
        {"rgb(1,2)", "none"},
        {"rgb", "none"},
        {"rgb()", "none"},
        // Channel range and rounding half away from zero.
        {"rgb(256, 0, 0)", "none"},
        {"rgb(255.0001, 0, 0)", "none"},
        {"rgb(-0.4, 0, 0)", "none"},
        {"rgb(nan, 0, 0)", "none"},
        {"rgb(254.5, 0, 0)", "#FF0000"},
        {"rgb(0.5,1.5,2.5)", "#010203"},
        {"rgb(0.49999999999999994, 0, 0)", "#000000"},
        {"rgb(+1, -0, 0)", "#010000"},
        {"rgb(1e2, 0, .5)", "#640001"},
        {"rgb(1., 2.e0, 3E+0)", "#010203"},
        // A percent sign marks a number and never scales it.
        {"rgb(100%, 0%, 0%)", "#640000"},
        {"rgb(1%%, 2, 3)", "#010203"},
        {"rgb(1deg, 2degdeg, 3)", "#010203"},
        // Any other unit or stray piece fails the whole list, and then no name matches.
        {"rgb(5px, 0, 0)", "none"},
        {"rgb(0x10, 0, 0)", "none"},
        {"rgb(1 2 3 %)", "#010203"},
        {"rgba(1, 2, 3, none)", "none"},
    });
}

TEST_CASE("bare lists of numbers") {
    check_cases({
        {"255, 107, 53", "#FF6B35"},
        {"255 107 53", "#FF6B35"},
        {"255/107/53", "#FF6B35"},
        {"1 2 3", "#010203"},
        {"  1 ,2,\t3  ", "#010203"},
        // Four numbers need a name in front.
        {"255 107 53 1", "none"},
        {"1 2", "none"},
        {"1 2 3 4 5", "none"},
    });
}

TEST_CASE("hsl notation") {
    check_cases({
        {"hsl(120, 100%, 50%)", "#00FF00"},
        {"hsla(120deg 100% 50% / 0.3)", "#00FF00"},
        {"hsl(480, 100%, 50%)", "#00FF00"},
        {"hsl (0 100 50)", "#FF0000"},
        {"HSL(240, 100%, 50%", "#0000FF"},
        {"hsl(-120, 100, 50)", "#0000FF"},
        {"hsl(0, 150, 50)", "#FF0000"},
        {"hsl(90deg%, 100, 50)", "#80FF00"},
        // Any numbers are accepted: they wrap, clamp and saturate.
        {"hsl(nan, 50, 50)", "#BF0040"},
        {"hsl(inf, 50, 50)", "#BF0040"},
        {"hsl(0, 1e999, 50)", "#FF0000"},
        {"hsl(0, 100, -1e999)", "#000000"},
        // Fewer than three numbers is no colour, and no later step is tried.
        {"hsl(120, 100)", "none"},
        {"hsl(90%deg, 100, 50)", "none"},
        {"hsl()", "none"},
        // Without a parenthesis it is not hsl notation at all.
        {"hsl 0 100 50", "none"},
    });
}

TEST_CASE("number grammar") {
    struct Case {
        const char* text;
        std::vector<double> numbers;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1 +2 -3", {1, 2, -3}},
        {"1. .5 10", {1, 0.5, 10}},
        {"1e3 1E-3 2e+2", {1000, 0.001, 200}},
        {"inf -Infinity +INF", {inf, -inf, inf}},
        {"1e999 -1e999", {inf, -inf}},
        {"1e-999 0.0001e-400", {0, 0}},
        {"1000e306 0.000001e-318 1000e305", {inf, 0, 1e308}},
        {"1e99999999999999999999", {inf}},
        {"5%", {5}},
        {"", {}},
        {" , / ", {}},
        {"%", {}},
        {"deg", {}},
        // Any piece that is not a number empties the list.
        {"1 .", {}},
        {"1 e5", {}},
        {"1 1e", {}},
        {"1 1e+", {}},
        {"1 ++1", {}},
        {"1 nan(1)", {}},
        {"1 infinit", {}},
        {"1 5px", {}},
        {"1 0x10", {}},
        {"1 1.2.3", {}},
        {"1 1_000", {}},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.text));
        CHECK(parse_number_list(c.text) == c.numbers);
    }
    const std::vector<double> nan = parse_number_list("nan -NaN");
    REQUIRE(nan.size() == 2);
    CHECK(std::isnan(nan[0]));
    CHECK(std::isnan(nan[1]));
    CHECK(std::signbit(parse_number_list("-1e-999")[0]));
    CHECK(parse_number_list("4.9e-324")[0] > 0.0);  // subnormals stay
}

TEST_CASE("strip_function_call") {
    CHECK(strip_function_call("rgba(1,2)", "rgb", "rgba") == "1,2");
    CHECK(strip_function_call("rgb  (1))) ", "rgb", "rgba") == "1");
    CHECK(strip_function_call("rgb(", "rgb", "rgba") == "");
    CHECK(strip_function_call("rgb 1", "rgb", "rgba") == std::nullopt);
    CHECK(strip_function_call("xrgb(1)", "rgb", "rgba") == std::nullopt);
    CHECK(strip_function_call("rgb(1 ) )", "rgb", "rgba") == "1 ) ");
}

TEST_CASE("colour names") {
    check_cases({
        {"Dark Slate Gray", "#2F4F4F"},
        {"darkslategray", "#2F4F4F"},
        {"DARK-SLATE-GRAY", "#2F4F4F"},
        {"dark_slate_gray", "#2F4F4F"},
        {"  dArK   sLaTe\tgRaY ", "#2F4F4F"},
        {"Light Goldenrod Yellow", "#FAFAD2"},
        {"aqua", "#00FFFF"},
        {"Fuchsia", "#FF00FF"},
        {"Firebrick", "#B22222"},
        {"Rebecca Purple", "#663399"},
        {"Alice Blue", "#F0F8FF"},
        {"Yellow Green", "#9ACD32"},
        // Digits and other characters are not part of the key.
        {"red 2", "#FF0000"},
        {"1 red", "#FF0000"},
        {"\xC3\xA9red", "#FF0000"},  // the non-ASCII letter goes
        {"rgb(red)", "none"},
        // Left out of the table.
        {"grey", "none"},
        {"darkgrey", "none"},
        {"cyan", "none"},
        {"magenta", "none"},
        {"transparent", "none"},
        {"reds", "none"},
        {"---", "none"},
    });
}

TEST_CASE("NAMED_COLORS") {
    CHECK(NAMED_COLORS.front().name == "Alice Blue");
    CHECK(NAMED_COLORS.back().name == "Yellow Green");
    std::set<std::uint32_t> values;
    for (std::size_t i = 0; i < NAMED_COLORS.size(); ++i) {
        const NamedColor& named = NAMED_COLORS[i];
        CAPTURE(std::string(named.name));
        CHECK(named.value <= 0xFFFFFFu);
        values.insert(named.value);
        if (i > 0) CHECK(NAMED_COLORS[i - 1].name < named.name);
        // Every name parses to its own value, in any case and spacing.
        CHECK(parse_color(named.name) == rgb_from_int(named.value));
        CHECK(parse_color(remove_spaces(named.name)) == rgb_from_int(named.value));
    }
    CHECK(values.size() == NAMED_COLORS.size());
}

TEST_CASE("remove_spaces") {
    CHECK(remove_spaces("Ctrl + Alt") == "Ctrl+Alt");
    CHECK(remove_spaces("a\tb  c") == "a\tbc");
    CHECK(remove_spaces("\xC2\xA0x") == "\xC2\xA0x");
    CHECK(remove_spaces("") == "");
}
