#include <doctest/doctest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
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
        {"Devanagari half form", "\u0915\u094D\u200D", "\u0915\u094D"},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        const std::string text = "x" + c.before;
        CHECK(text.substr(0, backspace_start(text, text.size())) == "x" + c.left);
    }
}

namespace {

// An independent reading of the rules for the differential test below: one walk from the
// start of the text that carries its state along, as the rules are written.
enum class Kind { other, cr, lf, control, extend, zwj, regional, prepend, spacing, l, v, t, lv, lvt };

struct Piece {
    const char* utf8;
    Kind kind;
    bool pictographic;
    int units;  // code points (or ill-formed subparts), all of `kind`
};

// One or more of each class, emoji, and ill-formed bytes, none of which begins with a
// continuation byte (so that pieces never merge).
constexpr Piece PIECES[] = {
    {"a", Kind::other, false, 1},
    {"\xE0\xA4\x95", Kind::other, false, 1},         // U+0915, a Devanagari letter
    {"\r", Kind::cr, false, 1},
    {"\n", Kind::lf, false, 1},
    {"\x01", Kind::control, false, 1},
    {"\xCC\x81", Kind::extend, false, 1},             // U+0301
    {"\xF0\x9F\x8F\xBD", Kind::extend, false, 1},     // U+1F3FD, a skin tone
    {"\xE2\x80\x8D", Kind::zwj, false, 1},
    {"\xF0\x9F\x87\xB8", Kind::regional, false, 1},   // U+1F1F8
    {"\xF0\x9F\x87\xAA", Kind::regional, false, 1},   // U+1F1EA
    {"\xD8\x80", Kind::prepend, false, 1},            // U+0600
    {"\xE0\xA4\x83", Kind::spacing, false, 1},        // U+0903
    {"\xE1\x84\x80", Kind::l, false, 1},              // U+1100
    {"\xE1\x85\xA1", Kind::v, false, 1},              // U+1161
    {"\xE1\x86\xA8", Kind::t, false, 1},              // U+11A8
    {"\xEA\xB0\x80", Kind::lv, false, 1},             // U+AC00
    {"\xEA\xB0\x81", Kind::lvt, false, 1},            // U+AC01
    {"\xF0\x9F\x91\xA9", Kind::other, true, 1},       // U+1F469
    {"\xC2\xA9", Kind::other, true, 1},               // U+00A9
    {"\xFF", Kind::other, false, 1},
    {"\xED\xA0\x80", Kind::other, false, 3},          // an encoded surrogate: three subparts
    {"\xF0\x9F\x98", Kind::other, false, 1},          // cut short: one subpart
};

struct Unit {
    std::size_t end;
    Kind kind;
    bool pictographic;
};

std::vector<std::size_t> walk_from_start(const std::vector<Unit>& units) {
    std::vector<std::size_t> result{0};
    bool emoji = false, emoji_zwj = false;  // the cluster so far ends in ExtPict Extend*, or in that and ZWJ
    int regional = 0;                       // regional indicators just before
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        bool join = false;
        if (i > 0) {
            const Kind p = units[i - 1].kind, c = u.kind;
            const auto any = [](Kind k, std::initializer_list<Kind> set) {
                return std::find(set.begin(), set.end(), k) != set.end();
            };
            if (p == Kind::cr && c == Kind::lf) join = true;
            else if (any(p, {Kind::cr, Kind::lf, Kind::control}) || any(c, {Kind::cr, Kind::lf, Kind::control})) join = false;
            else if (p == Kind::l && any(c, {Kind::l, Kind::v, Kind::lv, Kind::lvt})) join = true;
            else if (any(p, {Kind::lv, Kind::v}) && any(c, {Kind::v, Kind::t})) join = true;
            else if (any(p, {Kind::lvt, Kind::t}) && c == Kind::t) join = true;
            else if (any(c, {Kind::extend, Kind::zwj, Kind::spacing}) || p == Kind::prepend) join = true;
            else if (emoji_zwj && u.pictographic) join = true;
            else if (p == Kind::regional && c == Kind::regional) join = regional % 2 == 1;
        }
        if (i > 0 && !join) result.push_back(units[i - 1].end);
        emoji_zwj = emoji && u.kind == Kind::zwj;
        emoji = u.pictographic || (emoji && u.kind == Kind::extend);
        regional = u.kind == Kind::regional ? regional + 1 : 0;
    }
    if (!units.empty()) result.push_back(units.back().end);
    return result;
}

}  // namespace

// Every step starts wherever the caret is, looking back only as far as the rules need; it must
// meet the boundaries of a walk from the start, whatever precedes it.
TEST_CASE("steps from any offset agree with a walk from the start") {
    std::mt19937 random(20240515);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(PIECES) - 1), length(0, 14);
    for (int round = 0; round < 30000; ++round) {
        std::string text;
        std::vector<Unit> units;
        for (std::size_t n = length(random); n > 0; --n) {
            const Piece& p = PIECES[piece(random)];
            const std::size_t start = text.size();
            text += p.utf8;
            for (int k = 1; k <= p.units; ++k)
                units.push_back({start + (text.size() - start) * std::size_t(k) / std::size_t(p.units), p.kind, p.pictographic});
        }
        const std::vector<std::size_t> expected = walk_from_start(units);
        CAPTURE(round);
        REQUIRE(boundaries(text) == expected);
        for (std::size_t at = 0; at <= text.size(); ++at) {
            CAPTURE(at);
            const bool boundary = at == 0 || std::binary_search(expected.begin(), expected.end(), at);
            const auto after = std::upper_bound(expected.begin(), expected.end(), at);
            const auto before = std::lower_bound(expected.begin(), expected.end(), at);
            REQUIRE(is_grapheme_boundary(text, at) == boundary);
            REQUIRE(grapheme_next(text, at) == (after == expected.end() ? text.size() : *after));
            REQUIRE(grapheme_previous(text, at) == (before == expected.begin() ? 0 : *std::prev(before)));
        }
    }
}
