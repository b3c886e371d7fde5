#include <doctest/doctest.h>

#include "win/run_command.hpp"
#include "win/utf16.hpp"

using namespace shadeloom;

TEST_CASE("UTF-8 and UTF-16 convert both ways; invalid input becomes U+FFFD") {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
        bool round_trips;
    };
    const Case cases[] = {
        {"empty", "", u"", true},
        {"ascii", "Shadeloom 1.0", u"Shadeloom 1.0", true},
        {"bmp", "\xC3\xA9\xE8\x89\xB2", u"\u00E9\u8272", true},
        {"non-bmp pair", "a\xF0\x9F\x8E\xA8z", u"a\U0001F3A8z", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
        {"stray continuation", "a\x80z", u"a\uFFFDz", false},
        {"truncated sequence", "a\xE8\x89", u"a\uFFFD", false},
        {"truncated before ascii", "\xE8\x89z", u"\uFFFDz", false},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", false},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD", false},
        {"invalid lead byte", "\xFF", u"\uFFFD", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(utf8_to_utf16(c.utf8) == c.utf16);
        if (c.round_trips) {
            CHECK(utf16_to_utf8(c.utf16) == c.utf8);
        }
    }
}

TEST_CASE("lone surrogates become U+FFFD in UTF-8") {
    const char16_t high_alone[] = {u'a', 0xD83C, u'b', 0};
    const char16_t low_alone[] = {0xDFA8, 0};
    const char16_t high_at_end[] = {u'a', 0xD83C, 0};
    CHECK(utf16_to_utf8(high_alone) == "a\xEF\xBF\xBD" "b");
    CHECK(utf16_to_utf8(low_alone) == "\xEF\xBF\xBD");
    CHECK(utf16_to_utf8(high_at_end) == "a\xEF\xBF\xBD");
}

TEST_CASE("the Run command quotes the executable path") {
    const char16_t lone[] = {u'C', u':', u'\\', 0xD800, u'.', u'e', u'x', u'e', 0};
    const char16_t lone_quoted[] = {u'"', u'C', u':', u'\\', 0xD800, u'.', u'e', u'x', u'e', u'"', 0};
    struct Case {
        std::u16string path;
        bool with_tray;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"C:\\Program Files\\Shadeloom\\shadeloom.exe", false, u"\"C:\\Program Files\\Shadeloom\\shadeloom.exe\""},
        {u"C:\\Program Files\\Shadeloom\\shadeloom.exe", true,
         u"\"C:\\Program Files\\Shadeloom\\shadeloom.exe\" --tray"},
        {u"D:\\Werkzeuge\\F\u00E4rben \u8272\\shadeloom.exe", true,
         u"\"D:\\Werkzeuge\\F\u00E4rben \u8272\\shadeloom.exe\" --tray"},
        // A lone surrogate is legal in a file name and must survive unchanged.
        {lone, false, lone_quoted},
    };
    for (const Case& c : cases) {
        const auto data = run_command(c.path, c.with_tray);
        REQUIRE(data);
        CHECK(*data == c.expected);
    }
    CHECK_FALSE(run_command(u"", false));
    CHECK_FALSE(run_command(u"", true));
}
