#include <doctest/doctest.h>

#include <string>

#include "toolkit/elements/text_service.hpp"

using namespace toolkit;

// Fixed metrics: half the size a character, the whole size from U+1100 on (U+FFFD included).
TEST_CASE("fixed metrics count ill-formed bytes as characters of their own") {
    FixedTextService service;
    const FontSpec font{"", 10, 400};
    struct Case {
        std::string text;
        float width;
        std::size_t stops[4];  // offset_at 1, 12, 17 and 100
    } cases[] = {
        {"abc", 15, {0, 2, 3, 3}},
        {"\xE2\x82\xAC" "ab", 20, {0, 3, 4, 5}},  // a euro sign, then a and b
        {"\xE2" "ab", 20, {0, 1, 2, 3}},          // a lead byte that a and b cannot continue
        {"\xE2\x82" "ab", 20, {0, 2, 3, 4}},      // a cut sequence is one character
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CHECK(service.natural_size(c.text, font).width == c.width);
        const float xs[] = {1, 12, 17, 100};
        for (int i = 0; i < 4; ++i) CHECK(service.offset_at(c.text, font, xs[i]) == c.stops[i]);
    }
}
