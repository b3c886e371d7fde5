/*
 * Checks how colours become text: the fixed order of the thirteen format ids, the exact output of
 * every id for seven sample colours, the effect of the hex options, the rounding of format_number,
 * placeholder substitution in custom templates, the stable sort of id lists and the row walk over
 * visible formats. Every case gets its FormatSettings from the local settings helper, so only hex
 * case, hash and template differ from the defaults. Expected texts are spelt out in full, so any
 * change in rounding, spacing or sign fails a CHECK that names the colour and the id.
 */
#include <doctest/doctest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "color/color.hpp"

using namespace shadeloom;

namespace {

// Starts from default_format_settings and overrides only the three fields the cases vary. The
// default template yields the "custom" column of the table, e.g. "Color(255, 107, 53)" for
// 0xFF6B35.
FormatSettings settings(bool upper = true, bool hash = true, std::string custom = "Color({r}, {g}, {b})") {
    FormatSettings fs = default_format_settings();
    fs.hex_upper = upper;
    fs.hex_hash = hash;
    fs.custom = std::move(custom);
    return fs;
}

}  // namespace

TEST_CASE("FORMAT_ORDER") {
    // The array type fixes the count at 13, so adding or removing a format id breaks the build
    // here before the comparison runs.
    const std::array<std::string_view, 13> expected = {"hex",   "rgb",   "hsl",    "hsv", "hwb",   "cmyk",  "lab",
                                                       "oklch", "hex0x", "delphi", "int", "float", "custom"};
    CHECK(FORMAT_ORDER == expected);
}

TEST_CASE("all thirteen formats") {
    struct Case {
        std::uint32_t color;
        std::array<const char*, 13> texts;  // in FORMAT_ORDER
    };
    // The samples are an ordinary colour, black, white, mid grey, a hue that wraps, an OKLCH hue
    // that rounds to 360, and blue with a negative Lab b. In "delphi" the bytes are reversed after
    // a zero byte: 0xFF6B35 gives $00356BFF. "int" is the 24-bit value in decimal (16739125), and
    // "float" is each channel over 255 to three places, e.g. 107/255 = 0.4196 gives "0.420".
    const Case cases[] = {
        {0xFF6B35,
         {"#FF6B35", "rgb(255, 107, 53)", "hsl(16, 100%, 60%)", "hsv(16, 79%, 100%)", "hwb(16 21% 0%)",
          "cmyk(0%, 58%, 79%, 0%)", "lab(64.17 55.56 57.81)", "oklch(70.5% 0.193 39.2)", "0xFF6B35", "$00356BFF",
          "16739125", "1.000, 0.420, 0.208", "Color(255, 107, 53)"}},
        {0x000000,
         {"#000000", "rgb(0, 0, 0)", "hsl(0, 0%, 0%)", "hsv(0, 0%, 0%)", "hwb(0 0% 100%)", "cmyk(0%, 0%, 0%, 100%)",
          "lab(0 0 0)", "oklch(0% 0 0)", "0x000000", "$00000000", "0", "0.000, 0.000, 0.000", "Color(0, 0, 0)"}},
        {0xFFFFFF,
         {"#FFFFFF", "rgb(255, 255, 255)", "hsl(0, 0%, 100%)", "hsv(0, 0%, 100%)", "hwb(0 100% 0%)",
          "cmyk(0%, 0%, 0%, 0%)", "lab(100 0 0)", "oklch(100% 0 0)", "0xFFFFFF", "$00FFFFFF", "16777215",
          "1.000, 1.000, 1.000", "Color(255, 255, 255)"}},
        {0x808080,
         {"#808080", "rgb(128, 128, 128)", "hsl(0, 0%, 50%)", "hsv(0, 0%, 50%)", "hwb(0 50% 50%)",
          "cmyk(0%, 0%, 0%, 50%)", "lab(53.59 0 0)", "oklch(60% 0 0)", "0x808080", "$00808080", "8421504",
          "0.502, 0.502, 0.502", "Color(128, 128, 128)"}},
        // The hue of about 359.53 rounds to 360 and wraps to 0.
        {0xFF0002,
         {"#FF0002", "rgb(255, 0, 2)", "hsl(0, 100%, 50%)", "hsv(0, 100%, 100%)", "hwb(0 0% 0%)",
          "cmyk(0%, 100%, 99%, 0%)", "lab(54.29 80.81 69.37)", "oklch(62.8% 0.258 29.1)", "0xFF0002", "$000200FF",
          "16711682", "1.000, 0.000, 0.008", "Color(255, 0, 2)"}},
        // The OKLCH hue is printed by format_number and not wrapped: "360".
        {0x251218,
         {"#251218", "rgb(37, 18, 24)", "hsl(341, 35%, 11%)", "hsv(341, 51%, 15%)", "hwb(341 7% 85%)",
          "cmyk(0%, 51%, 35%, 85%)", "lab(8.13 10.88 0.12)", "oklch(21.2% 0.033 360)", "0x251218", "$00181225",
          "2429464", "0.145, 0.071, 0.094", "Color(37, 18, 24)"}},
        {0x0000FF,
         {"#0000FF", "rgb(0, 0, 255)", "hsl(240, 100%, 50%)", "hsv(240, 100%, 100%)", "hwb(240 0% 0%)",
          "cmyk(100%, 100%, 0%, 0%)", "lab(29.57 68.29 -112.03)", "oklch(45.2% 0.313 264.1)", "0x0000FF",
          "$00FF0000", "255", "0.000, 0.000, 1.000", "Color(0, 0, 255)"}},
    };
    const FormatSettings fs = settings();
    for (const Case& c : cases) {
        // Expected texts are found by position, so each texts array must follow FORMAT_ORDER
        // exactly. The captures sit inside the inner loop so that a failure reports both the
        // colour and the id.
        for (std::size_t i = 0; i < FORMAT_ORDER.size(); ++i) {
            CAPTURE(c.color);
            CAPTURE(std::string(FORMAT_ORDER[i]));
            CHECK(format_color(rgb_from_int(c.color), FORMAT_ORDER[i], fs) == c.texts[i]);
        }
    }
}

// Upper case changes all three hexadecimal formats. The hash flag only affects "hex", because
// "hex0x" and "delphi" keep their own prefixes.
TEST_CASE("hex options") {
    struct Case {
        bool upper, hash;
        const char* hex;
        const char* hex0x;
        const char* delphi;
    };
    const Case cases[] = {
        {true, true, "#FF6B35", "0xFF6B35", "$00356BFF"},
        {true, false, "FF6B35", "0xFF6B35", "$00356BFF"},
        {false, true, "#ff6b35", "0xff6b35", "$00356bff"},
        {false, false, "ff6b35", "0xff6b35", "$00356bff"},
    };
    const Rgb c = rgb_from_int(0xFF6B35);
    for (const Case& k : cases) {
        CAPTURE(k.upper);
        CAPTURE(k.hash);
        const FormatSettings fs = settings(k.upper, k.hash);
        CHECK(format_color(c, "hex", fs) == k.hex);
        CHECK(format_color(c, "hex0x", fs) == k.hex0x);
        CHECK(format_color(c, "delphi", fs) == k.delphi);
        CHECK(hex_string(c, k.upper, k.hash) == k.hex);
    }
    // Each channel is zero-padded to two digits: 0, 10 and 1 become "00", "0A" and "01".
    CHECK(hex_string({0, 10, 1}, true, true) == "#000A01");
}

// Ids are matched exactly. A difference in case, a trailing space, the empty id and names outside
// FORMAT_ORDER all give empty text rather than an error.
TEST_CASE("unknown format ids give the empty text") {
    const FormatSettings fs = settings();
    for (const char* id : {"HEX", "rgba", "", "Hex", "hex ", "oklab"}) {
        CAPTURE(std::string(id));
        CHECK(format_color({1, 2, 3}, id, fs).empty());
    }
}

TEST_CASE("format_number") {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // The value is rounded to the given number of decimals, half to even on the stored binary
    // value. Trailing zeros and a bare point are then dropped, and negative zero is never printed.
    // For example, -0.001 at 2 decimals rounds to -0.00 and prints "0", and 359.96 at 1 decimal
    // becomes 360.0 and prints "360". Large magnitudes such as 1e21 are written out in full, with
    // no exponent.
    const Case cases[] = {
        {2.5, 2, "2.5"},
        {100, 2, "100"},
        {100, 0, "100"},
        {-0.001, 2, "0"},
        {-0.0000001, 1, "0"},
        {-0.0, 2, "0"},
        {-0.5, 0, "0"},
        {-0.5, 1, "-0.5"},
        {0.5, 0, "0"},   // ties go to even
        {1.5, 0, "2"},
        {2.5, 0, "2"},
        {0.125, 2, "0.12"},  // exactly representable: a true tie
        {0.375, 2, "0.38"},
        {-1.25, 1, "-1.2"},
        {0.15, 1, "0.1"},  // 0.15 is held as 0.1499999..., so no tie
        {1.005, 2, "1"},   // 1.00499999...
        {359.96, 1, "360"},
        {10.10, 2, "10.1"},
        {-112.034, 2, "-112.03"},
        {1e21, 2, "1000000000000000000000"},
        {123.456, 0, "123"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.value);
        CAPTURE(c.decimals);
        CHECK(format_number(c.value, c.decimals) == c.expected);
    }
    // With enough decimals the exact binary value of the double appears: 0.1 is stored as a
    // 55-digit fraction, and the zeros after it are trimmed.
    CHECK(format_number(0.1, 60) == "0.1000000000000000055511151231257827021181583404541015625");
    CHECK(format_number(1.0 / 3.0, 100).size() == 2 + 54);  // the exact binary expansion, trimmed
}

// A key runs from an opening brace to the next closing brace and is replaced only when it is
// known. Otherwise the text is copied as written. So "{a{r}" reads the key "a{r", which is
// unknown, and "{{r}}" reads "{r", which is also unknown.
TEST_CASE("custom templates") {
    struct Case {
        const char* tpl;
        const char* expected;
    };
    // The first template uses every key: r, g and b are channels; h, s and l come from HSL; sv and
    // v come from HSV; rf, gf and bf are three-place fractions; hex is lower case, HEX is upper
    // case and int is decimal.
    const Case cases[] = {
        {"{r}-{g}-{b} {h} {s} {l} {sv} {v} {rf} {gf} {bf} {hex} {HEX} {int}",
         "255-107-53 16 100 60 79 100 1.000 0.420 0.208 ff6b35 FF6B35 16739125"},
        {"Color({r}, {g}, {b})", "Color(255, 107, 53)"},
        // Unknown keys, the empty key, doubled braces and an unmatched brace all stay.
        {"{x} {} {{r}} {R} {r", "{x} {} {{r}} {R} {r"},
        {"{ r} {r } {hex0x}", "{ r} {r } {hex0x}"},
        {"}{r}{", "}255{"},
        {"{", "{"},
        {"", ""},
        {"plain", "plain"},
        {"{r}{g}{b}", "25510753"},
        {"{{{r}", "{{{r}"},
        {"{a{r}", "{a{r}"},
        {"{r}}", "255}"},
        // Unicode text passes through untouched.
        {"\xE8\x89\xB2 {HEX}", "\xE8\x89\xB2 FF6B35"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.tpl));
        // Each case builds fresh settings holding only its own template, so no case depends on
        // another.
        CHECK(format_color(rgb_from_int(0xFF6B35), "custom", settings(true, true, c.tpl)) == c.expected);
    }
    // "hex" and "HEX" ignore the hex options.
    CHECK(format_color(rgb_from_int(0xFF6B35), "custom", settings(false, false, "{HEX}#{hex}")) == "FF6B35#ff6b35");
    // The whole hue wraps after rounding, as in the hsl format.
    CHECK(format_color(rgb_from_int(0xFF0002), "custom", settings(true, true, "{h}")) == "0");
}

TEST_CASE("sort_format_ids") {
    struct Case {
        std::vector<std::string> in, out;
    };
    // Ids outside FORMAT_ORDER move to the front in their original order. Known ids follow in
    // FORMAT_ORDER, and repeated ids keep their relative order, as the stable sort leaves them.
    const Case cases[] = {
        {{"oklch", "zzz", "hex", "rgb"}, {"zzz", "hex", "rgb", "oklch"}},
        // Unknown ids keep their relative order, and so do repeated ids.
        {{"custom", "b", "hex", "a", "HEX", "hex"}, {"b", "a", "HEX", "hex", "hex", "custom"}},
        {{"custom", "float", "int", "delphi", "hex0x", "oklch", "lab", "cmyk", "hwb", "hsv", "hsl", "rgb", "hex"},
         {"hex", "rgb", "hsl", "hsv", "hwb", "cmyk", "lab", "oklch", "hex0x", "delphi", "int", "float", "custom"}},
        {{}, {}},
        {{"x"}, {"x"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids = c.in;
        sort_format_ids(ids);
        CHECK(ids == c.out);
    }
}

TEST_CASE("next_format_row walks FORMAT_ORDER") {
    FormatSettings fs = settings();
    // The visible list is out of order, repeats "hex" and includes the unknown "nope". The walk
    // still yields one row for each known id, in FORMAT_ORDER.
    fs.visible = {"oklch", "hex", "hex", "nope"};
    std::vector<std::string> asked;
    FormatRowWalk walk{rgb_from_int(0xFF6B35), fs, [&](std::string_view id) {
                           asked.emplace_back(id);
                           return "label:" + std::string(id);
                       }};
    const auto first = next_format_row(walk);
    REQUIRE(first);
    CHECK(first->id == "hex");
    CHECK(first->label == "label:hex");
    CHECK(first->value == "#FF6B35");
    const auto second = next_format_row(walk);
    REQUIRE(second);
    CHECK(second->id == "oklch");
    CHECK(second->label == "label:oklch");
    CHECK(second->value == "oklch(70.5% 0.193 39.2)");
    CHECK_FALSE(next_format_row(walk));
    CHECK_FALSE(next_format_row(walk));
    // The label callback runs once for each returned row, so the repeated "hex" and the unknown id
    // are never asked about.
    CHECK(asked == std::vector<std::string>{"hex", "oklch"});

    // An empty visible list yields no row on the first call.
    fs.visible = {};
    FormatRowWalk empty{rgb_from_int(0), fs, [](std::string_view id) { return std::string(id); }};
    CHECK_FALSE(next_format_row(empty));

    // The loop stops only on an empty result, so this shows that the last id in FORMAT_ORDER,
    // "custom", is still reached.
    fs.visible = {"custom", "float", "hex"};
    FormatRowWalk last{rgb_from_int(0), fs, [](std::string_view id) { return std::string(id); }};
    std::vector<std::string> ids;
    while (const auto row = next_format_row(last)) ids.push_back(row->id);
    CHECK(ids == std::vector<std::string>{"hex", "float", "custom"});
}
