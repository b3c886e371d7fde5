/*
 * Tests the colour actions that the main window triggers: typed and clicked colour entry,
 * favourites and history edits, copying and palette export, opening folders and links, and picks,
 * plus the same actions with no window at all. Most cases build a fresh fixture through Started,
 * drive a window callback or a free action function, and then check AppState, the window's
 * properties, the fixture's recorded clipboard writes and opened paths, and whether the debounced
 * save timer is running. Started clears the effects of start-up first, so each check sees only the
 * action under test.
 */
#include <doctest/doctest.h>

#include <chrono>
#include <string>
#include <vector>

#include "main/actions.hpp"
#include "main/palette.hpp"
#include "main/tests/core_fixture.hpp"
#include "main/view.hpp"

using namespace core_test;
using namespace std::chrono_literals;

namespace {

using Strings = std::vector<std::string>;

// A started fixture with the start-up's own save timer settled and the log cleared.
struct Started : CoreFixture {
    Started() {
        REQUIRE(start());
        // Advancing the fake clock by 5 s lets any timer armed during start-up run out, so
        // save_pending() afterwards reflects only the action's own save.
        advance(5s);
        // The toast is stopped and emptied so that toast() returns "" until an action shows a new
        // one.
        state().toast_timer.stop();
        window().toast_visible.set(false);
        window().toast_text.set(std::string());
        log.clear();
        saves = 0;
    }
    // A running save timer means a save is scheduled but not yet written; the tests check this
    // pending state, not a finished write.
    bool save_pending() { return state().save_timer.running(); }
    // A hidden toast counts as no toast, so leftover text in a hidden toast never matches.
    std::string toast() { return window().toast_visible() ? window().toast_text() : std::string(); }
};

}  // namespace

// Every valid row spells 00AAFF differently: with a hash, with a 0x prefix, as rgb(), and lower
// case with padding around it. The invalid rows are a word, an empty string and a non-ASCII word.
// Each row gets a fresh fixture.
TEST_CASE("typed entry") {
    struct Row {
        std::string text;
        bool valid;
    };
    const Row rows[] = {
        {"#00aaff", true},    {"0x00AAFF", true},  {"rgb(0,170,255)", true},
        {"\xE3\x80\x80 00aaff ", true}, {"nonsense", false},
        {"", false},          {"gr\xC3\xBCn", false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.text);
        Started f;
        const Rgb before = f.state().current_color;
        const std::string stored = f.state().settings.window.color;
        // Editing is switched on and then off around the input, as when the field loses focus. The
        // valid rows then show hex_input rewritten to the canonical hex_text.
        f.window().hex_editing.set(true);
        f.window().hex_input.set(row.text);
        f.window().hex_editing.set(false);
        f.window().color_entered(row.text);
        if (row.valid) {
            CHECK(f.state().current_color == Rgb{0x00, 0xAA, 0xFF});
            // However the colour was typed, it is stored in upper case with a hash.
            CHECK(f.state().settings.window.color == "#00AAFF");
            CHECK(f.window().hex_text() == "#00AAFF");
            CHECK(f.window().hex_input() == f.window().hex_text());
            CHECK_FALSE(f.window().hex_editing());
            CHECK(f.save_pending());
            CHECK(f.toast().empty());
        } else {
            CHECK(f.state().current_color == before);
            CHECK(f.state().settings.window.color == stored);
            CHECK_FALSE(f.save_pending());
            CHECK(f.toast() == "Unrecognized color");
        }
    }
    // Colour names are accepted as well: deepskyblue gives 00BFFF.
    SUBCASE("a colour name") {
        Started f;
        f.window().color_entered("deepskyblue");
        CHECK(f.state().current_color == Rgb{0x00, 0xBF, 0xFF});
    }
}

// There are 3 colours times 2 case options times 2 hash options, so 12 fixtures. The history holds
// the canonical spelling, but its row label follows the current hex options.
TEST_CASE("clicked labels and set-hsl") {
    // Every label the window shows parses back to its colour, under every hex option.
    for (const Rgb c : {Rgb{0x11, 0x22, 0x33}, Rgb{0xFF, 0x6B, 0x35}, Rgb{0, 0, 0}}) {
        for (const bool upper : {false, true}) {
            for (const bool hash : {false, true}) {
                CAPTURE(upper);
                CAPTURE(hash);
                Started f;
                f.state().settings.format.hex_upper = upper;
                f.state().settings.format.hex_hash = hash;
                f.state().history = {hex_string(c, true, true)};
                set_color(f.state(), c, false);
                refresh_library_lists(f.state(), f.window());
                std::vector<ui::ColorItem> items = f.window().shade_items()->rows();
                const auto history = f.window().history_items()->rows();
                REQUIRE(history.size() == 1);
                items.push_back(history[0]);
                for (const ui::ColorItem& item : items) {
                    CAPTURE(item.label);
                    const auto expected = parse_color(item.label);
                    REQUIRE(expected);
                    // The colour is reset to grey before each click, so a label that failed to
                    // parse would show up as a mismatch.
                    set_color(f.state(), {0x99, 0x99, 0x99}, false);
                    f.window().set_color(item.label);
                    CHECK(f.state().current_color == *expected);
                }
                // The history row is reformatted for display; the stored entry stays canonical.
                CHECK(f.window().history_items()->rows()[0].label == hex_string(c, upper, hash));
                CHECK(parse_color(hex_string(c, upper, hash)) == c);
            }
        }
    }
    // Unlike color_entered, set_color ignores an unparsable label without a toast and without a
    // save.
    Started f;
    const Rgb before = f.state().current_color;
    f.window().set_color("not a colour");
    CHECK(f.state().current_color == before);
    CHECK(f.toast().empty());
    CHECK_FALSE(f.save_pending());

    // set_hsl changes the colour and schedules a save, but it leaves the text being typed in the
    // hex field ("12") untouched.
    f.window().hex_input.set("12");
    f.window().set_hsl(200.0f, 100.0f, 50.0f);
    CHECK(f.state().current_color == hsl_to_rgb(200.0, 100.0, 50.0));
    CHECK(f.window().hex_input() == "12");
    CHECK(f.save_pending());
}

TEST_CASE("favourites") {
    Started f;
    f.state().favorites = {"#112233", "#FF6B35", "#445566", "#FF6B35"};
    f.state().current_color = {0x00, 0xAA, 0xFF};
    // 00AAFF is not stored yet, so toggling adds it at the front and the existing duplicates stay.
    f.window().toggle_favorite();
    CHECK(f.state().favorites == Strings{"#00AAFF", "#112233", "#FF6B35", "#445566", "#FF6B35"});
    CHECK(f.toast() == "Added to favorites");
    CHECK(f.window().is_favorite());
    CHECK(f.window().favorite_items()->rows().front().label == "#00AAFF");
    CHECK(f.save_pending());
    f.window().toggle_favorite();
    CHECK(f.state().favorites == Strings{"#112233", "#FF6B35", "#445566", "#FF6B35"});
    CHECK(f.toast() == "Removed from favorites");
    CHECK_FALSE(f.window().is_favorite());
    // A colour stored twice loses only its first entry.
    f.state().current_color = {0xFF, 0x6B, 0x35};
    f.window().toggle_favorite();
    CHECK(f.state().favorites == Strings{"#112233", "#445566", "#FF6B35"});
}

// The label is parsed to a colour, and every entry in either list whose own parse gives that
// colour is removed. For example, "red" parses to FF0000, so the label "#FF0000" removes it from
// both lists. A parsable label schedules a save even when nothing matches. An unparsable label
// does nothing. Only an actual favourite removal shows the toast.
TEST_CASE("removals remove every spelling of the colour") {
    struct Row {
        const char* what;
        Strings history, favorites;
        std::string label;
        Strings history_after, favorites_after;
        bool toast;  // the favourites' toast
        bool save;
    };
    const Row rows[] = {
        {"canonical", {"#FF6B35", "#112233"}, {"#112233", "#FF6B35"}, "#FF6B35", {"#112233"}, {"#112233"}, true, true},
        {"lower case without hash", {"#FF6B35", "#112233"}, {"#FF6B35"}, "ff6b35", {"#112233"}, {}, true, true},
        {"hand-written entries", {"#ff6b35", "rgb(255, 107, 53)", "#112233"}, {"#ff6b35", "rgb(255, 107, 53)"},
         "#FF6B35", {"#112233"}, {}, true, true},
        {"a name", {"red", "#112233"}, {"red"}, "#FF0000", {"#112233"}, {}, true, true},
        {"three equal entries", {"#445566", "#445566", "#445566"}, {}, "#445566", {}, {}, false, true},
        {"nothing stored", {"#112233"}, {"#112233"}, "#FF6B35", {"#112233"}, {"#112233"}, false, true},
        {"a label that does not parse", {"#112233"}, {"#112233"}, "zzz", {"#112233"}, {"#112233"}, false, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        Started f;
        f.state().history = row.history;
        f.state().favorites = row.favorites;
        // Both removals get the same label, so one row checks history and favourites together.
        f.window().remove_history(row.label);
        f.window().remove_favorite(row.label);
        CHECK(f.state().history == row.history_after);
        CHECK(f.state().favorites == row.favorites_after);
        CHECK(f.toast() == (row.toast ? "Removed from favorites" : ""));
        CHECK(f.save_pending() == row.save);
    }
}

// Clearing an empty history still shows the toast and schedules a save, and the favourites are
// never touched.
TEST_CASE("clearing the history") {
    for (const bool empty : {false, true}) {
        Started f;
        f.state().history = empty ? Strings{} : Strings{"#112233", "#445566"};
        f.state().favorites = {"#112233"};
        f.window().clear_history();
        CHECK(f.state().history.empty());
        CHECK(f.state().favorites == Strings{"#112233"});
        CHECK(f.toast() == "History cleared");
        CHECK(f.save_pending());
    }
}

// The limit counts scalars, not bytes. 34 scalars pass unchanged, while 35 are cut to 32 plus the
// three-byte suffix.
TEST_CASE("shortening the copied value") {
    const std::string a34(34, 'a');
    const std::string a35(35, 'a');
    std::string mixed;  // 40 scalars of two and three bytes
    for (int i = 0; i < 20; ++i) mixed += "\xC3\xBC\xE2\x82\xAC";  // ü €
    // The first 32 scalars of mixed, which is the expected prefix after the 40-scalar string is
    // cut.
    std::string mixed32;
    for (int i = 0; i < 16; ++i) mixed32 += "\xC3\xBC\xE2\x82\xAC";
    const struct {
        std::string in, out;
    } rows[] = {
        {"", ""},
        {a34, a34},
        {a35, std::string(32, 'a') + "\xE2\x80\xA6"},
        {mixed, mixed32 + "\xE2\x80\xA6"},
    };
    for (const auto& row : rows) CHECK(shorten_copied_value(row.in) == row.out);
}

TEST_CASE("copying") {
    SUBCASE("the host owns the clipboard; the mark moves and clears") {
        Started f;
        f.state().current_color = {0xFF, 0x6B, 0x35};
        // The clipboard write carries the fixture host's handle as its owner.
        f.window().copy_format("hex");
        REQUIRE(f.clipboard.size() == 1);
        CHECK(f.clipboard[0].owner == NativeHandle{0x77});
        CHECK(f.clipboard[0].text == "#FF6B35");
        CHECK(f.toast() == "Copied #FF6B35");
        CHECK(f.window().copied_format() == "hex");
        // The second copy, 1 s later, replaces the mark and restarts its timer. The mark clears
        // 1300 ms after that copy, not after the first.
        f.advance(1s);
        f.window().copy_format("rgb");
        CHECK(f.clipboard.back().text == format_color({0xFF, 0x6B, 0x35}, "rgb", f.state().settings.format));
        CHECK(f.window().copied_format() == "rgb");
        f.advance(1299ms);
        CHECK(f.window().copied_format() == "rgb");
        f.advance(1ms);
        CHECK(f.window().copied_format().empty());
        // Copying never schedules a save.
        CHECK_FALSE(f.save_pending());
    }
    SUBCASE("without a host no owner") {
        Started f;
        // Without a host the write still happens, just with no owner.
        f.state().host.reset();
        f.window().copy_format("hex");
        REQUIRE(f.clipboard.size() == 1);
        CHECK_FALSE(f.clipboard[0].owner);
    }
    SUBCASE("a template value stays literal") {
        Started f;
        // The copied value is itself "{value}", and the toast shows it verbatim instead of
        // expanding it again.
        copy_with_toast(f.state(), "custom", "{value}");
        CHECK(f.toast() == "Copied {value}");
    }
    SUBCASE("a failing clipboard shows and marks nothing") {
        Started f;
        // When the clipboard write fails, there is no success toast and no mark.
        f.clipboard_works = false;
        f.window().copy_format("hex");
        CHECK(f.toast().empty());
        CHECK(f.window().copied_format().empty());
    }
    SUBCASE("an unknown id copies nothing") {
        Started f;
        // Format ids are matched exactly and case-sensitively, so "HEX" copies nothing.
        for (const char* id : {"", "HEX", "nonsense"}) f.window().copy_format(id);
        CHECK(f.clipboard.empty());
        CHECK(f.toast().empty());
        CHECK(f.window().copied_format().empty());
    }
}

// build_palette normalises each favourite to upper-case hex with a hash and skips entries that do
// not parse. Numbering counts only the kept colours, and "abc" becomes AABBCC. GIMP lines
// right-align each channel to three columns, then add a tab and the hex without a hash. Any id
// other than exact lower-case css, json or tailwind yields the GIMP format.
TEST_CASE("palette text") {
    const Strings two = {"#FF6B35", "#00AAFF"};
    struct Row {
        Strings favorites;
        std::string id;
        std::string text;
        std::string name;
    };
    const std::string gimp_head = "GIMP Palette\nName: Shadeloom\nColumns: 8\n#\n";
    const Row rows[] = {
        {two, "css", ":root {\n  --color-1: #FF6B35;\n  --color-2: #00AAFF;\n}\n", "CSS"},
        {two, "json", "[\n  \"#FF6B35\",\n  \"#00AAFF\"\n]\n", "JSON"},
        {two, "tailwind", "colors: {\n  'color-1': '#FF6B35',\n  'color-2': '#00AAFF',\n}\n", "Tailwind"},
        {two, "gpl", gimp_head + "255 107  53\tFF6B35\n  0 170 255\t00AAFF\n", "GIMP"},
        {{"#FF6B35", "#112233"}, "gpl", gimp_head + "255 107  53\tFF6B35\n 17  34  51\t112233\n", "GIMP"},
        {{"#FF6B35"}, "json", "[\n  \"#FF6B35\"\n]\n", "JSON"},
        {{"#ff6b35", "abc", "not a colour", "#000000"}, "css",
         ":root {\n  --color-1: #FF6B35;\n  --color-2: #AABBCC;\n  --color-3: #000000;\n}\n", "CSS"},
        {{"#000000"}, "gpl", gimp_head + "  0   0   0\t000000\n", "GIMP"},
        {{"#000000"}, "gimp", gimp_head + "  0   0   0\t000000\n", "GIMP"},
        {{"#000000"}, "", gimp_head + "  0   0   0\t000000\n", "GIMP"},
        {{"#000000"}, "CSS", gimp_head + "  0   0   0\t000000\n", "GIMP"},
        {{"#000000"}, "Json", gimp_head + "  0   0   0\t000000\n", "GIMP"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.id);
        const auto palette = build_palette(row.favorites, row.id);
        REQUIRE(palette);
        CHECK(palette->text == row.text);
        CHECK(palette->name == row.name);
    }
    // No palette is built when the list is empty or when no entry parses.
    CHECK_FALSE(build_palette({}, "css"));
    CHECK_FALSE(build_palette({"nothing", "rgb("}, "css"));
}

// With no favourites the export only shows a toast and leaves the clipboard alone. The palette
// text ignores the hex options.
TEST_CASE("export handler") {
    Started f;
    f.state().settings.format.hex_hash = false;
    f.state().settings.format.hex_upper = false;
    f.window().export_palette("css");
    CHECK(f.clipboard.empty());
    CHECK(f.toast() == "No favorites to export yet");

    f.state().favorites = {"#FF6B35"};
    f.window().export_palette("css");
    REQUIRE(f.clipboard.size() == 1);
    CHECK(f.clipboard[0].owner == NativeHandle{0x77});
    CHECK(f.clipboard[0].text == ":root {\n  --color-1: #FF6B35;\n}\n");  // hex settings ignored
    CHECK(f.toast() == "Palette copied as CSS");

    // The earlier toast is hidden so the failing export can show whether a new toast appears.
    f.window().toast_visible.set(false);
    f.clipboard_works = false;
    // A failed export shows nothing, marks nothing and schedules no save.
    f.window().export_palette("json");
    CHECK(f.toast().empty());
    CHECK(f.window().copied_format().empty());
    CHECK_FALSE(f.save_pending());
}

TEST_CASE("opening folders and links") {
    SUBCASE("folders") {
        struct Row {
            std::string which;
            bool languages;
        };
        // Only the exact id "languages" opens the Languages folder beside the executable; any
        // other id, including different case, opens the data folder. A missing folder is created
        // before it is opened.
        for (const Row& row : {Row{"languages", true}, Row{"data", false}, Row{"", false}, Row{"Languages", false}}) {
            CAPTURE(row.which);
            Started f;
            const fs::path expected = row.languages ? f.state().exe_dir / "Languages" : f.state().data_dir;
            f.window().open_folder(row.which);
            CHECK(fs::is_directory(expected));
            REQUIRE(f.opened_paths.size() == 1);
            CHECK(f.opened_paths[0] == expected);
        }
    }
    SUBCASE("a file in the folder's place, and a non-ASCII folder with missing parents") {
        Started f;
        // When a file sits where the Languages folder should be, nothing is opened.
        write_text(f.state().exe_dir / "Languages", "not a folder");
        f.window().open_folder("languages");
        CHECK(f.opened_paths.empty());

        // A data folder with a non-ASCII name and missing parents is created as a whole chain.
        f.state().data_dir = f.exe.path / fs::path(u8"d\u00E4ten") / "inner";
        f.window().open_folder("data");
        CHECK(fs::is_directory(f.state().data_dir));
        REQUIRE(f.opened_paths.size() == 1);
        CHECK(f.opened_paths[0] == f.state().data_dir);
    }
    SUBCASE("links") {
        Started f;
        for (const char* link : {"https://example.com/a", "http://example.com", "HTTPS://example.com", "",
                                 "example.com"})
            f.window().open_link(link);
        CHECK(f.opened_links == Strings{"https://example.com/a"});
    }
}

// push_history puts the entry at the front, drops every equal entry already in the list, and then
// cuts the list to max. For example, with five entries and max 2 the result is FFFFFF then #1, and
// max 0 leaves the list empty.
TEST_CASE("push_history") {
    using H = std::vector<std::string>;
    struct Case {
        const char* what;
        H before;
        std::uint64_t max;
        H after;
    };
    const Case cases[] = {
        {"new entry", {"#111111", "#222222"}, 50, {"#FFFFFF", "#111111", "#222222"}},
        {"several duplicates", {"#111111", "#FFFFFF", "#222222", "#FFFFFF"}, 50, {"#FFFFFF", "#111111", "#222222"}},
        {"at history_max", {"#111111", "#222222", "#333333"}, 3, {"#FFFFFF", "#111111", "#222222"}},
        {"longer than history_max", {"#1", "#2", "#3", "#4", "#5"}, 2, {"#FFFFFF", "#1"}},
        {"zero max", {"#1"}, 0, {}},
    };
    for (const Case& c : cases) {
        H h = c.before;
        push_history(h, "#FFFFFF", c.max);
        CHECK_MESSAGE(h == c.after, c.what);
    }
}

TEST_CASE("picks") {
    Started f;
    // With the picker's services filled in, pick reaches start_pick once.
    f.window().pick();
    CHECK(f.count("start_pick") == 1);

    // The second fixture is configured before start(), so the picker's services are never supplied
    // and pick quietly does nothing.
    CoreFixture g;
    g.fill_picker = false;
    REQUIRE(g.start());
    g.window().pick();
    CHECK(g.count("start_pick") == 0);
}

// ui.reset() drops the window first. Only toggle_favorite and clear change the lists here. Every
// action except copy still schedules a save, only copy reaches the clipboard, and none shows a
// toast or a mark.
TEST_CASE("without a window") {
    struct Row {
        const char* what;
        void (*act)(AppState&);
        Strings history, favorites;
    };
    const Strings h = {"#112233", "#445566"};
    const Strings fav = {"#112233"};
    const Row rows[] = {
        {"set_color", [](AppState& s) { set_color(s, {1, 2, 3}, false); }, h, fav},
        {"toggle_favorite", [](AppState& s) { toggle_favorite(s); }, h, {"#FF6B35", "#112233"}},
        {"removals", [](AppState& s) {
             remove_history_entry(s, "#112233");
             remove_favorite(s, "#112233");
         }, h, fav},
        {"clear", [](AppState& s) { clear_history(s); }, {}, fav},
        {"copy", [](AppState& s) { copy_as_format(s, "hex"); }, h, fav},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        Started f;
        f.state().history = h;
        f.state().favorites = fav;
        f.state().current_color = {0xFF, 0x6B, 0x35};
        const std::string stored = f.state().settings.window.color;
        // Dropping the window after the lists are seeded makes each action run against state
        // alone.
        f.state().ui.reset();
        row.act(f.state());
        CHECK(f.state().history == row.history);
        CHECK(f.state().favorites == row.favorites);
        CHECK(f.state().current_color == Rgb{0xFF, 0x6B, 0x35});
        CHECK(f.state().settings.window.color == stored);
        CHECK(f.save_pending() == (std::string(row.what) != "copy"));
        CHECK(f.clipboard.size() == (std::string(row.what) == "copy" ? 1u : 0u));
        CHECK_FALSE(f.window().toast_visible());
        CHECK(f.window().copied_format().empty());
    }
}
