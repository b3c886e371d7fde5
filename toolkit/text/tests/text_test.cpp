#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_fonts.hpp"
#include "toolkit/text/text_engine.hpp"
#include "toolkit/text/utf8.hpp"

using namespace toolkit;

namespace {
const TextStyle UI{"DejaVu Sans", 13, 400};

std::string shown(const TextLayout& l, const TextLayout::Line& line) {
    std::string s;
    for (std::size_t i = line.first_glyph; i < line.first_glyph + line.glyph_count; ++i) {
        std::size_t at = l.glyphs()[i].byte;
        if (at >= l.text().size()) continue;
        s += l.text().substr(at, utf8_next(l.text(), at) - at);
    }
    return s;
}
std::uint16_t be16(const std::vector<std::uint8_t>& b, std::size_t at) { return std::uint16_t(b[at] << 8 | b[at + 1]); }

// DejaVu Sans with the units of its English family name replaced by `units` (padded with 'x').
std::vector<std::uint8_t> dejavu_named(std::u16string_view units) {
    std::ifstream in(test_fonts::DEJAVU, std::ios::binary);
    std::vector<std::uint8_t> font{std::istreambuf_iterator<char>(in), {}};
    REQUIRE(font.size() > 12);
    std::size_t name = 0;
    for (std::size_t i = 0, n = be16(font, 4); i < n; ++i) {
        const std::size_t rec = 12 + 16 * i;
        if (std::string_view(reinterpret_cast<const char*>(font.data() + rec), 4) == "name")
            name = std::size_t(be16(font, rec + 8)) << 16 | be16(font, rec + 10);
    }
    REQUIRE(name > 0);
    const std::size_t strings = name + be16(font, name + 4);
    for (std::size_t i = 0, n = be16(font, name + 2); i < n; ++i) {
        const std::size_t rec = name + 6 + 12 * i;
        // Windows, Unicode BMP, US English, the family name
        if (be16(font, rec) != 3 || be16(font, rec + 2) != 1 || be16(font, rec + 4) != 0x409 || be16(font, rec + 6) != 1)
            continue;
        const std::size_t length = be16(font, rec + 8) / 2, at = strings + be16(font, rec + 10);
        REQUIRE(units.size() <= length);
        for (std::size_t k = 0; k < length; ++k) {
            const char16_t u = k < units.size() ? units[k] : u'x';
            font[at + 2 * k] = std::uint8_t(u >> 8);
            font[at + 2 * k + 1] = std::uint8_t(u & 0xFF);
        }
        return font;
    }
    FAIL("DejaVu Sans has no English family name");
    return {};
}

}  // namespace

TEST_CASE("a family name outside the BMP is read as surrogate pairs") {
    const char16_t units[] = {u'D', 0xD83C, 0xDFA8, 0xD800, u'e', 0xDC00, 0};
    const auto face = FontFace::open(FontBlob::from_bytes(dejavu_named(units)));
    REQUIRE(face);
    CHECK(face->family_name() == "D\U0001F3A8\uFFFDe\uFFFDxxxxx");
}

TEST_CASE("utf8 decoding and caret stops") {
    struct Case {
        std::string text;
        std::vector<char32_t> code_points;
    } cases[] = {
        {"a\xC3\xA9", {'a', 0xE9}},
        {"\xED\x95\x9C\xE2\x98\x85", {0xD55C, 0x2605}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},                      // truncated
        {"\xE2\x98", {0xFFFD}},                  // truncated: one replacement for what there is
        {"\xE0\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // overlong: no byte starts a longer sequence
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},          // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\x80x", {0xFFFD, 'x'}},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        std::vector<char32_t> got;
        std::vector<std::size_t> stops{0};
        for (std::size_t i = 0; i < c.text.size();) {
            got.push_back(utf8_decode(c.text, i));
            stops.push_back(i);
        }
        CHECK(got == c.code_points);
        for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
            CHECK(utf8_next(c.text, stops[k]) == stops[k + 1]);
            CHECK(utf8_prev(c.text, stops[k + 1]) == stops[k]);
            for (std::size_t at = stops[k]; at < stops[k + 1]; ++at) CHECK(utf8_start(c.text, at) == stops[k]);
        }
        std::string again;
        for (char32_t cp : got) utf8_append(again, cp);
        if (std::find(got.begin(), got.end(), char32_t(0xFFFD)) == got.end()) CHECK(again == c.text);
    }
}

TEST_CASE("weights match as CSS does") {
    struct Case {
        std::vector<int> available;
        int wanted, expect;
    } cases[] = {
        {{400, 700}, 400, 400}, {{400, 700}, 500, 400}, {{400, 700}, 600, 700}, {{400, 700}, 700, 700},
        {{400, 500, 600, 700}, 500, 500}, {{400, 600}, 500, 400}, {{300, 700}, 400, 300}, {{700}, 400, 700},
        {{400}, 700, 400}, {{200, 900}, 600, 900},
    };
    for (const Case& c : cases) {
        INFO(c.wanted);
        CHECK(c.available[nearest_weight(c.available, c.wanted)] == c.expect);
    }
}

TEST_CASE("faces: the fallback chain, lazy loading and synthetic bold") {
    auto source = test_fonts::source();
    TextEngine engine(source);

    SUBCASE("an English text opens the primary face only") {
        TextLayout l = engine.layout("Pick a colour \xE2\x89\x88 \xC3\x97 \xC2\xB7 \xE2\x80\xA6 \xE2\x98\x85", UI);
        CHECK(source->faces_opened() == 1);
        for (const auto& g : l.glyphs()) CHECK(g.id != 0);
    }
    SUBCASE("Hangul, kana and hanzi come from the CJK face") {
        TextLayout l = engine.layout("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE4\xB8\xAD\xE6\x96\x87 A", UI);
        CHECK(source->faces_opened() == 2);
        REQUIRE(l.fonts().size() == 2);
        for (const auto& g : l.glyphs()) {
            CHECK(g.id != 0);
            char c = l.text()[g.byte];
            bool ascii = (c & 0x80) == 0;
            CHECK(l.fonts()[g.font].face->family_name() == (ascii ? "DejaVu Sans" : "WenQuanYi Micro Hei"));
        }
    }
    SUBCASE("a missing monospace family gets the monospace face, other families the fallback chain") {
        TextLayout mono = engine.layout("0123456789", TextStyle{"Consolas", 12, 400});
        REQUIRE(mono.fonts().size() == 1);
        CHECK(mono.fonts()[0].face->family_name() == "DejaVu Sans Mono");
        TextLayout other = engine.layout("0", TextStyle{"No Such Family", 12, 400});
        CHECK(other.fonts()[0].face->family_name() == "DejaVu Sans");
    }
    SUBCASE("weights: a bold face where there is one, emboldening where there is not") {
        struct Case {
            const char* family;
            int weight;
            int face_weight;
            bool synthetic;
        } cases[] = {
            {"DejaVu Sans", 400, 400, false}, {"DejaVu Sans", 500, 400, false}, {"DejaVu Sans", 600, 700, false},
            {"DejaVu Sans", 700, 700, false}, {"WenQuanYi Micro Hei", 600, 400, true},
            {"WenQuanYi Micro Hei", 700, 400, true},
        };
        for (const Case& c : cases) {
            INFO(c.family, " ", c.weight);
            TextLayout l = engine.layout("Abc", {c.family, 13, c.weight});
            REQUIRE(l.fonts().size() == 1);
            CHECK(l.fonts()[0].face->weight() == c.face_weight);
            CHECK((l.fonts()[0].embolden > 0) == c.synthetic);
        }
        float regular = engine.natural_size("Abc", {"WenQuanYi Micro Hei", 13, 400}).width;
        float bold = engine.natural_size("Abc", {"WenQuanYi Micro Hei", 13, 700}).width;
        CHECK(bold > regular);
    }
    SUBCASE("an unknown family falls back to the first available one") {
        TextLayout l = engine.layout("Abc", {"Segoe UI", 13, 400});
        REQUIRE(l.fonts().size() == 1);
        CHECK(l.fonts()[0].face->family_name() == "DejaVu Sans");
    }
}

TEST_CASE("metrics, kerning and measurement") {
    TextEngine engine(test_fonts::source());
    TextLayout l = engine.layout("Hello", UI);
    const FontFace& face = *l.fonts()[0].face;
    CHECK(l.line_height() == doctest::Approx((face.ascent() + face.descent() + face.line_gap()) * 13));
    CHECK(l.height() == doctest::Approx(l.line_height()));
    CHECK(l.lines()[0].baseline == doctest::Approx(face.line_gap() * 13 / 2 + l.ascent()));
    // The empty text keeps one line's height, so an empty field does not collapse.
    CHECK(engine.natural_size("", UI).height == doctest::Approx(l.line_height()));
    CHECK(engine.natural_size("", UI).width == 0);

    REQUIRE(face.has_kerning());
    float av = engine.natural_size("AV", UI).width;
    float a = engine.natural_size("A", UI).width, v = engine.natural_size("V", UI).width;
    CHECK(av < a + v - 0.1f);
    // Size scales widths linearly (no hinting).
    CHECK(engine.natural_size("Hello", {"DejaVu Sans", 26, 400}).width == doctest::Approx(2 * l.width()).epsilon(0.001));
}

TEST_CASE("wrapping, elision and alignment") {
    TextEngine engine(test_fonts::source());
    auto lines_of = [](const TextLayout& l) {
        std::vector<std::string> out;
        for (const auto& line : l.lines()) out.push_back(shown(l, line));
        return out;
    };
    float space = engine.natural_size("the quick", UI).width - engine.natural_size("thequick", UI).width;
    float w = std::max(engine.natural_size("the quick", UI).width, engine.natural_size("brown fox", UI).width);

    SUBCASE("word wrap at spaces; a word wider than the box breaks inside") {
        TextBox box{w + 1, -1, TextWrap::word};
        TextLayout l = engine.layout("the quick brown fox", UI, box);
        CHECK(lines_of(l) == std::vector<std::string>{"the quick ", "brown fox"});
        // The trailing space takes no room.
        CHECK(l.lines()[0].width == doctest::Approx(engine.natural_size("the quick", UI).width));
        CHECK(engine.height_for_width("the quick brown fox", UI, w + 1) == doctest::Approx(2 * l.line_height()));
        CHECK(space > 0);
        TextLayout narrow = engine.layout("abcdefghij", UI, {engine.natural_size("abcd", UI).width + 0.5f, -1, TextWrap::word});
        CHECK(lines_of(narrow) == std::vector<std::string>{"abcd", "efgh", "ij"});
        TextLayout newline = engine.layout("a\nb\n", UI);
        CHECK(newline.lines().size() == 3);
    }
    SUBCASE("CJK breaks between characters but not before closing punctuation") {
        std::string jp = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x80\x82\xE4\xB8\xAD\xE6\x96\x87";  // 日本語。中文
        float two = engine.natural_size("\xE6\x97\xA5\xE6\x9C\xAC", UI).width;
        float three = engine.natural_size("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", UI).width;
        TextLayout l = engine.layout(jp, UI, {three + 0.5f, -1, TextWrap::word});
        CHECK(lines_of(l) == std::vector<std::string>{"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E\xE3\x80\x82\xE4\xB8\xAD",
                                                      "\xE6\x96\x87"});
        CHECK(two < three);
    }
    SUBCASE("the narrowest wrap width is the longest unbreakable run") {
        struct Case {
            std::string text, widest_run;
        } cases[] = {
            {"the quick brown fox", "brown"},
            {"  jumps   over", "jumps"},
            {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x80\x82\xE4\xB8\xAD", "\xE8\xAA\x9E\xE3\x80\x82"},  // 日本語。中: 語。 stays together
            {"Hi \xE4\xB8\xAD\xE6\x96\x87", "Hi"},
            {"", ""},
        };
        for (const Case& c : cases) {
            CAPTURE(c.text);
            const float min = engine.min_wrap_width(c.text, UI);
            CHECK(min == doctest::Approx(engine.natural_size(c.widest_run, UI).width).epsilon(0.02));
            // At that width nothing breaks inside a run: the layout is no wider.
            CHECK(engine.layout(c.text, UI, {min + 0.01f, -1, TextWrap::word}).width() <= min + 0.02f);
        }
    }
    SUBCASE("end elision with an ellipsis within the width") {
        TextBox box{60, -1, TextWrap::none, TextElide::end};
        TextLayout l = engine.layout("Very long colour name", UI, box);
        CHECK(l.elided());
        CHECK(l.width() <= 60.01f);
        REQUIRE_FALSE(l.glyphs().empty());
        CHECK(l.glyphs().back().id == l.fonts()[l.glyphs().back().font].face->glyph_index(0x2026));
        CHECK_FALSE(engine.layout("Short", UI, box).elided());
        // Narrower than the ellipsis itself: nothing is shown, and nothing spills out.
        TextLayout none = engine.layout("Very long colour name", UI, {2, -1, TextWrap::none, TextElide::end});
        CHECK(none.elided());
        CHECK(none.width() <= 2.01f);
        // Wrapped text elides the last line that fits the height.
        TextBox two_lines{w + 1, 2.5f * l.line_height(), TextWrap::word, TextElide::end};
        TextLayout wrapped = engine.layout("the quick brown fox jumps over", UI, two_lines);
        CHECK(wrapped.lines().size() == 2);
        CHECK(wrapped.elided());
        CHECK(shown(wrapped, wrapped.lines()[0]) == "the quick ");
    }
    SUBCASE("horizontal and vertical alignment in the box") {
        float tw = engine.natural_size("Hi", UI).width;
        struct Case {
            TextAlign align;
            TextVAlign valign;
            float x;
            float top;
        } cases[] = {
            {TextAlign::left, TextVAlign::top, 0, 0},
            {TextAlign::center, TextVAlign::center, (100 - tw) / 2, (44 - engine.layout("Hi", UI).height()) / 2},
            {TextAlign::right, TextVAlign::bottom, 100 - tw, 44 - engine.layout("Hi", UI).height()},
        };
        for (const Case& c : cases) {
            TextLayout l = engine.layout("Hi", UI, {100, 44, TextWrap::none, TextElide::none, c.align, c.valign});
            CHECK(l.lines()[0].x == doctest::Approx(c.x));
            CHECK(l.glyphs()[0].x == doctest::Approx(c.x));
            CHECK(l.lines()[0].top == doctest::Approx(c.top));
        }
    }
}

TEST_CASE("byte offsets, caret positions and x") {
    TextEngine engine(test_fonts::source());
    std::string text = "a\xC3\xA9\xE6\x97\xA5 b";  // a é 日 space b
    TextLayout l = engine.layout(text, UI);
    std::vector<std::size_t> stops;
    for (std::size_t i = 0;; i = utf8_next(text, i)) {
        stops.push_back(i);
        if (i == text.size()) break;
    }
    CHECK(l.caret_x(0) == 0);
    float previous = -1;
    for (std::size_t s : stops) {
        float x = l.caret_x(s);
        CHECK(x > previous);
        previous = x;
        CHECK(l.offset_at(x + 0.3f) == s);  // a click just right of a caret stop lands on it
    }
    CHECK(l.caret_x(text.size()) == doctest::Approx(l.width()));
    CHECK(l.offset_at(-10) == 0);
    CHECK(l.offset_at(1000) == text.size());
}

TEST_CASE("the glyph cache is bounded") {
    TextEngine engine(test_fonts::source());
    engine.set_glyph_cache_limit(16 * 1024);
    TextLayout l = engine.layout("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", {"DejaVu Sans", 40, 400});
    for (const auto& g : l.glyphs()) {
        for (float shift : {0.0f, 0.25f, 0.5f, 0.75f}) CHECK(l.bitmap(g, 1, shift));
    }
    CHECK(engine.stats().cache_bytes <= 16 * 1024 + 4096);
    CHECK(engine.stats().cached_glyphs < 62 * 4);
    CHECK(engine.stats().cached_glyphs > 0);
}
