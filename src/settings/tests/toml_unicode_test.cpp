// toml++'s generated code-point tests, each on every code point: the sanitizer
// build traps when one reaches code it marks unreachable. The bare-key test for
// non-ASCII characters is compiled only with toml++'s unreleased features, so
// this file alone turns them on.
#define TOML_ENABLE_UNRELEASED_FEATURES 1

#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <utility>

#include <toml++/toml.h>

namespace {

struct Range {
    char32_t first, last;
};

template <std::size_t N>
bool in_ranges(const Range (&ranges)[N], char32_t c) {
    return std::any_of(std::begin(ranges), std::end(ranges), [c](Range r) { return r.first <= c && c <= r.last; });
}

// What toml++ counts as white space and line breaks beyond ASCII.
const Range NON_ASCII_HORIZONTAL[] = {
    {0xA0, 0xA0}, {0x1680, 0x1680}, {0x180E, 0x180E}, {0x2000, 0x200B},
    {0x202F, 0x202F}, {0x205F, 0x2060}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF},
};
const Range NON_ASCII_VERTICAL[] = {{0x85, 0x85}, {0x2028, 0x2029}};
// '+' only with the unreleased features turned on above.
const Range ASCII_BARE_KEY[] = {{'A', 'Z'}, {'a', 'z'}, {'0', '9'}, {'-', '-'}, {'_', '_'}, {'+', '+'}};

std::string hex(char32_t c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "U+";
    for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
    return out;
}

}  // namespace

TEST_CASE("toml++'s code-point tests answer for every code point") {
    namespace impl = toml::impl;
    std::size_t bare_key_characters = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const bool ascii = c < 0x80;
        // CHECK on every code point would be slow: report only a wrong answer.
        const std::pair<bool, bool> answers[] = {
            {impl::is_ascii_horizontal_whitespace(c), c == '\t' || c == ' '},
            {impl::is_non_ascii_horizontal_whitespace(c), in_ranges(NON_ASCII_HORIZONTAL, c)},
            {impl::is_ascii_vertical_whitespace(c), c >= '\n' && c <= '\r'},
            {impl::is_non_ascii_vertical_whitespace(c), in_ranges(NON_ASCII_VERTICAL, c)},
            {impl::is_ascii_bare_key_character(c), ascii && in_ranges(ASCII_BARE_KEY, c)},
        };
        for (std::size_t i = 0; i < std::size(answers); ++i) {
            if (answers[i].first != answers[i].second) {
                FAIL_CHECK("test " << i << " answers " << answers[i].first << " for " << hex(c));
            }
        }
        // Only that it answers at all: TOML 1.0 has no non-ASCII bare keys.
        bare_key_characters += impl::is_non_ascii_bare_key_character(c) ? 1 : 0;
    }
    CHECK(bare_key_characters > 0);
    CHECK(impl::is_non_ascii_bare_key_character(U'\u00E9'));
    CHECK_FALSE(impl::is_non_ascii_bare_key_character(U'\u3000'));
}
