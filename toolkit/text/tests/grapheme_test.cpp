#include <doctest/doctest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/text/grapheme.hpp"
#include "toolkit/text/utf8.hpp"

using namespace toolkit;

namespace {
std::vector<std::size_t> boundaries(std::string_view text) {
    std::vector<std::size_t> b{0};
    while (b.back() < text.size()) b.push_back(grapheme_next(text, b.back()));
    return b;
}
}  // namespace

TEST_CASE("every case of Unicode's GraphemeBreakTest.txt") {
    CHECK(grapheme_unicode_version() == "15.0.0");
    const std::string path = UNICODE_DATA_DIR "/auxiliary/GraphemeBreakTest.txt";
    std::ifstream in(path);
    REQUIRE_MESSAGE(in, path << " is missing (Debian package unicode-data)");
    std::string line;
    int cases = 0, line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // "÷ 0020 × 0308 ÷": ÷ marks a boundary, × none.
        std::istringstream fields(line);
        std::string field, text;
        std::vector<std::size_t> expected;
        while (fields >> field) {
            if (field == "\xC3\xB7")
                expected.push_back(text.size());
            else if (field != "\xC3\x97")
                utf8_append(text, char32_t(std::stoul(field, nullptr, 16)));
        }
        ++cases;
        CAPTURE(line_number);
        CAPTURE(line);
        CHECK(boundaries(text) == expected);
        // Walking back meets the same boundaries, and nothing between them is one.
        std::vector<std::size_t> back{text.size()};
        while (back.back() > 0) back.push_back(grapheme_previous(text, back.back()));
        CHECK(std::vector<std::size_t>(back.rbegin(), back.rend()) == expected);
        for (std::size_t i = 0; i <= text.size(); ++i)
            CHECK(is_grapheme_boundary(text, i) == (std::find(expected.begin(), expected.end(), i) != expected.end()));
    }
    CHECK(cases > 600);
}

TEST_CASE("backspace takes the last mark of a letter but a whole emoji sequence or flag") {
    struct Case {
        const char* name;
        std::string before;  // the cluster Backspace meets
        std::string left;    // what Backspace leaves of it
    } cases[] = {
        {"plain letter", "e", ""},
        {"letter with one mark", "e\u0301", "e"},
        {"letter with two marks", "e\u0301\u0323", "e\u0301"},
        {"jamo sequence", "\u1100\u1161\u11A8", "\u1100\u1161"},
        {"precomposed syllable", "\uD55C", ""},
        {"emoji with skin tone", "\U0001F44D\U0001F3FD", ""},
        {"ZWJ sequence", "\U0001F469\u200D\U0001F467", ""},
        {"flag", "\U0001F1F8\U0001F1EA", ""},
        {"keycap", "1\uFE0F\u20E3", ""},
        {"tag sequence", "\U0001F3F4\U000E0067\U000E0062\U000E007F", ""},
        {"emoji presentation", "\u2764\uFE0F", ""},
        {"CRLF", "\r\n", ""},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        const std::string text = "x" + c.before;
        CHECK(text.substr(0, backspace_start(text, text.size())) == "x" + c.left);
    }
}
