#include <doctest/doctest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/text/utf8.hpp"

using namespace toolkit;

namespace {

std::u32string decode_all(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) out.push_back(utf8_decode(text, i));
    return out;
}

}  // namespace

// Ill-formed input: the readers reject it; the text layer and the Windows edge both give one
// U+FFFD per maximal subpart, so that a caret stop is one character on either side.
TEST_CASE("UTF-8 is validated, decoded and converted to UTF-16") {
    struct Case {
        std::string name;
        std::string utf8;
        bool valid;
        std::u32string decoded;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"empty", "", true, U"", u""},
        {"ascii", "Shadeloom 1.0", true, U"Shadeloom 1.0", u"Shadeloom 1.0"},
        {"bmp", "\xC3\xA9\xE8\x89\xB2", true, U"\u00E9\u8272", u"\u00E9\u8272"},
        {"non-bmp pair", "a\xF0\x9F\x8E\xA8z", true, U"a\U0001F3A8z", u"a\U0001F3A8z"},
        {"lowest three-byte", "\xE0\xA0\x80", true, U"\u0800", u"\u0800"},
        {"last before the surrogates", "\xED\x9F\xBF", true, U"\uD7FF", u"\uD7FF"},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF", u"\U0010FFFF"},
        {"stray continuation", "a\x80z", false, U"a\uFFFDz", u"a\uFFFDz"},
        {"truncated sequence", "a\xE8\x89", false, U"a\uFFFD", u"a\uFFFD"},
        {"truncated before ascii", "\xE8\x89z", false, U"\uFFFDz", u"\uFFFDz"},
        {"truncated euro sign", "\xE2\x82", false, U"\uFFFD", u"\uFFFD"},
        {"truncated four-byte", "\xF0\x9F\x8E", false, U"\uFFFD", u"\uFFFD"},
        {"overlong two-byte", "\xC0\xAF", false, U"\uFFFD\uFFFD", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\x80", false, U"\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong three-byte, highest", "\xE0\x9F\xBF", false, U"\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false, U"\uFFFD\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", false, U"\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, U"\uFFFD\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead past U+10FFFF", "\xF5\x80", false, U"\uFFFD\uFFFD", u"\uFFFD\uFFFD"},
        {"invalid lead byte", "\xFF", false, U"\uFFFD", u"\uFFFD"},
        {"broken sequence, then a whole one", "\xE2\x82\xE2\x82\xAC", false, U"\uFFFD\u20AC", u"\uFFFD\u20AC"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(is_valid_utf8(c.utf8) == c.valid);
        CHECK(decode_all(c.utf8) == c.decoded);
        CHECK(utf8_to_utf16(c.utf8) == c.utf16);
        if (c.valid) {
            CHECK(utf16_to_utf8(c.utf16) == c.utf8);
            CHECK(utf16_to_utf8_strict(c.utf16) == c.utf8);
        }
    }
}

TEST_CASE("what is no code point is written as U+FFFD") {
    for (const char32_t c : {char32_t(0xD800), char32_t(0xDBFF), char32_t(0xDC00), char32_t(0xDFFF), char32_t(0x110000),
                             char32_t(0xFFFFFFFF)}) {
        CAPTURE(std::uint32_t(c));
        std::string out = "a";
        utf8_append(out, c);
        CHECK(out == "a\xEF\xBF\xBD");
    }
}

TEST_CASE("lone surrogates become U+FFFD in UTF-8, or nothing when strict") {
    const char16_t high_alone[] = {u'a', 0xD83C, u'b', 0};
    const char16_t low_alone[] = {0xDFA8, 0};
    const char16_t high_at_end[] = {u'a', 0xD83C, 0};
    CHECK(utf16_to_utf8(high_alone) == "a\xEF\xBF\xBD" "b");
    CHECK(utf16_to_utf8(low_alone) == "\xEF\xBF\xBD");
    CHECK(utf16_to_utf8(high_at_end) == "a\xEF\xBF\xBD");
    for (const char16_t* units : {high_alone, low_alone, high_at_end}) CHECK_FALSE(utf16_to_utf8_strict(units));
}
