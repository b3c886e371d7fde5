#include <doctest/doctest.h>

#include "win/run_command.hpp"

using namespace shadeloom;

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
