#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text_input.hpp"

using namespace toolkit;

namespace {
struct Fixture {
    HeadlessPlatform platform;
    Window window;
    HeadlessWindowBackend& native = HeadlessPlatform::backend_of(window);
    TextInput& input = window.add<TextInput>();
    int edits = 0, accepts = 0;
    Modifiers ctrl{false, true, false, false};
    Modifiers shift{true, false, false, false};

    Fixture() {
        window.default_font_size = 10;  // fixed metrics: 5 px per character
        window.set_size({300, 100});
        input.width = 200;
        input.height = 24;
        input.edited = [this] { ++edits; };
        input.accepted = [this] { ++accepts; };
        window.show();
        input.focus();
    }
};
}  // namespace

TEST_CASE_FIXTURE(Fixture, "typing and editing keys run edited; writes of text do not") {
    native.type("#ff6b3");
    CHECK(input.text() == "#ff6b3");
    CHECK(edits == 6);
    native.key_press(Key::backspace);
    native.type("5");
    CHECK(input.text() == "#ff6b5");
    native.key_press(Key::home);
    native.key_press(Key::delete_key);
    CHECK(input.text() == "ff6b5");
    CHECK(edits == 9);
    input.text = "#123456";  // programmatic
    CHECK(edits == 9);
    native.key_press(Key::enter);
    CHECK(accepts == 1);
    // Control characters never enter a single-line field.
    native.type("\t");
    CHECK(input.text() == "#123456");
}

TEST_CASE_FIXTURE(Fixture, "selection, select_all and the clipboard shortcuts") {
    input.text = "hello world";
    input.cursor_position = 11;
    input.anchor_position = 11;
    native.key_press(Key::left, {true, true, false, false});  // shift+ctrl+left: a word
    CHECK(input.selected_text() == "world");
    native.key_press(Key::c, ctrl);
    CHECK(platform.clipboard == "world");
    native.key_press(Key::x, ctrl);
    CHECK(input.text() == "hello ");
    native.key_press(Key::v, ctrl);
    native.key_press(Key::v, ctrl);
    CHECK(input.text() == "hello worldworld");
    input.select_all();
    CHECK(input.selected_text() == "hello worldworld");
    platform.clipboard = "two\nlines";
    native.key_press(Key::v, ctrl);
    CHECK(input.text() == "two lines");
    CHECK(edits == 4);  // cut and three pastes
    // A read-only field copies but does not change.
    input.read_only = true;
    native.key_press(Key::a, ctrl);
    native.key_press(Key::x, ctrl);
    native.type("z");
    CHECK(input.text() == "two lines");
}

TEST_CASE_FIXTURE(Fixture, "a press places the caret and a drag selects") {
    input.text = "abcdef";
    native.pointer_press(11, 10);  // between b and c at 5 px each
    CHECK(input.cursor_position() == 2);
    native.pointer_move(26, 10);
    native.pointer_release(26, 10);
    CHECK(input.selected_text() == "cde");
    CHECK(native.cursor() == CursorShape::ibeam);
    // The input method window follows the caret.
    REQUIRE(native.text_input_area());
    CHECK(native.text_input_area()->x == doctest::Approx(25));
    // A double click selects a word.
    input.text = "one two";
    platform.advance(1s);
    native.pointer_press(22, 10);
    native.pointer_release(22, 10);
    native.pointer_press(22, 10);
    native.pointer_release(22, 10);
    CHECK(input.selected_text() == "two");
}

TEST_CASE_FIXTURE(Fixture, "accessibility: role, value and the set-value and set-selection actions") {
    input.text = "가나";  // two three-byte characters
    CHECK(input.accessible_role() == AccessibleRole::text_input);
    CHECK(input.accessible_value() == "가나");
    CHECK(input.supports(AccessibleAction::set_value));
    CHECK_FALSE(input.supports(AccessibleAction::expand));
    CHECK(input.accessible_action(AccessibleAction::set_selection, {}, 1, 99));
    CHECK(input.anchor_position() == 3);  // moved forward to the next boundary
    CHECK(input.cursor_position() == 6);  // at most the end
    CHECK(input.accessible_action(AccessibleAction::set_value, "#00FF00"));
    CHECK(input.text() == "#00FF00");
    CHECK(edits == 1);  // as if the user had typed it
    input.text = "x";
    CHECK(input.accessible_value() == "x");
}

TEST_CASE_FIXTURE(Fixture, "a write of text moves the caret and the anchor into the new text") {
    struct Case {
        const char* before;
        int anchor, cursor;
        const char* after;
        int want_anchor, want_cursor;
    };
    const Case cases[] = {
        {"{r}, {g}, {b}", 3, 13, "{r}", 3, 3},      // selection past the new end
        {"{hex}", 5, 5, "", 0, 0},                  // cleared
        {"abcdef", 1, 4, "é日x", 2, 5},             // inside a character: to the next boundary
        {"ab", 1, 2, "abcdef", 1, 2},               // still inside: unchanged
    };
    for (const Case& c : cases) {
        CAPTURE(c.after);
        input.text = c.before;
        run_change_watchers();
        input.anchor_position = c.anchor;
        input.cursor_position = c.cursor;
        input.text = c.after;
        run_change_watchers();
        CHECK(input.anchor_position() == c.want_anchor);
        CHECK(input.cursor_position() == c.want_cursor);
    }
    CHECK(edits == 0);
    // Typing goes on at the clamped caret.
    input.text = "{r}, {g}";
    input.cursor_position = 8;
    input.anchor_position = 8;
    input.text = "{r}";
    native.type("x");
    CHECK(input.text() == "{r}x");
}

TEST_CASE_FIXTURE(Fixture, "a typed character goes in whatever modifiers are held") {
    // Windows reports AltGr as Ctrl and Alt held together.
    struct Case {
        const char* typed;
        Modifiers held;
    };
    const Case cases[] = {
        {"{", {}},
        {"}", {true, false, false, false}},       // Shift
        {"@", {false, true, true, false}},        // AltGr on a German layout
        {"\xC5\x81", {true, true, true, false}},  // Ł: AltGr+Shift+L on a Polish layout
    };
    std::string want;
    for (const Case& c : cases) {
        const std::string typed = c.typed;
        CAPTURE(typed);
        native.type(typed, c.held);
        want += typed;
        CHECK(input.text() == want);
    }
    CHECK(edits == 4);
}

TEST_CASE_FIXTURE(Fixture, "AltGr with A, C, X or V types its letter and runs no Ctrl shortcut") {
    // As a Polish layout delivers them: the key's press with Ctrl and Alt held, then its
    // character (AltGr+V has none).
    struct Case {
        Key key;
        const char* typed;
    };
    const Case cases[] = {
        {Key::a, "\xC4\x85"},  // ą
        {Key::c, "\xC4\x87"},  // ć
        {Key::x, "\xC5\xBA"},  // ź
        {Key::v, ""},
    };
    const Modifiers altgr{false, true, true, false};
    for (const Case& c : cases) {
        const std::string typed = c.typed;
        const char letter = char(c.key);
        CAPTURE(letter);
        input.text = "ab";
        input.anchor_position = 1;
        input.cursor_position = 2;
        platform.clipboard = "clip";
        native.key_press(c.key, altgr);
        native.type(typed, altgr);
        native.key_release(c.key, altgr);
        // The character replaced the selected "b"; nothing was selected, copied, cut or pasted.
        CHECK(input.text() == "a" + (typed.empty() ? "b" : typed));
        CHECK(platform.clipboard == "clip");
    }
}

TEST_CASE_FIXTURE(Fixture, "undo steps back through runs of typing and single edits; redo replays them") {
    const Modifiers alt{false, false, true, false}, ctrl_shift{true, true, false, false};
    struct Case {
        const char* name;
        std::function<void(Fixture&)> edit;
        std::vector<std::string> undone;  // the text after each Ctrl+Z, until nothing is left to undo
    } cases[] = {
        {"a run of typing is one step", [](Fixture& f) { f.native.type("abc"); }, {""}},
        {"a pause ends a run",
         [](Fixture& f) {
             f.native.type("ab");
             f.platform.advance(2s);
             f.native.type("cd");
         },
         {"ab", ""}},
        {"a caret move ends a run",
         [](Fixture& f) {
             f.native.type("ab");
             f.native.key_press(Key::left);
             f.native.key_press(Key::right);
             f.native.type("c");
         },
         {"ab", ""}},
        {"a new word ends a run", [](Fixture& f) { f.native.type("hello big world"); }, {"hello big ", "hello ", ""}},
        {"typing over a selection",
         [](Fixture& f) {
             f.native.type("Color({r})");
             f.native.key_press(Key::a, f.ctrl);
             f.native.type("qz");
         },
         {"Color({r})", ""}},
        {"a paste is one step",
         [](Fixture& f) {
             f.platform.clipboard = "XY";
             f.native.type("a");
             f.native.key_press(Key::v, f.ctrl);
             f.native.type("b");
         },
         {"aXY", "a", ""}},
        {"a cut is one step",
         [](Fixture& f) {
             f.native.type("abc");
             f.native.key_press(Key::left, f.shift);
             f.native.key_press(Key::left, f.shift);
             f.native.key_press(Key::x, f.ctrl);
         },
         {"abc", ""}},
        {"deleting a selection is one step",
         [](Fixture& f) {
             f.native.type("abc");
             f.native.key_press(Key::a, f.ctrl);
             f.native.key_press(Key::backspace);
         },
         {"abc", ""}},
        {"Backspaces run together, so do Deletes",
         [](Fixture& f) {
             f.native.type("abcdef");
             f.platform.advance(2s);
             f.native.key_press(Key::backspace);
             f.native.key_press(Key::backspace);
             f.native.key_press(Key::home);
             f.native.key_press(Key::delete_key);
             f.native.key_press(Key::delete_key);
         },
         {"abcd", "abcdef", ""}},
        {"the set-value action is one step",
         [](Fixture& f) {
             f.native.type("ab");
             f.input.accessible_action(AccessibleAction::set_value, "xyz");
         },
         {"ab", ""}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        input.text = "";
        c.edit(*this);
        const std::string done = input.text();
        for (const std::string& expected : c.undone) {
            CHECK(input.can_undo());
            native.key_press(Key::z, ctrl);
            CHECK(input.text() == expected);
        }
        CHECK_FALSE(input.can_undo());
        // Redo by both of its keys brings every step back.
        for (std::size_t i = 0; i < c.undone.size(); ++i) native.key_press(i % 2 ? Key::y : Key::z, i % 2 ? ctrl : ctrl_shift);
        CHECK(input.text() == done);
        CHECK_FALSE(input.can_redo());
        // Alt+Backspace undoes too.
        native.key_press(Key::backspace, alt);
        CHECK(input.text() == (c.undone.empty() ? done : c.undone.front()));
    }
}

TEST_CASE_FIXTURE(Fixture, "undo runs edited, restores the selection, and a write of text starts a new history") {
    input.text = "Color({r})";
    CHECK_FALSE(input.can_undo());
    native.key_press(Key::a, ctrl);
    native.type("q");
    CHECK(edits == 1);
    native.key_press(Key::z, ctrl);
    CHECK(input.text() == "Color({r})");
    CHECK(input.selected_text() == "Color({r})");
    CHECK(edits == 2);  // the restored text is a user change
    native.key_press(Key::z, ctrl);  // nothing left: no change, no notification
    CHECK(edits == 2);
    native.key_press(Key::y, ctrl);
    CHECK(input.text() == "q");
    CHECK(edits == 3);
    // A new change drops what could be redone.
    native.key_press(Key::z, ctrl);
    native.type("!");
    CHECK_FALSE(input.can_redo());

    input.text = "reset";  // the program's write
    CHECK_FALSE(input.can_undo());
    native.key_press(Key::z, ctrl);
    CHECK(input.text() == "reset");
    native.key_press(Key::end);
    native.type("s");
    native.key_press(Key::z, ctrl);
    CHECK(input.text() == "reset");
    CHECK_FALSE(input.can_undo());
    // set_text starts a new history even with the text it already holds.
    native.type("s");
    native.key_press(Key::z, ctrl);
    REQUIRE(input.can_redo());
    input.set_text("reset");
    CHECK_FALSE(input.can_redo());
    native.key_press(Key::y, ctrl);
    CHECK(input.text() == "reset");

    // A read-only field keeps its text.
    native.type("t");
    input.read_only = true;
    native.key_press(Key::z, ctrl);
    CHECK(input.text() == "resett");
}

TEST_CASE_FIXTURE(Fixture, "the caret, the selection and deletion step over grapheme clusters") {
    struct Case {
        const char* name;
        std::string cluster;
        std::string backspace_leaves;  // what Backspace right after the cluster leaves of it
    } cases[] = {
        {"combining mark", "e\u0301", "e"},
        {"two combining marks", "a\u0308\u0323", "a\u0308"},
        {"emoji with a skin tone", "\U0001F44D\U0001F3FD", ""},
        {"ZWJ sequence", "\U0001F469\u200D\U0001F467", ""},
        {"flag", "\U0001F1F8\U0001F1EA", ""},
        {"Hangul syllable and T jamo", "\uD55C\u11AB", "\uD55C"},
        {"Hangul L V T jamo", "\u1112\u1161\u11AB", "\u1112\u1161"},
        {"CRLF", "\r\n", ""},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        const std::string text = "x" + c.cluster + "y";
        const int after = int(1 + c.cluster.size());
        input.text = text;
        native.key_press(Key::home);
        native.key_press(Key::right);
        native.key_press(Key::right);
        CHECK(input.cursor_position() == after);
        native.key_press(Key::left, shift);
        CHECK(input.selected_text() == c.cluster);
        native.key_press(Key::end);
        native.key_press(Key::left);
        native.key_press(Key::left);
        CHECK(input.cursor_position() == 1);
        native.key_press(Key::right, {true, true, false, false});  // Ctrl+Shift+Right: to the end of the word
        CHECK(input.selected_text() == c.cluster + "y");
        // Typed after the cluster, a character never lands inside it.
        native.key_press(Key::home);
        native.key_press(Key::right);
        native.key_press(Key::right);
        native.type("Z");
        CHECK(input.text() == "x" + c.cluster + "Zy");
        input.text = text;
        input.cursor_position = 1;
        input.anchor_position = 1;
        native.key_press(Key::delete_key);
        CHECK(input.text() == "xy");
        input.text = text;
        input.cursor_position = after;
        input.anchor_position = after;
        native.key_press(Key::backspace);
        CHECK(input.text() == "x" + c.backspace_leaves + "y");
        // Offsets inside the cluster move to its end: a click, the set-selection action.
        input.text = text;
        for (int inside = 2; inside < after; ++inside) {
            CHECK(input.accessible_action(AccessibleAction::set_selection, {}, inside, inside));
            CHECK(input.cursor_position() == after);
        }
    }
}

TEST_CASE_FIXTURE(Fixture, "a click or a double click inside a cluster lands on its edges") {
    // 5 px per code point: the cluster e + two marks spans x 10 to 25.
    input.text = "x e\u0301\u0301y z";
    native.pointer_press(14, 10);  // nearer the cluster's start than its end
    native.pointer_release(14, 10);
    CHECK(input.cursor_position() == 2);
    platform.advance(1s);
    native.pointer_press(22, 10);  // between the two marks, nearer the end
    native.pointer_release(22, 10);
    CHECK(input.cursor_position() == 7);
    native.pointer_press(22, 10);
    native.pointer_release(22, 10);
    CHECK(input.selected_text() == "e\u0301\u0301y");
}

// An empty input in a shown window whose caret blinks every 500 ms; nothing focused yet.
struct Blinking {
    HeadlessPlatform platform;
    Window window;
    HeadlessWindowBackend& native = HeadlessPlatform::backend_of(window);
    VirtualEventLoop& loop = platform.event_loop();
    TextInput& input = window.add<TextInput>();

    Blinking() {
        platform.caret_blink_time = 500ms;
        window.default_font_size = 10;  // fixed metrics: 5 px per character, no text drawn
        window.set_size({300, 100});
        input.width = 200;
        input.height = 24;
        window.show();
    }
};

TEST_CASE_FIXTURE(Blinking, "the caret blinks at the user's rate while the window is active and the input focused") {
    platform.advance(1s);
    // The caret of the empty input: one pixel wide at its left edge (drawn at the next frame).
    auto caret_drawn = [&] { return native.pixels().pixel(0, 12) == Color::black(); };
    CHECK_FALSE(loop.next_due());  // nothing focused, nothing to wake for

    native.click(50, 12);
    const TimePoint start = loop.now();
    struct Sample {
        Duration at;
        bool drawn;
    };
    for (Sample s : {Sample{20ms, true}, Sample{480ms, true}, Sample{520ms, false}, Sample{980ms, false},
                     Sample{1020ms, true}, Sample{1520ms, false}}) {
        platform.advance(start + s.at - loop.now());
        CAPTURE(s.at.count());
        CHECK(caret_drawn() == s.drawn);
    }
    // Every wake-up is a turn of the caret or the frame that shows it.
    while (loop.next_due() && *loop.next_due() < start + 4s) {
        CHECK((*loop.next_due() - start) % 500ms < 17ms);
        platform.advance(*loop.next_due() - loop.now());
    }

    // Typing shows the caret at once, and the blinking starts over from there.
    platform.advance(start + 4520ms - loop.now());
    REQUIRE_FALSE(caret_drawn());
    native.type("a");
    const TimePoint typed = loop.now();
    platform.advance(20ms);
    CHECK(native.pixels().pixel(5, 12) == Color::black());
    platform.advance(typed + 480ms - loop.now());
    CHECK(native.pixels().pixel(5, 12) == Color::black());
    platform.advance(40ms);
    CHECK(native.pixels().pixel(5, 12) != Color::black());

    struct Case {
        const char* name;
        std::function<void()> leave, back;
    };
    const Case cases[] = {
        {"the window is deactivated", [&] { native.activate(false); }, [&] { native.activate(true); }},
        {"the focus goes", [&] { loop.post([&] { window.clear_focus(); }); }, [&] { native.click(50, 12); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        c.leave();
        platform.advance(100ms);
        CHECK_FALSE(loop.next_due());
        CHECK(native.pixels().pixel(5, 12) != Color::black());
        c.back();
        platform.advance(20ms);
        CHECK(native.pixels().pixel(5, 12) == Color::black());
        CHECK(loop.next_due());
    }

    // The user turned blinking off: a solid caret and nothing scheduled.
    loop.post([&] { window.clear_focus(); });
    platform.advance(100ms);
    platform.caret_blink_time = std::nullopt;
    native.click(50, 12);
    platform.advance(100ms);
    CHECK_FALSE(loop.next_due());
    platform.advance(3s);
    CHECK(native.pixels().pixel(5, 12) == Color::black());
}

TEST_CASE_FIXTURE(Blinking, "the caret rests shown after the caret timeout without input; input starts the blinking again") {
    platform.caret_timeout = 5s;
    auto caret_drawn = [&] { return native.pixels().pixel(int(input.caret_rect().x), 12) == Color::black(); };
    // From `from`: blinking for five seconds, then shown for good with nothing scheduled.
    auto blinks_then_rests = [&](TimePoint from) {
        struct Sample {
            Duration at;
            bool drawn;
        };
        for (Sample s : {Sample{20ms, true}, Sample{520ms, false}, Sample{1020ms, true}, Sample{4520ms, false},
                         Sample{5040ms, true}, Sample{5520ms, true}, Sample{9020ms, true}}) {
            platform.advance(from + s.at - loop.now());
            CAPTURE(s.at.count());
            CHECK(caret_drawn() == s.drawn);
            CHECK(bool(loop.next_due()) == (s.at < 5s));
        }
    };
    native.click(50, 12);
    blinks_then_rests(loop.now());

    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"typing", [&] { native.type("a"); }},
        {"a key that moves nothing", [&] { native.key_press(Key::end); }},
        {"a click on the caret's place", [&] { native.click(int(input.caret_rect().x), 12); }},
        {"the focus leaves and comes back", [&] {
             loop.post([&] { window.clear_focus(); });
             platform.advance(100ms);
             native.click(50, 12);
         }},
        {"a switch to another window and back", [&] {
             native.activate(false);
             native.activate(true);
         }},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        c.act();
        blinks_then_rests(loop.now());
    }
}

TEST_CASE_FIXTURE(Blinking, "a switch to another window keeps the focus, the caret and the selection; the caret hides meanwhile") {
    native.click(50, 12);
    native.type("abcdef");
    native.key_press(Key::left, {.shift = true});
    native.key_press(Key::left, {.shift = true});  // "ef" selected, the caret at 4 (x 20)
    int losses = 0;
    const Watch lost = on_change(input.has_focus, [&](bool f) { losses += f ? 0 : 1; });
    auto caret_drawn = [&] { return native.pixels().pixel(20, 12) == Color::black(); };
    platform.advance(20ms);
    REQUIRE(caret_drawn());

    native.activate(false);
    for (int i = 0; i < 6; ++i) {  // hidden through every phase of the blinking
        platform.advance(250ms);
        CHECK_FALSE(caret_drawn());
    }
    CHECK_FALSE(loop.next_due());  // no blinking while nobody sees it
    CHECK(window.focused() == &input);
    CHECK(input.has_focus());
    CHECK(losses == 0);
    CHECK(input.cursor_position() == 4);
    CHECK(input.anchor_position() == 6);

    native.activate(true);
    platform.advance(20ms);
    CHECK(caret_drawn());
    CHECK(loop.next_due());
    native.type("x");  // replaces the selection kept meanwhile
    CHECK(input.text() == "abcdx");
    CHECK(losses == 0);
}
