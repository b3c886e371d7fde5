/*
 * Drives parse_settings and parse_library with tables of TOML text, each paired with its expected
 * result or a mark that the whole text must be rejected. The expected Settings is built by
 * applying the case's function to default_settings(), so keys absent from the text keep their
 * defaults. The cases fix type strictness, integer and float ranges, and the accepted table and
 * array forms. They also cover key matching, string forms and UTF-8 checking.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <limits>
#include <string>

#include "settings/store.hpp"

using namespace shadeloom;

namespace {

// Expected values for w and h when the TOML number lies past the float range.
constexpr float FLOAT_MAX = std::numeric_limits<float>::max();
constexpr float INF = std::numeric_limits<float>::infinity();

struct SettingsCase {
    const char* name;
    // A std::string rather than a const char*, so a case can hold an embedded NUL byte; the NUL
    // case passes its length, 18, explicitly for that reason.
    std::string text;
    void (*expect)(Settings&);  // nullptr: the file is invalid as a whole
};

// Rejection is all or nothing: one value of the wrong type or out of range makes parse_settings
// return no value, and the good keys are lost with it. Values that parse but lie outside the
// allowed sets, such as history_max = 7 or tab = 7, are read as written and left to
// normalize_settings.
const SettingsCase SETTINGS_CASES[] = {
    {"empty file", "", [](Settings&) {}},
    {"only comments", "# a comment\n\n   # another\n", [](Settings&) {}},
    // The parser must not see a non-ASCII character outside a string: it has no
    // defined answer for many of them.
    {"non-ASCII after a value", "theme = \"dark\" \xC3\xA9\n", nullptr},
    {"line-ending backslash before kana", "language = \"\"\"\\\n    \xE3\x81\x93\"\"\"\n",
     [](Settings& s) { s.language = "\xE3\x81\x93"; }},
    {"every key", R"(
language = "ko"
theme = "dark"
always_on_top = true
close_to_tray = true
start_with_windows = true
history_max = 100
[picker]
hotkey_mods = "win+alt"
hotkey_key = "F12"
spot_size = 9
zoom = 20
hide_window = false
auto_copy = false
copy_format = "oklch"
[format]
hex_upper = false
hex_hash = false
visible = ["lab"]
custom = "{hex}"
[window]
x = -1200
y = 40
w = 420.5
h = 610
color = "#123456"
tab = 2
)",
     [](Settings& s) {
         s.language = "ko";
         s.theme = "dark";
         s.always_on_top = s.close_to_tray = s.start_with_windows = true;
         s.history_max = 100;
         // Aggregate order of the picker record: hotkey_mods, hotkey_key, spot_size, zoom,
         // hide_window, auto_copy, copy_format. This is also the order the "picker as array" case
         // reads by position.
         s.picker = {"win+alt", "F12", 9, 20, false, false, "oklch"};
         // Format record order: hex_upper, hex_hash, visible, custom.
         s.format = {false, false, {"lab"}, "{hex}"};
         // Window record order: x, y, w, h, color, tab. Cases that write s.window = {...} rely on
         // it.
         s.window = {-1200, 40, 420.5f, 610.0f, "#123456", 2};
     }},

    // One bad value loses the whole file, the good keys too.
    {"theme of the wrong type", "language = \"ko\"\ntheme = 1\n", nullptr},
    {"boolean given as integer", "always_on_top = 1\n", nullptr},
    {"boolean given as string", "[picker]\nhide_window = \"true\"\n", nullptr},
    {"text given as number", "[picker]\nhotkey_key = 5\n", nullptr},
    {"text given as date-time", "theme = 1979-05-27\n", nullptr},

    // Integer ranges.
    {"history_max negative", "history_max = -5\n", nullptr},
    {"history_max outside the allowed set still reads", "history_max = 7\n",
     [](Settings& s) { s.history_max = 7; }},
    {"history_max largest TOML integer", "history_max = 9223372036854775807\n",
     [](Settings& s) { s.history_max = 9223372036854775807u; }},
    {"integer beyond 64 bits", "history_max = 9223372036854775808\n", nullptr},
    {"spot_size past 32 bits", "[picker]\nspot_size = 4294967296\n", nullptr},
    {"spot_size largest", "[picker]\nspot_size = 4294967295\n", [](Settings& s) { s.picker.spot_size = 4294967295u; }},
    {"spot_size negative", "[picker]\nspot_size = -1\n", nullptr},
    {"spot_size outside the allowed set still reads", "[picker]\nspot_size = 4\n",
     [](Settings& s) { s.picker.spot_size = 4; }},
    {"zoom as float", "[picker]\nzoom = 10.0\n", nullptr},
    {"zoom as string", "[picker]\nzoom = \"10\"\n", nullptr},
    {"zoom in hexadecimal", "[picker]\nzoom = 0xE\n", [](Settings& s) { s.picker.zoom = 14; }},
    {"tab past 32 bits", "[window]\ntab = 2147483648\n", nullptr},
    {"tab below 32 bits", "[window]\ntab = -2147483649\n", nullptr},
    {"tab smallest", "[window]\ntab = -2147483648\n",
     [](Settings& s) { s.window = {{}, {}, {}, {}, "", std::numeric_limits<std::int32_t>::min()}; }},
    {"tab outside 0 to 2 still reads", "[window]\ntab = 7\ncolor = \"#FF6B35\"\n",
     [](Settings& s) { s.window.tab = 7; }},
    {"x past 32 bits", "[window]\nx = 2147483648\n", nullptr},

    // Floats: integers convert with one rounding, big values become infinite.
    {"w as integer", "[window]\nw = 420\n", [](Settings& s) { s.window = {{}, {}, 420.0f, {}, "", 0}; }},
    {"w as float", "[window]\nw = 420.25\n", [](Settings& s) { s.window = {{}, {}, 420.25f, {}, "", 0}; }},
    {"w as string", "[window]\nw = \"420\"\n", nullptr},
    {"w as boolean", "[window]\nw = true\n", nullptr},
    {"w integer rounded once", "[window]\nw = 9007199791611905\n",
     [](Settings& s) { s.window = {{}, {}, 9007200328482816.0f, {}, "", 0}; }},
    {"w largest integer", "[window]\nw = 9223372036854775807\n",
     [](Settings& s) { s.window = {{}, {}, 9223372036854775808.0f, {}, "", 0}; }},
    {"w rounds to the largest float", "[window]\nw = 3.4028235e38\n",
     [](Settings& s) { s.window = {{}, {}, FLOAT_MAX, {}, "", 0}; }},
    {"w just past the float range", "[window]\nw = 3.4028235677973366e38\nh = -1e39\n",
     [](Settings& s) { s.window = {{}, {}, INF, -INF, "", 0}; }},
    {"w and h infinite", "[window]\nw = inf\nh = -inf\n", [](Settings& s) { s.window = {{}, {}, INF, -INF, "", 0}; }},

    // Missing keys take the defaults of their record.
    {"window with only x", "[window]\nx = 10\n", [](Settings& s) { s.window = {10, {}, {}, {}, "", 0}; }},
    {"no window table keeps the default colour", "theme = \"light\"\n", [](Settings& s) { s.theme = "light"; }},
    {"picker with only zoom", "[picker]\nzoom = 14\n", [](Settings& s) { s.picker.zoom = 14; }},
    {"format with only custom", "[format]\ncustom = \"x\"\n", [](Settings& s) { s.format.custom = "x"; }},

    // Tables in any of TOML's forms.
    {"inline table", "picker = { zoom = 14, hotkey_key = \"Z\" }\n",
     [](Settings& s) {
         s.picker.zoom = 14;
         // The inline table sets only the two keys it names; the rest of picker keeps its
         // defaults.
         s.picker.hotkey_key = "Z";
     }},
    {"dotted keys at the root", "picker.zoom = 14\nwindow.tab = 1\n",
     [](Settings& s) {
         s.picker.zoom = 14;
         // Unlike picker and format, a window record built from any table form, dotted keys
         // included, takes its own member defaults: color empty and tab 0. So the expected window
         // is rebuilt whole, instead of only setting tab over the default_settings colour.
         s.window = {{}, {}, {}, {}, "", 1};
     }},

    // Arrays in a nested record's place are read by position.
    {"picker as array", "picker = [\"ctrl+shift\", \"F\"]\n",
     [](Settings& s) {
         s.picker.hotkey_mods = "ctrl+shift";
         // Array elements fill fields in record order: the first is hotkey_mods, the second
         // hotkey_key, and the missing ones keep their defaults.
         s.picker.hotkey_key = "F";
     }},
    {"window as array", "window = [10, 20]\n", [](Settings& s) { s.window = {10, 20, {}, {}, "", 0}; }},
    {"picker as empty array", "picker = []\n", [](Settings&) {}},
    {"window as empty array", "window = []\n", [](Settings& s) { s.window = {}; }},
    {"format as array with a list inside", "format = [false, true, [\"hwb\", \"lab\"], \"t\"]\n",
     [](Settings& s) { s.format = {false, true, {"hwb", "lab"}, "t"}; }},
    {"elements past the last field are ignored", "window = [1, 2, 3, 4.5, \"#000000\", 1, \"extra\", {}, [1]]\n",
     [](Settings& s) { s.window = {1, 2, 3.0f, 4.5f, "#000000", 1}; }},
    {"array element of the wrong type", "window = [10, \"20\"]\n", nullptr},
    {"array of tables in a record's place", "[[window]]\nx = 1\n", nullptr},
    {"inline array of tables in a record's place", "window = [{ x = 1 }]\n", nullptr},

    // Date-times in a nested record's place read as a record of defaults.
    {"offset date-time", "window = 1979-05-27T07:32:00Z\n", [](Settings& s) { s.window = {}; }},
    {"local date-time", "window = 1979-05-27T07:32:00\n", [](Settings& s) { s.window = {}; }},
    {"local date", "picker = 1979-05-27\n", [](Settings&) {}},
    {"local time", "format = 07:32:00\n", [](Settings&) {}},

    // Any other value in a nested record's place.
    {"record as string", "picker = \"x\"\n", nullptr},
    {"record as integer", "window = 5\n", nullptr},
    {"record as float", "format = 1.5\n", nullptr},
    {"record as boolean", "picker = true\n", nullptr},

    // Lists of texts.
    {"visible empty", "[format]\nvisible = []\n", [](Settings& s) { s.format.visible = {}; }},
    {"visible with a number", "[format]\nvisible = [\"hex\", 1]\n", nullptr},
    {"visible as string", "[format]\nvisible = \"hex\"\n", nullptr},
    {"visible over several lines", "[format]\nvisible = [\n  \"rgb\",\n  'hsl', # c\n]\n",
     [](Settings& s) { s.format.visible = {"rgb", "hsl"}; }},

    // Keys: exact names after unescaping; unknown keys of any shape are skipped.
    {"capitalised key is unknown", "Theme = \"dark\"\n", [](Settings&) {}},
    {"quoted key", "\"theme\" = \"dark\"\n", [](Settings& s) { s.theme = "dark"; }},
    {"quoted key with an escape", "\"th\\u0065me\" = \"light\"\n", [](Settings& s) { s.theme = "light"; }},
    {"unknown keys everywhere", R"(
foo = [1, "a", { b = 2 }, [true]]
bar = 1979-05-27
[picker]
zoom = 8
what = { deep = { deeper = [] } }
[extra]
theme = 5
[window.inner]
x = "not an x"
)",
     [](Settings& s) {
         // zoom sits in the picker table; the unknown what key and its nested inline tables beside
         // it are skipped without error.
         s.picker.zoom = 8;
         // [window.inner] makes a window table that holds only an unknown subtable, so window
         // becomes its type defaults with an empty colour. [extra] theme = 5 is ignored because
         // extra is not a known table.
         s.window = {};
     }},

    // String forms.
    {"literal and multi-line strings",
     "language = 'ko'\ntheme = \"\"\"\ndark\"\"\"\n[format]\ncustom = '''a\n\"b\"'''\n",
     [](Settings& s) {
         s.language = "ko";
         s.theme = "dark";
         // The literal multi-line string keeps its newline and double quotes as they are. The
         // newline right after the opening delimiter of theme is trimmed, as TOML requires.
         s.format.custom = "a\n\"b\"";
     }},
    {"non-ASCII text", "[format]\ncustom = \"Farbe {hex} \xE8\x89\xB2 \xF0\x9F\x8E\xA8\"\n",
     [](Settings& s) { s.format.custom = "Farbe {hex} \xE8\x89\xB2 \xF0\x9F\x8E\xA8"; }},
    {"CRLF line endings", "theme = \"dark\"\r\n[picker]\r\nzoom = 6\r\n",
     [](Settings& s) {
         s.theme = "dark";
         // CRLF counts as one line ending, so no value keeps a trailing carriage return.
         s.picker.zoom = 6;
     }},

    {"line-ending backslash before non-ASCII text", "[format]\ncustom = \"\"\"a \\\n   \xC3\xA9\"\"\"\n",
     [](Settings& s) { s.format.custom = "a \xC3\xA9"; }},

    // Everything TOML forbids.
    {"non-ASCII bare key", "th\xC3\xA8me = \"dark\"\n", nullptr},
    {"non-ASCII after a value", "theme = \"dark\" \xC2\xB4\n", nullptr},
    {"syntax error", "theme = \n", nullptr},
    {"key defined twice", "theme = \"dark\"\ntheme = \"light\"\n", nullptr},
    {"bare and quoted key defined twice", "theme = \"dark\"\n\"theme\" = \"light\"\n", nullptr},
    {"table header repeated", "[picker]\nzoom = 6\n[picker]\nspot_size = 3\n", nullptr},
    {"table after dotted keys", "picker.zoom = 14\n[picker]\nspot_size = 3\n", nullptr},
    {"header with three brackets", "[[[picker]]]\n", nullptr},
    {"unclosed string", "theme = \"dark\n", nullptr},
    {"NUL byte", std::string("theme = \"dark\"\n#\0\n", 18), nullptr},
    {"Ctrl-Z after valid text", "theme = \"dark\"\n\x1A\n", nullptr},
    {"lone carriage return", "theme = \"dark\"\rzoom = 1\n", nullptr},

    // Where the parser may expect white space, it once tested these characters
    // with undefined behaviour: after a date that may go on as a date-time, and
    // after a line-ending backslash.
    {"date, space, digit, quote, U+FE7B", "y=0989-10-27 9'\xEF\xB9\xBB", nullptr},
    {"date, space, digit, quote, U+FDFB", "a=1979-10-27 0'\xEF\xB7\xBB", nullptr},
    {"date, space, digit, quote, U+FCFF", "l=1979-05-27 0'\xEF\xB3\xBF", nullptr},
    {"broken date, space, digit, quote, U+00E9", "m=1979-05-2a 1\"\xC3\xA9", nullptr},
    {"line-ending backslash, then U+FED7", "\"\"\"n#F\t\\\t\\\n\xEF\xBB\x97\"s", nullptr},
    {"line-ending backslash, then U+FED7 in a value", "[format]\ncustom = \"\"\"a\\\n\xEF\xBB\x97\"\"\"\n",
     [](Settings& s) { s.format.custom = "a\xEF\xBB\x97"; }},

    // Text that is not UTF-8.
    {"invalid UTF-8 in a string", "language = \"ko\"\ntheme = \"\xC3\x28\"\n", nullptr},
    {"invalid UTF-8 in a comment", "language = \"ko\" # \xFF\n", nullptr},
    {"overlong encoding", "# \xC0\xAF\n", nullptr},
    {"encoded surrogate", "# \xED\xA0\x80\n", nullptr},
    {"code point past U+10FFFF", "# \xF4\x90\x80\x80\n", nullptr},
    {"truncated sequence at the end", "theme = \"dark\" # \xE8\x89", nullptr},
};

}  // namespace

// CAPTURE puts the case name into any failure report from the loop.
TEST_CASE("reading settings") {
    for (const SettingsCase& c : SETTINGS_CASES) {
        CAPTURE(c.name);
        const std::optional<Settings> read = parse_settings(c.text);
        // A rejected case only needs the empty result; no expected value is built.
        if (c.expect == nullptr) {
            CHECK_FALSE(read.has_value());
            continue;
        }
        Settings expected = default_settings();
        c.expect(expected);
        // REQUIRE ends the test case before the dereference below can touch an empty optional.
        REQUIRE(read.has_value());
        // Floats compare exactly. So the case w = 9007199791611905, which is 2^53 + 2^29 + 1,
        // requires a single rounding straight to float: that gives 2^53 + 2^30 = 9007200328482816.
        // Going through double first lands on the tie 2^53 + 2^29, which then rounds to even,
        // 2^53.
        CHECK(*read == expected);
    }
}

// NaN never equals itself, so these cases sit outside the table, which compares with ==; only
// NaN-ness is checked, not the sign.
TEST_CASE("not-a-number reads as not-a-number") {
    for (const char* text : {"[window]\nw = nan\n", "[window]\nw = -nan\n", "[window]\nw = +nan\n"}) {
        CAPTURE(text);
        const std::optional<Settings> read = parse_settings(text);
        REQUIRE(read.has_value());
        // w is optional: a NaN read must still be present, not dropped as if absent.
        REQUIRE(read->window.w.has_value());
        CHECK(std::isnan(*read->window.w));
    }
}

namespace {

// Unlike SettingsCase, validity is a separate flag, and expected matters only when valid is true.
struct LibraryCase {
    const char* name;
    const char* text;
    bool valid;
    Library expected;
};

// History and favourite entries are read as given, with no format check and no merging of repeats.
// As with settings, one value of the wrong type rejects the whole text, and a favorites key inside
// an unknown table is not the top-level one.
const LibraryCase LIBRARY_CASES[] = {
    {"empty file", "", true, {}},
    {"both lists", "history = [\"#FF6B35\", \"#444444\"]\nfavorites = [\"#FF6B35\"]\n", true,
     {{"#FF6B35", "#444444"}, {"#FF6B35"}}},
    {"only favorites", "favorites = [\"#000000\"]\n", true, {{}, {"#000000"}}},
    {"entries are not checked", "history = [\"red\", \"\", \"#ff6b35\", \"red\"]\n", true,
     {{"red", "", "#ff6b35", "red"}, {}}},
    {"unknown keys skipped", "version = 2\nhistory = []\n[meta]\nfavorites = 1\n", true, {}},
    {"history as a single string loses the favorites too", "history = \"#FF6B35\"\nfavorites = [\"#000000\"]\n",
     false, {}},
    {"element of the wrong type", "history = [\"#FF6B35\", 0xFF6B35]\n", false, {}},
    {"nested array", "favorites = [[\"#FF6B35\"]]\n", false, {}},
    {"history as a table", "[history]\na = \"#FF6B35\"\n", false, {}},
    {"syntax error", "history = [\"#FF6B35\"\n", false, {}},
    {"invalid UTF-8", "history = [\"#FF6B35\"] # \x80\n", false, {}},
};

}  // namespace

TEST_CASE("reading the library") {
    for (const LibraryCase& c : LIBRARY_CASES) {
        CAPTURE(c.name);
        const std::optional<Library> read = parse_library(c.text);
        // A validity mismatch ends the whole test case, not just this case, so the comparison
        // never runs on an unexpected result.
        REQUIRE(read.has_value() == c.valid);
        if (read) CHECK(*read == c.expected);
    }
}
