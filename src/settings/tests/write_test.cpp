/*
 * Tests settings_to_toml and library_to_toml. It checks the exact default output and how lists,
 * optional window keys, strings and floats are written. It checks that a history_max above the
 * largest TOML integer makes writing fail, and that random Settings and Library values survive a
 * write followed by parse_settings or parse_library unchanged. line_of pulls one key's line out of
 * the written text for comparison.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "settings/store.hpp"

using namespace shadeloom;

namespace {

const std::string SETTINGS_HEADER = "# Shadeloom settings - edited by the app, safe to change by hand.\n\n";
const std::string LIBRARY_HEADER = "# Shadeloom colour history and favourites.\n\n";

// Expected default body. Window x, y, w and h are absent because they are unset, and a visible
// list with several entries is written one per line with a trailing comma.
const char* const DEFAULT_SETTINGS_BODY = R"toml(language = ""
theme = "system"
always_on_top = false
close_to_tray = false
start_with_windows = false
history_max = 50

[picker]
hotkey_mods = "ctrl+alt"
hotkey_key = "C"
spot_size = 1
zoom = 10
hide_window = true
auto_copy = true
copy_format = "hex"

[format]
hex_upper = true
hex_hash = true
visible = [
    "hex",
    "rgb",
    "hsl",
    "hsv",
    "cmyk",
    "oklch",
]
custom = "Color({r}, {g}, {b})"

[window]
color = "#FF6B35"
tab = 0
)toml";

// The line of one key in the written settings.
std::string line_of(const std::string& text, const std::string& key) {
    // The leading "\n" and trailing " = " match only a key at the start of a line, never a key
    // merely ending in the same letters: "w" finds "\nw = " but not "hotkey_key = ".
    const std::size_t start = text.find("\n" + key + " = ");
    if (start == std::string::npos) return {};
    const std::size_t end = text.find('\n', start + 1);
    // When no newline follows, end is npos and substr takes the rest of the text.
    return text.substr(start + 1, end - start - 1);
}

}  // namespace

TEST_CASE("default files byte for byte") {
    // Compares whole files, so header, key order, blank lines between tables and indentation are
    // all fixed.
    CHECK(settings_to_toml(default_settings()) == SETTINGS_HEADER + DEFAULT_SETTINGS_BODY);
    CHECK(library_to_toml(Library{}) == LIBRARY_HEADER + "history = []\nfavorites = []\n");
    // The two-entry history spans lines while the one-entry favorites stays inline.
    CHECK(library_to_toml(Library{{"#FF6B35", "#444444"}, {"#FF6B35"}}) ==
          LIBRARY_HEADER + "history = [\n    \"#FF6B35\",\n    \"#444444\",\n]\nfavorites = [\"#FF6B35\"]\n");
}

TEST_CASE("lists and window keys") {
    Settings s = default_settings();
    s.format.visible = {"lab"};
    s.window.x = 120;
    s.window.y = 80;
    s.window.w = 420.0f;
    // Optional window keys appear only when set: x, y and w here, while h stays out.
    const std::string one = *settings_to_toml(s);
    CHECK(line_of(one, "visible") == "visible = [\"lab\"]");
    CHECK(one.ends_with("[window]\nx = 120\ny = 80\nw = 420.0\ncolor = \"#FF6B35\"\ntab = 0\n"));

    s.format.visible = {};
    // In record order w is left unset, so only h appears. The empty colour and the tab of -1 are
    // written as they are, with no normalising on write.
    s.window = {-32000, std::numeric_limits<std::int32_t>::min(), {}, 300.5f, "", -1};
    const std::string none = *settings_to_toml(s);
    CHECK(line_of(none, "visible") == "visible = []");
    CHECK(none.ends_with("[window]\nx = -32000\ny = -2147483648\nh = 300.5\ncolor = \"\"\ntab = -1\n"));
}

TEST_CASE("history_max beyond a TOML integer cannot be written") {
    Settings s = default_settings();
    // 9223372036854775807 is 2^63 - 1, the largest signed 64-bit integer TOML allows. One more
    // cannot be represented, so settings_to_toml returns no value rather than writing a wrapped
    // number.
    s.history_max = 9223372036854775807u;
    CHECK(line_of(*settings_to_toml(s), "history_max") == "history_max = 9223372036854775807");
    s.history_max = 9223372036854775808u;
    CHECK_FALSE(settings_to_toml(s).has_value());
}

TEST_CASE("string forms") {
    struct Case {
        const char* name;
        std::string text;
        std::string written;  // empty: any escaped form that reads back
    };
    // A text with no double quote or backslash is written as a basic string, with a tab escaped. A
    // text with double quotes or backslashes, but no single quote and no control character besides
    // tab, is written as a literal string. For any other text only the read-back is checked.
    const Case cases[] = {
        {"empty", "", "\"\""},
        {"plain", "Color({r}, {g}, {b})", "\"Color({r}, {g}, {b})\""},
        {"single quote", "it's", "\"it's\""},
        {"non-ASCII unchanged", "\xEC\x83\x89 \xE8\x89\xB2 \xF0\x9F\x8E\xA8 \xC2\x85", "\"\xEC\x83\x89 \xE8\x89\xB2 \xF0\x9F\x8E\xA8 \xC2\x85\""},
        {"tab escaped", "a\tb", "\"a\\tb\""},
        {"double quote", "Color(\"{hex}\")", "'Color(\"{hex}\")'"},
        {"backslash", "C:\\colors\\{hex}", "'C:\\colors\\{hex}'"},
        {"double quote and tab", "\"\t\"", "'\"\t\"'"},
        {"both quotes", "it's \"x\"", ""},
        {"line feed", "a\nb", ""},
        {"carriage return", "a\rb", ""},
        {"DEL", "a\x7F" "b", ""},
        {"control character", std::string("a\0b\x01\x1F", 5), ""},
        {"backslash and line feed", "\\\n", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Settings s = default_settings();
        s.format.custom = c.text;
        const std::optional<std::string> text = settings_to_toml(s);
        REQUIRE(text.has_value());
        const std::string line = line_of(*text, "custom");
        // The exact form is checked only when the case gives one; every case must read back to the
        // same text.
        if (!c.written.empty()) CHECK(line == "custom = " + c.written);
        const std::optional<Settings> back = parse_settings(*text);
        REQUIRE(back.has_value());
        CHECK(back->format.custom == c.text);
    }
}

// Each invalid byte comes back as one three-byte sequence: "k\xFFo\xC3" has two bad bytes and
// gains two sequences, and each of the three bytes of the surrogate encoding becomes its own.
TEST_CASE("text that is not UTF-8 is written so that the file still reads") {
    Settings s = default_settings();
    s.language = "k\xFFo\xC3";
    s.format.visible = {"\xED\xA0\x80", "hex"};
    const std::optional<Settings> back = parse_settings(*settings_to_toml(s));
    REQUIRE(back.has_value());
    CHECK(back->language == "k\xEF\xBF\xBDo\xEF\xBF\xBD");
    CHECK(back->format.visible == std::vector<std::string>{"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "hex"});
}

// Each float is written as the shortest decimal that gives back the same value as a double, in
// plain notation with ".0" on whole numbers. So 0.1f appears as 0.10000000149011612. Both NaN
// signs are written as plain "nan".
TEST_CASE("float forms") {
    struct Case {
        float value;
        const char* written;
    };
    const float denormal = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {420.0f, "420.0"},
        {420.25f, "420.25"},
        {420.67f, "420.6700134277344"},
        {0.1f, "0.10000000149011612"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {-7.5f, "-7.5"},
        {16777216.0f, "16777216.0"},
        {1e10f, "10000000000.0"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.0"},
        {denormal, "0.000000000000000000000000000000000000000000001401298464324817"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.written);
        Settings s = default_settings();
        s.window.w = c.value;
        const std::string text = *settings_to_toml(s);
        CHECK(line_of(text, "w") == std::string("w = ") + c.written);
        const std::optional<Settings> back = parse_settings(text);
        REQUIRE(back.has_value());
        REQUIRE(back->window.w.has_value());
        const float read = *back->window.w;
        if (std::isnan(c.value)) {
            CHECK(std::isnan(read));
        } else {
            // memcmp compares bits, so -0.0 must come back as -0.0, which == would accept as 0.0.
            CHECK(std::memcmp(&read, &c.value, sizeof read) == 0);
        }
    }
}

namespace {

// Deterministic on every platform: the engine is specified, the distributions are not.
class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    // Reduces raw engine output with %, so the values depend only on mt19937's fixed sequence.
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(engine_() % n); }
    bool coin() { return below(2) == 1; }
    std::uint32_t bits() { return static_cast<std::uint32_t>(engine_()); }

    // Joins 0 to 7 pieces mixing quotes, backslashes, control characters, multi-byte UTF-8 and
    // triple quotes, so random strings reach the quoting and escaping paths the string-forms test
    // covers one at a time.
    std::string text() {
        static const char* const pieces[] = {"a", "Z", "0", " ", "{hex}", "\"", "'", "\\", "\t", "\n", "\r",
                                             "\x01", "\x7F", "#", "=", "[", "]", "\xC3\xA9", "\xE8\x89\xB2",
                                             "\xF0\x9F\x8E\xA8", "'''", "\"\"\""};
        std::string out;
        for (std::uint32_t n = below(8); n > 0; --n) out += pieces[below(std::size(pieces))];
        return out;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out(below(4));
        for (std::string& item : out) item = text();
        return out;
    }
    // Draws raw bit patterns until one is finite, so denormals and -0.0 can appear but NaN, which
    // would fail the == check, cannot.
    float finite_float() {
        for (;;) {
            const std::uint32_t raw = bits();
            float value;
            std::memcpy(&value, &raw, sizeof value);
            if (std::isfinite(value)) return value;
        }
    }

private:
    std::mt19937 engine_;
};

Settings random_settings(Random& r) {
    // Values are arbitrary, not limited to the allowed sets, because writing and reading must keep
    // whatever is stored.
    Settings s;
    s.language = r.text();
    s.theme = r.text();
    s.always_on_top = r.coin();
    s.close_to_tray = r.coin();
    s.start_with_windows = r.coin();
    s.picker = {r.text(), r.text(), r.bits(), r.bits(), r.coin(), r.coin(), r.text()};
    s.format = {r.coin(), r.coin(), r.texts(), r.text()};
    // The shift is 31, not 32, so the value stays below 2^63 and can be written. The top bit
    // reachable is bit 62, and the XOR only touches bits 0 to 31.
    s.history_max = (static_cast<std::uint64_t>(r.bits()) << 31) ^ r.bits();
    if (r.coin()) s.window.x = static_cast<std::int32_t>(r.bits());
    if (r.coin()) s.window.y = static_cast<std::int32_t>(r.bits());
    if (r.coin()) s.window.w = r.finite_float();
    // h sometimes gets a quarter step from 0 to 999.75, which is exact in binary, beside fully
    // random finite floats.
    if (r.coin()) s.window.h = r.coin() ? r.finite_float() : static_cast<float>(r.below(4000)) / 4.0f;
    s.window.color = r.text();
    s.window.tab = static_cast<std::int32_t>(r.bits());
    return s;
}

}  // namespace

TEST_CASE("round trips") {
    // A fixed seed makes a failing iteration, reported by CAPTURE, reproducible.
    Random r(20260115);
    for (int i = 0; i < 300; ++i) {
        CAPTURE(i);
        const Settings settings = random_settings(r);
        const std::optional<std::string> text = settings_to_toml(settings);
        REQUIRE(text.has_value());
        const std::optional<Settings> back = parse_settings(*text);
        REQUIRE(back.has_value());
        // Whole-record equality, so optionals must keep their presence and floats their exact
        // values.
        CHECK(*back == settings);

        const Library library{r.texts(), r.texts()};
        const std::optional<Library> library_back = parse_library(library_to_toml(library));
        REQUIRE(library_back.has_value());
        CHECK(*library_back == library);
    }
}
