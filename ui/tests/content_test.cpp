/*
 * Checks the window's content column on the real core, run headless with the test fonts. It covers
 * the boxes of the colour card, shade strip, pick button and tab bar at several widths; colours
 * that follow on_color; every way into and out of hex editing and its undo history; the strip's
 * cells and dots; elision of the pick text; tab notifications; the toast; accessibility answers;
 * and golden images. Each case builds a Fixture, injects pointer, key and activation events
 * through the headless backend, and advances virtual time so animations settle. It then compares
 * element boxes, properties, pixels and the log of core callbacks.
 */
#include <doctest/doctest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.hpp"
#include "i18n/i18n.hpp"
#include "main/actions.hpp"
#include "settings/tests/temp_dir.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/render/tests/golden.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "toolkit/text/text_engine.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"
#include "ui/header/card_button.hpp"
#include "ui/header/color_card.hpp"
#include "ui/header/shade_strip.hpp"
#include "ui/icon.hpp"
#include "ui/main_window.hpp"
#include "ui/pick_button.hpp"
#include "ui/tab_bar.hpp"
#include "ui/toast.hpp"

using namespace std::chrono_literals;
using toolkit::Color;
using toolkit::HeadlessPlatform;
using toolkit::Key;
using Log = std::vector<std::string>;

namespace {


// The main window on the real core, headless, with the test fonts.
struct Fixture {
    // The harness owns the window and the core, and platform and mw are initialised from it.
    // Members initialise in declaration order, so h has to stay declared first.
    harness::Harness h;
    HeadlessPlatform& platform;
    std::shared_ptr<ui::MainWindow> mw;

    // By default the window is 400 x 720 at scale 1. Virtual time advances 20 ms once, before any
    // case code runs.
    explicit Fixture(float width = 400, float height = 720, float scale = 1)
        : h({.fonts = true, .scale = scale, .size = {width, height}}), platform(h.headless()), mw(h.shared()) {
        platform.advance(20ms);
    }
    toolkit::Window& window() { return mw->window(); }
    // The headless backend behind the window. It injects pointer, key and activation events and
    // exposes the drawn pixels.
    toolkit::HeadlessWindowBackend& native() { return HeadlessPlatform::backend_of(window()); }
    // The callbacks the core handled, with the state they arrived in.
    Log log() { return harness::lines_with_state(h.log()); }
    // The core makes `c` current (the editors not kept), as after a pick.
    void set_color(shadeloom::Rgb c) { shadeloom::set_color(h.state(), c, false); }
    // Every element lookup below goes through the harness's lookup by type.
    template <class T>
    T& find() {
        return h.get<T>();
    }
    ui::ColorCard& card() { return find<ui::ColorCard>(); }
    ui::ShadeStrip& strip() { return find<ui::ShadeStrip>(); }
    ui::PickButton& pick() { return find<ui::PickButton>(); }
    ui::TabBar& tabs() { return find<ui::TabBar>(); }
    ui::Toast& toast() { return find<ui::Toast>(); }

    // Updates the window first, so the position and size read reflect the current layout. Returns
    // the element's rectangle in window coordinates.
    toolkit::Rect box(toolkit::Element& e) {
        window().update();
        const toolkit::Point p = e.window_position();
        return {p.x, p.y, e.width(), e.height()};
    }
    // A negative offset means the centre of the box. For example, a 32 x 32 box at (342, 56) with
    // the default offsets is clicked at (358, 72).
    void click(toolkit::Element& e, float dx = -1, float dy = -1) {
        const toolkit::Rect r = box(e);
        native().click(r.x + (dx < 0 ? r.width / 2 : dx), r.y + (dy < 0 ? r.height / 2 : dy));
    }
    // Moves the pointer to the centre of the element without pressing.
    void hover(toolkit::Element& e) {
        const toolkit::Rect r = box(e);
        native().pointer_move(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Advances 20 ms so the frame is redrawn, then scales logical coordinates to device pixels. At
    // scale 2, the point (10.5, 3) reads pixel (21, 6).
    Color pixel(float x, float y) {
        platform.advance(20ms);
        const float s = native().scale_factor();
        return native().pixels().pixel(int(x * s), int(y * s));
    }
};

// Compares only r, g and b, each within the tolerance; alpha is ignored.
bool close_to(Color a, Color b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
// Blends top over an opaque colour with source-over, rounding each channel. For example, a channel
// of 255 at alpha 31 over 0 gives round(255 * 31 / 255) = 31. The result is always opaque.
Color over(Color top, Color below) {
    auto mix = [&](int t, int b) { return std::uint8_t(std::lround((t * top.a + b * (255 - top.a)) / 255.0)); };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 255};
}

// The on_color the core gives light colours. The cases below expect it for #FF6B35 and #F5E68C.
constexpr Color light_on = Color::from_rgb(0x121419);

using harness::drawn;

}  // namespace

// Every box follows from Wc = W - 32. At W 400 the card is 368 x 184 at (16, 44). The strip row at
// y 236 starts 8 below the card, the pick button at 272 starts 12 below the 24-px strip, and the
// tab bar at 328 starts 12 below the 44-px button.
TEST_CASE("content geometry at three widths") {
    for (float W : {380.0f, 400.0f, 560.0f}) {
        CAPTURE(W);
        Fixture f(W);
        const float Wc = W - 32;
        auto& card = f.card();
        CHECK(f.box(card) == toolkit::Rect{16, 44, Wc, 184});
        CHECK(f.box(card.name()).x == 36);
        CHECK(f.box(card.name()).y == 56);
        // The buttons are right-aligned inside a 10-px inset. Copy's x is 16 + Wc - 42 and the
        // star sits 34 further left (32 wide plus a 2-px gap): 342 and 308 at W 400.
        CHECK(f.box(card.star()) == toolkit::Rect{16 + Wc - 10 - 66, 56, 32, 32});
        CHECK(f.box(card.copy()) == toolkit::Rect{16 + Wc - 10 - 32, 56, 32, 32});
        const float rgb_h = card.rgb_line().natural_size().height;
        const toolkit::Rect rgb = f.box(card.rgb_line());
        // The rgb line ends 20 above the card's bottom, at 44 + 184 - 20 - rgb_h. Its x of 36 and
        // width of Wc - 30 leave 20 px on the left and 10 on the right.
        CHECK(rgb == toolkit::Rect{36, 44 + 184 - 20 - rgb_h, Wc - 30, rgb_h});
        // The hex row is 48 high and sits directly above the rgb line. The hex scope stops 36
        // short of the rgb line's width to leave room for the 32-px edit button, which sits 8
        // below hex_y, centred in the row.
        const float hex_y = rgb.y - 48;
        const toolkit::Rect display = f.box(card.hex_display());
        CHECK(display.x == 36);
        CHECK(display.y == doctest::Approx(hex_y + (48 - display.height) / 2));
        CHECK(f.box(card.hex_scope()) == toolkit::Rect{36, hex_y, Wc - 30 - 36, 48});
        CHECK(f.box(card.edit()) == toolkit::Rect{16 + Wc - 10 - 32, hex_y + 8, 32, 32});

        auto cells = f.strip().cells();
        REQUIRE(cells.size() == 9);
        for (std::size_t i = 0; i < 9; ++i) {
            const toolkit::Rect c = f.box(*cells[i]);
            // Nine equal cells with fractional widths. At W 400 each is 368 / 9 ≈ 40.89 wide, and
            // cell 4 starts at 16 + 163.56.
            CHECK(c.x == doctest::Approx(16 + Wc / 9 * float(i)));
            CHECK(c.y == 236);
            CHECK(c.width == doctest::Approx(Wc / 9));
            CHECK(c.height == 24);
        }

        auto& pick = f.pick();
        CHECK(f.box(pick) == toolkit::Rect{16, 272, Wc, 44});
        // Runs once with no hotkey text and once with one. The empty string must remove the hotkey
        // Text entirely, which the null check on the next lines confirms.
        for (const char* hotkey : {"", "Ctrl+Alt+C"}) {
            CAPTURE(hotkey);
            f.mw->hotkey_text = std::string(hotkey);
            f.window().update();
            const float label_w = pick.label().natural_size().width;
            toolkit::Text* hk = pick.hotkey();
            CHECK((hk != nullptr) == (*hotkey != 0));
            // The width of the centred group: 16 icon, 10 gap, the label, then 10 and the hotkey
            // when present. With a 100-px label and no hotkey the group is 126, so at W 400 left
            // is 16 + (368 - 126) / 2 = 137.
            const float group = 16 + 10 + label_w + (hk ? 10 + hk->natural_size().width : 0);
            const float left = 16 + (Wc - group) / 2;
            // The 16-px icon is centred in the 44-px button, 14 px above and below. The label
            // follows after 26 = 16 + 10.
            CHECK(f.box(pick.icon()) == toolkit::Rect{left, 272 + 14, 16, 16});
            CHECK(f.box(pick.label()).x == doctest::Approx(left + 26));
            CHECK(f.box(pick.label()).height == 44);
            if (hk) CHECK(f.box(*hk).x == doctest::Approx(left + 26 + label_w + 10));
        }

        auto& tabs = f.tabs();
        CHECK(f.box(tabs) == toolkit::Rect{16, 328, Wc, 34});
        // Three segments share the width less a 2-px inset on each side. At W 400 that is (368 -
        // 4) / 3 = 121.3333, which is also checked as a literal.
        CHECK(tabs.control().item_width() == doctest::Approx((Wc - 4) / 3));
        if (W == 400) CHECK(tabs.control().item_width() == doctest::Approx(121.3333f));
    }
}

// Uses one light and one dark colour, expecting the core's dark text on the light one and white on
// the dark one. Each alpha is checked as a fraction and as a byte: 0.7 * 255 = 178.5 rounds to
// 179, and 0.85 * 255 = 216.75 to 217.
TEST_CASE("everything on the card follows on_color") {
    struct Case {
        shadeloom::Rgb color;
        Color on;
    };
    for (const Case& c : {Case{{0xF5, 0xE6, 0x8C}, light_on}, Case{{0x1E, 0x3A, 0x5F}, Color::white()}}) {
        Fixture f;
        f.set_color(c.color);
        f.platform.advance(200ms);  // the card's fill fade
        auto& card = f.card();
        const Color fill = Color{c.color.r, c.color.g, c.color.b, 255};
        CHECK(card.name().color() == c.on.with_alpha(0.7f));
        CHECK(card.name().color().a == 179);
        CHECK(card.rgb_line().color().a == 166);
        CHECK(card.rgb_line().color().r == c.on.r);
        CHECK(card.hex_display().color() == c.on);
        CHECK(card.star().icon().icon_color() == c.on.with_alpha(0.85f));
        CHECK(card.star().icon().icon_color().a == 217);

        // Pixels: the pressed and hovered backgrounds over the fill.
        auto& copy = card.copy();
        const toolkit::Rect b0 = f.box(copy);
        const toolkit::Rect b{b0.x + 14, b0.y, 1, 1};  // top middle, clear of the icon and the corners
        f.native().pointer_move(b.x + 2, b.y + 2);
        // Waits 120 ms so the checks below read the settled hover state.
        f.platform.advance(120ms);
        // Hover alone gives the copy button alpha 31 (0.12 of 255, rounded up from 30.6). Pressing
        // raises it to 51, which is 0.2 of 255. Each pixel is that overlay blended over the card's
        // fill.
        CHECK(copy.background().a == 31);
        CHECK(copy.icon().icon_color() == c.on);
        CHECK(close_to(f.pixel(b.x + 2, b.y + 2), over(c.on.with_alpha(0.12f), fill)));
        f.native().pointer_press(b.x + 2, b.y + 2);
        f.platform.advance(120ms);
        CHECK(copy.background().a == 51);
        CHECK(close_to(f.pixel(b.x + 2, b.y + 2), over(c.on.with_alpha(0.2f), fill)));
        f.native().pointer_release(b.x + 2, b.y + 2);

        // Edit mode: underline and selection.
        f.click(card.edit());
        const toolkit::Rect u = f.box(card.underline());
        CHECK(u.height == 2);
        CHECK(card.underline().background().a == 115);
        CHECK(close_to(f.pixel(u.x + u.width - 3, u.y + 1), over(c.on.with_alpha(0.45f), fill)));
        CHECK(card.field().selection_color() == c.on.with_alpha(0.25f));
        CHECK(card.field().selection_color().a == 64);
        CHECK(card.field().color() == c.on);
    }
}

// Each row starts an edit with the edit button, types `typed` over the selected text, then runs
// `act`. It expects edit mode to be over, the field hidden and the display shown, the given core
// log, and, when untouched is set, hex_input still holding the typed text.
TEST_CASE("every way into and out of edit mode") {
    struct Case {
        const char* name;
        void (*act)(Fixture&);
        Log log;             // what the core saw, after the entry
        bool untouched;      // hex_input keeps the typed text
        std::string typed = "x";
    };
    // Confirming rows log color-entered with the typed text. Escape, a card click, focus loss, a
    // core refresh and the settings page log nothing. Tab clicks log only tab-changed, with the
    // new tab already current, even for the tab already shown. The refresh row is not untouched
    // because the core rewrites hex_input.
    const Case cases[] = {
        {"edit button again confirms", [](Fixture& f) { f.click(f.card().edit()); },
         {"color-entered x tab=0"}, true},
        {"Return confirms", [](Fixture& f) { f.native().key_press(Key::enter); }, {"color-entered x tab=0"}, true},
        {"Return with a colour applies it", [](Fixture& f) { f.native().key_press(Key::enter); },
         {"color-entered 0f0 tab=0"}, false, "0f0"},
        {"Escape cancels", [](Fixture& f) { f.native().key_press(Key::escape); }, {}, true},
        {"a card click only leaves", [](Fixture& f) { f.click(f.card().name()); }, {}, true},
        {"focus loss leaves", [](Fixture& f) { f.h.write([&f] { f.window().clear_focus(); }); }, {}, true},
        {"a tab change leaves first", [](Fixture& f) { f.click(*f.tabs().segments()[2]); }, {"tab-changed 2 tab=2"},
         true},
        {"the current tab too", [](Fixture& f) { f.click(*f.tabs().segments()[0]); }, {"tab-changed 0 tab=0"}, true},
        {"a core refresh leaves", [](Fixture& f) { f.set_color({1, 2, 3}); }, {}, false},
        {"opening the settings page leaves; closing it does not come back",
         [](Fixture& f) {
             // Opens and closes the page within two updates. The open must end the edit, and the
             // close must not restart it.
             f.mw->settings_open = true;
             f.window().update();
             f.mw->settings_open = false;
             f.window().update();
         },
         {}, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Fixture f;
        auto& card = f.card();
        f.click(card.edit());
        // Entering edit mode focuses the field and turns the edit icon into a check.
        REQUIRE(f.mw->hex_editing());
        CHECK(f.window().focused() == &card.field());
        CHECK(card.edit().icon_path() == f.mw->globals->icons.icon_check());
        f.native().type(c.typed);  // replaces the selected text
        CHECK(f.mw->hex_input() == c.typed);
        c.act(f);
        f.platform.advance(20ms);
        CHECK_FALSE(f.mw->hex_editing());
        CHECK_FALSE(card.field().visible_in_window());
        CHECK(card.hex_display().visible_in_window());
        Log want = c.log;
        CHECK(f.log() == want);
        if (c.untouched) CHECK(f.mw->hex_input() == c.typed);
        // Keys no longer reach the hidden field.
        f.native().type("y");
        f.native().key_press(Key::enter);
        // An unchanged log and hex_input after "y" and Return show that the hidden field received
        // no keys and made no second confirmation.
        CHECK(f.log() == want);
        if (c.untouched) CHECK(f.mw->hex_input() == c.typed);
    }
}

// Deactivates the window for a second, once while typing and once with the field's context menu
// open. The edit must survive, and focus must come back to the field on reactivation. Text typed
// before and after then forms one confirmed colour: "#12" + "3456" = "#123456".
TEST_CASE("a switch to another window and back keeps the hex edit and what was typed") {
    struct Case {
        const char* name;
        bool menu;  // the field's context menu is open when the window loses activation
    };
    for (const Case c : {Case{"typing", false}, Case{"the context menu open", true}}) {
        CAPTURE(std::string(c.name));
        Fixture f;
        auto& card = f.card();
        auto& field = dynamic_cast<toolkit::widgets::MenuTextInput&>(card.field());
        f.click(card.edit());
        f.native().type("#12");
        if (c.menu) {
            const toolkit::Rect r = f.box(field);
            f.native().click(r.x + 20, r.y + r.height / 2, toolkit::PointerButton::right);
            f.platform.advance(20ms);
            REQUIRE(field.menu_open());
        }
        // Deactivation closes the open context menu but keeps hex_editing set.
        f.native().activate(false);
        f.platform.advance(1s);
        CHECK_FALSE(field.menu_open());  // menus close as native ones do
        CHECK(f.mw->hex_editing());
        f.native().activate(true);
        f.platform.advance(20ms);
        CHECK(f.mw->hex_editing());
        CHECK(f.window().focused() == &field);
        f.native().type("3456");
        f.native().key_press(Key::enter);
        f.platform.advance(20ms);
        CHECK(f.log() == Log{"color-entered #123456 tab=0"});
        CHECK(f.mw->hex_text() == "#123456");
        CHECK_FALSE(f.mw->hex_editing());
    }
}

// A right press and release opens an eight-item context menu. Picking item 0 (Undo) reverts the
// typed "#12" to the text the edit began with, while editing and focus stay on the field.
TEST_CASE("the hex field has the standard context menu; its Undo keeps the edit going") {
    Fixture f;
    auto& card = f.card();
    f.click(card.edit());
    auto& field = dynamic_cast<toolkit::widgets::MenuTextInput&>(card.field());
    f.native().type("#12");
    const toolkit::Rect r = f.box(field);
    f.native().pointer_press(r.x + 20, r.y + r.height / 2, toolkit::PointerButton::right);
    f.native().pointer_release(r.x + 20, r.y + r.height / 2, toolkit::PointerButton::right);
    f.platform.advance(20ms);
    REQUIRE(field.menu_open());
    CHECK(f.mw->hex_editing());  // the menu borrowing focus ends nothing
    REQUIRE(field.context_menu()->items().size() == 8);
    field.context_menu()->pick(0);  // Undo
    f.platform.advance(20ms);
    // The text the field held on entry, the hex of the starting colour.
    CHECK(f.mw->hex_input() == "#FF6B35");
    CHECK(f.mw->hex_editing());
    CHECK(f.window().focused() == &field);
}

// Tab, whether as a key or as a typed character, neither enters text nor ends the edit. After
// Escape the typed "ab" stays in hex_input. Entering again reloads the hex text with all of it
// selected.
TEST_CASE("Tab inserts nothing; entering again after Escape shows the hex text, all selected") {
    Fixture f;
    auto& card = f.card();
    f.click(card.edit());
    auto& field = card.field();
    CHECK(field.text() == "#FF6B35");
    // Anchor 0 and cursor 7 span all of "#FF6B35", so typing replaces the whole text.
    CHECK(field.anchor_position() == 0);
    CHECK(field.cursor_position() == 7);
    f.native().type("ab");
    f.native().key_press(Key::tab);
    f.native().type("\t");
    CHECK(f.mw->hex_input() == "ab");
    CHECK(f.mw->hex_editing());
    f.native().key_press(Key::escape);
    CHECK_FALSE(f.mw->hex_editing());
    CHECK(f.mw->hex_input() == "ab");
    f.click(card.edit());
    CHECK(f.mw->hex_input() == "#FF6B35");
    CHECK(field.selected_text() == "#FF6B35");
    // A core write of the tab ends nothing and reports nothing.
    f.mw->current_tab = 1;
    f.platform.advance(20ms);
    CHECK(f.mw->hex_editing());
    CHECK(f.log().empty());
}

// Two ways of returning to the starting text within one edit: deleting after a pause, or undo.
// Either way, the next edit must give Ctrl+Z and Ctrl+Y nothing to do.
TEST_CASE("an abandoned edit leaves no undo history to the next one") {
    const toolkit::Modifiers ctrl{.control = true};
    struct Case {
        const char* name;
        void (*abandon)(Fixture&);
    };
    const Case cases[] = {
        {"typed, then deleted after a pause",
         [](Fixture& f) {
             f.native().key_press(Key::end);
             f.native().type("zz");
             f.platform.advance(1100ms);
             f.native().key_press(Key::backspace);
             f.native().key_press(Key::backspace);
         }},
        {"typed, then undone", [](Fixture& f) {
             f.native().type("x");
             f.native().key_press(Key::z, {.control = true});
         }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Fixture f;
        auto& card = f.card();
        f.click(card.edit());
        c.abandon(f);
        // Both paths must end with the starting text before Escape, so what follows tests only the
        // leftover history.
        REQUIRE(f.mw->hex_input() == "#FF6B35");
        f.native().key_press(Key::escape);
        f.click(card.edit());
        REQUIRE(f.mw->hex_editing());
        REQUIRE(card.field().selected_text() == "#FF6B35");
        // Ctrl+Z and Ctrl+Y each leave the reloaded text unchanged.
        for (Key k : {Key::z, Key::y}) {
            f.native().key_press(k, ctrl);
            CHECK(f.mw->hex_input() == "#FF6B35");
        }
        CHECK_FALSE(card.field().can_undo());
        CHECK_FALSE(card.field().can_redo());
        CHECK(f.log().empty());
    }
}

// Clicks once near the left of the hex text and once 4 px inside the scope's right end. The first
// click only focuses the hex scope, keeping the card's hover and hand cursor; the second click
// logs copy-format hex.
TEST_CASE("the first press on the hex area only focuses; the next click copies") {
    for (bool right_of_text : {false, true}) {
        CAPTURE(right_of_text);
        Fixture f;
        auto& card = f.card();
        const toolkit::Rect area = f.box(card.hex_scope());
        const float x = right_of_text ? area.x + area.width - 4 : area.x + 10;
        // The key handler takes only that press: hover and the hand are the card's.
        f.native().pointer_move(x, area.y + 24);
        CHECK(card.touch_area().has_hover());
        CHECK(f.native().cursor() == toolkit::CursorShape::pointing_hand);
        f.native().click(x, area.y + 24);
        CHECK(f.log().empty());
        CHECK(card.hex_scope().has_focus());
        CHECK(card.touch_area().has_hover());
        CHECK(f.native().cursor() == toolkit::CursorShape::pointing_hand);
        f.native().click(x, area.y + 24);
        CHECK(f.log() == Log{"copy-format hex tab=0"});
    }
    // After an edit the scope keeps the focus: the first click copies.
    Fixture f;
    auto& card = f.card();
    f.click(card.edit());
    f.native().key_press(Key::escape);
    f.platform.advance(20ms);
    // Escape hands focus back to the hex scope, so the first click after it copies without a
    // focusing click.
    CHECK(f.window().focused() == &card.hex_scope());
    f.click(card.hex_display());
    CHECK(f.log() == Log{"copy-format hex tab=0"});
}

// Covers the star's hover and press fades, its fill toggling on each click, the copy icon's check
// after a copy, and a long name that elides before the buttons.
TEST_CASE("card buttons: states, star fill, copy check") {
    Fixture f;
    auto& card = f.card();
    const Color on = light_on;  // the core's text colour on #FF6B35
    REQUIRE(f.mw->on_color() == on);
    auto& star = card.star();
    const toolkit::Rect b = f.box(star);
    CHECK(star.background().a == 0);
    CHECK(star.icon().icon_color() == on.with_alpha(0.85f));
    f.native().pointer_move(b.x + 5, b.y + 5);
    CHECK(star.icon().icon_color() == on);  // at once
    // At 50 ms the hover background lies between clear and its end alpha of 31. By 110 ms it has
    // reached 31; pressing then raises it to 51.
    f.platform.advance(50ms);
    CHECK(star.background().a > 5);
    CHECK(star.background().a < 31);
    f.platform.advance(60ms);
    CHECK(star.background().a == 31);
    f.native().pointer_press(b.x + 5, b.y + 5);
    f.platform.advance(110ms);
    CHECK(star.background().a == 51);
    f.native().pointer_release(b.x + 5, b.y + 5);
    // The toggle is reported on release, and the core's answer fills the star with on_color. The
    // next click clears the fill.
    CHECK(f.log() == Log{"toggle-favorite tab=0"});
    CHECK(star.icon().fill_color() == on);
    f.native().pointer_move(b.x - 40, b.y + 5);
    f.platform.advance(110ms);
    CHECK(star.background().a == 0);
    f.click(star);
    CHECK(star.icon().fill_color() == Color::transparent());

    auto& icons = f.mw->globals->icons;
    CHECK(card.copy().icon_path() == icons.icon_copy());
    f.click(card.copy());
    CHECK(card.copy().icon_path() == icons.icon_check());
    // The check still shows 1250 ms after the copy and is gone 1350 ms after it, so copied_format
    // is cleared between those two times.
    f.platform.advance(1250ms);
    CHECK(card.copy().icon_path() == icons.icon_check());
    f.platform.advance(100ms);
    CHECK(card.copy().icon_path() == icons.icon_copy());
    // Setting copied_format to rgb leaves this button showing the copy icon.
    f.mw->copied_format = std::string("rgb");
    CHECK(card.copy().icon_path() == icons.icon_copy());
    // A long name never pushes the buttons out.
    f.mw->color_name = std::string(200, 'W');
    // The name box starts at 36 and ends 2 px before the star. With the star at x 308 (W 400), the
    // 200-character name gets 270 px and elides.
    CHECK(f.box(card.name()).width == doctest::Approx(f.box(star).x - 2 - 36));
    CHECK(card.name().elide());
}

// For 9, 1 and 0 rows, only the outer ends are rounded by 8: the left of the first cell and the
// right of the last. A single cell is both and gets 8 everywhere.
TEST_CASE("strip corners, dots, clicks and rebuilds") {
    Fixture f;
    auto& strip = f.strip();
    f.set_color({10, 20, 30});
    const toolkit::ModelPtr<ui::ColorItem> m = f.mw->shade_items();
    for (int rows : {9, 1, 0}) {
        CAPTURE(rows);
        std::vector<ui::ColorItem> items;
        for (int i = 0; i < rows; ++i) items.push_back(*m->row_data(std::size_t(i)));
        f.mw->shade_items = toolkit::make_model(items);
        f.window().update();
        auto cells = strip.cells();
        REQUIRE(cells.size() == std::size_t(rows));
        for (int i = 0; i < rows; ++i) {
            const float left = i == 0 ? 8.0f : 0.0f, right = i == rows - 1 ? 8.0f : 0.0f;
            CHECK(cells[std::size_t(i)]->corner_radii() == toolkit::CornerRadii(left, right, right, left));
        }
    }

    f.set_color({0xFF, 0x6B, 0x35});
    f.window().update();
    auto cells = strip.cells();
    REQUIRE(cells.size() == 9);
    // One character per cell: '.' for no dot, 'O' for an opaque dot and 'o' for a translucent one.
    // At rest only the middle cell, index 4, has an opaque dot.
    auto dots = [&] {
        std::string s;
        for (ui::ShadeCell* c : strip.cells()) {
            toolkit::Rectangle* d = c->dot();
            s += d ? (d->background().a == 255 ? 'O' : 'o') : '.';
        }
        return s;
    };
    CHECK(dots() == "....O....");
    toolkit::Rectangle* mid = cells[4]->dot();
    REQUIRE(mid);
    // The dot is a 5-px square centred in its cell: (width - 5) / 2 across and (24 - 5) / 2 = 9.5
    // below the strip's top at 236. Its colour is the middle row's label colour.
    CHECK(f.box(*mid) == toolkit::Rect{f.box(*cells[4]).x + (cells[4]->width() - 5) / 2, 236 + 9.5f, 5, 5});
    CHECK(mid->background() == f.mw->shade_items()->row_data(4)->label_color);
    f.hover(*cells[2]);
    f.window().update();
    CHECK(dots() == "..o.O....");
    // A hovered cell shows a dot at alpha 153, which is 0.6 of 255. Hovering the middle cell adds
    // no second dot.
    CHECK(cells[2]->dot()->background().a == 153);
    f.hover(*cells[4]);
    f.window().update();
    CHECK(dots() == "....O....");

    // A refresh rebuilds the cells: the one under the resting pointer is not hovered until it moves.
    f.hover(*cells[6]);
    f.window().update();
    CHECK(dots() == "....O.o..");
    f.set_color({0x10, 0x20, 0x30});
    f.window().update();
    CHECK(dots() == "....O....");
    const toolkit::Rect c6 = f.box(*strip.cells()[6]);
    // A 1-px move inside cell 6 counts as a new pointer move, so the rebuilt cell gets its hover
    // back.
    f.native().pointer_move(c6.x + c6.width / 2 + 1, c6.y + 12);
    f.window().update();
    CHECK(dots() == "....O.o..");

    // A click gives the label as written.
    auto raw = toolkit::make_model<ui::ColorItem>(
        {{"a", Color::black(), Color::white()}, {"b", Color::black(), Color::white()},
         {"ff6b35", Color::black(), Color::white()}});
    f.mw->shade_items = raw;
    f.window().update();
    // The click reports the label exactly as written, "ff6b35". The core then applies it, rebuilds
    // nine cells and shows #FF6B35.
    f.click(*strip.cells()[2]);
    CHECK(f.log() == Log{"set-color ff6b35 tab=0"});
    f.platform.advance(20ms);
    CHECK(strip.cells().size() == 9);
    CHECK(f.mw->hex_text() == "#FF6B35");
}

// At 380 px each cell is 348 / 9 ≈ 38.67 wide, so cell edges fall between pixels at both scales. A
// seam is a pixel brighter than both neighbours by more than 2000 in luma weighted 299/587/114,
// which is about two grey levels.
TEST_CASE("no seams between strip cells at fractional widths") {
    for (float scale : {1.0f, 2.0f}) {
        CAPTURE(scale);
        Fixture f(380, 720, scale);
        f.platform.advance(20ms);
        const auto& px = f.native().pixels();
        const int y = int((236 + 20) * scale);  // below the dots
        auto luma = [&](int x) {
            const Color c = px.pixel(x, y);
            return 299 * c.r + 587 * c.g + 114 * c.b;
        };
        int seams = 0;
        // At scale 1, x runs from 17 to 362, one pixel inside the strip's ends at 16 and 364, so
        // both neighbours x ± 1 stay on the strip.
        for (int x = int(17 * scale); x < int((16 + 348 - 1) * scale); ++x)
            if (luma(x) > luma(x - 1) + 2000 && luma(x) > luma(x + 1) + 2000) ++seams;
        CHECK(seams == 0);
    }
}

// In both themes the button is filled with the theme's text colour. Hover lays the background
// colour over it at 0.10 (alpha 26, from 25.5), and press at 0.22 (alpha 56, from 56.1). A release
// then logs pick.
TEST_CASE("pick button: veil, click and hotkey text") {
    for (bool dark : {false, true}) {
        CAPTURE(dark);
        Fixture f;
        ui::set_dark(*f.mw, dark);
        auto& pick = f.pick();
        const auto& theme = f.mw->globals->theme;
        CHECK(pick.background() == theme.text());
        const toolkit::Rect b = f.box(pick);
        // Sampled 6 px in from the left edge, halfway down the 44-px button, clear of the centred
        // icon and label.
        const float x = b.x + 6, y = b.y + 22;
        CHECK(close_to(f.pixel(x, y), theme.text()));
        f.native().pointer_move(x, y);
        f.platform.advance(110ms);
        CHECK(pick.highlight().background() == theme.background().with_alpha(0.10f));
        CHECK(pick.highlight().background().a == 26);
        CHECK(close_to(f.pixel(x, y), over(theme.background().with_alpha(0.10f), theme.text())));
        f.native().pointer_press(x, y);
        f.platform.advance(110ms);
        CHECK(pick.highlight().background().a == 56);
        CHECK(close_to(f.pixel(x, y), over(theme.background().with_alpha(0.22f), theme.text())));
        f.native().pointer_release(x, y);
        CHECK(f.log() == Log{"pick tab=0"});
        CHECK(pick.label().color() == theme.background());
        CHECK(pick.icon().stroke_width() == doctest::Approx(1.9f));
    }
    Fixture f;
    auto& pick = f.pick();
    REQUIRE(pick.hotkey());  // the core's registration at start-up
    CHECK(pick.hotkey()->text() == "Ctrl+Alt+C");
    CHECK(pick.hotkey()->color().a == 140);
    CHECK(pick.hotkey()->font_size() == 12);
    // An empty hotkey_text removes the hotkey Text. A new text creates one again, which is why
    // pick.hotkey() is read afresh.
    f.mw->hotkey_text = std::string();
    f.window().update();
    CHECK(pick.hotkey() == nullptr);
    f.mw->hotkey_text = std::string("F8");
    f.window().update();
    REQUIRE(pick.hotkey());
    CHECK(pick.hotkey()->text() == "F8");
}

// Writes a French language file with a very long pick text into a temporary data folder and
// selects it through settings.toml. At W 380 and 400, all four content items keep x 16 and width W
// - 32, and the label is cut between the icon and the hotkey.
TEST_CASE("a pick text too long for the button is cut with an ellipsis; the column keeps its width") {
    shadeloom::test::TempDir dir;
    std::filesystem::create_directories(dir / "Languages");
    const std::string pick = "Prélever une couleur à l'écran et la copier dans le presse-papiers, puis la garder de côté";
    shadeloom::test::write_bytes(dir / "Languages" / "fr.toml",
                                 "[meta]\nname = \"Français\"\n[app]\npick = \"" + pick + "\"\n");
    shadeloom::test::write_bytes(dir / "settings.toml", "language = \"fr\"\n");
    for (float W : {380.0f, 400.0f}) {
        CAPTURE(W);
        harness::Harness h({.fonts = true, .size = {W, 720}, .data_dir = dir.path()});
        h.advance(20ms);
        auto& button = h.get<ui::PickButton>();
        REQUIRE(button.label().text() == pick);
        const auto box = [](toolkit::Element& e) {
            const toolkit::Point p = e.window_position();
            return toolkit::Rect{p.x, p.y, e.width(), e.height()};
        };
        for (toolkit::Element* e : std::initializer_list<toolkit::Element*>{
                 &h.get<ui::ColorCard>(), &h.get<ui::ShadeStrip>(), &button, &h.get<ui::TabBar>()}) {
            CHECK(box(*e).x == 16);
            CHECK(box(*e).width == W - 32);
        }
        const toolkit::Rect b = box(button), label = box(button.label()), icon = box(button.icon());
        REQUIRE(button.hotkey());
        const toolkit::Rect hotkey = box(*button.hotkey());
        CHECK(icon.width == 16);
        CHECK(hotkey.width == doctest::Approx(button.hotkey()->natural_size().width));
        CHECK(icon.x >= b.x + 14);
        // The 14-px insets at both ends stay free even when the label overflows; the 0.01 absorbs
        // float rounding.
        CHECK(hotkey.x + hotkey.width <= b.x + b.width - 14 + 0.01f);
        CHECK(label.x >= icon.x + icon.width);
        CHECK(label.x + label.width <= hotkey.x);
        const toolkit::TextLayout shown = drawn(h.headless(), button.label());
        CHECK(shown.elided());
        CHECK(shown.width() <= label.width + 0.01f);
        REQUIRE_FALSE(shown.glyphs().empty());
        const auto& last = shown.glyphs().back();
        // The last glyph drawn must be the ellipsis glyph of the font that drew it.
        CHECK(last.id == shown.fonts()[last.font].face->glyph_index(0x2026));
    }
}

// Swaps the translator so that app.pick returns a prefix of an English sentence, chosen by its
// measured row width against the 368-px button. A row that fits must be whole and centred; a row
// that does not must be elided while keeping the 14-px insets.
TEST_CASE("a pick row that fits the button is whole and centred; one that does not cuts its label inside it") {
    // At W 400 the button is 368 wide: icon 16, 10, label, 10, hotkey text.
    harness::Harness h({.fonts = true, .size = {400, 720}});
    h.advance(20ms);
    auto& button = h.get<ui::PickButton>();
    REQUIRE(button.hotkey());
    // The built-in English texts, used for every key except app.pick.
    auto english = std::make_shared<shadeloom::LanguageSet>(shadeloom::load_languages("no-user-languages"));
    // Shared, so the translate closure installed inside the window's write sees each new prefix
    // the loop stores.
    auto pick = std::make_shared<std::string>();
    ui::Tr& tr = *ui::tr_global(h.window());
    h.write([&tr, english, pick] {
        tr.translate = [english, pick](std::string key, int) {
            return key == "app.pick" ? *pick : shadeloom::lookup_text(*english, key);
        };
    });
    toolkit::TextEngine& engine = *h.headless().text_engine();
    const toolkit::FontSpec font = button.label().font();
    const float hotkey_width = button.hotkey()->natural_size().width;
    // Measures the row as the button lays it out: 16 icon, 10, label, 10, hotkey. For example, an
    // 80-px label with a 60-px hotkey gives 176.
    auto row_width = [&](std::string_view label) {
        return 16 + 10 + engine.natural_size(label, {font.family, font.size, font.weight}).width + 10 + hotkey_width;
    };
    // The start of this sentence whose row is the longest at most `target` (or the shortest above it).
    const std::string sentence = "Pick a colour from your screen and keep it in the history for later";
    auto label_for = [&](float target, bool above) {
        // Starts at one character and grows while the next prefix still fits. With above set, it
        // takes one more character, giving the first row past target; a first character already
        // past target is kept as it is.
        std::size_t n = 1;
        while (n < sentence.size() && row_width(sentence.substr(0, n + 1)) <= target) ++n;
        if (above) ++n;
        return sentence.substr(0, n);
    };
    const struct Case {
        float target;
        bool above;
    } cases[] = {
        {250, false},  // well inside
        {355, false},  // inside, with less than 14 px left at each end
        {368, false},  // the widest row that fits
        {368, true},   // the narrowest that does not
        {460, true},   // far too wide
    };
    for (const Case& c : cases) {
        *pick = label_for(c.target, c.above);
        const float row = row_width(*pick);
        CAPTURE(*pick);
        CAPTURE(row);
        // Checks the case table itself: only the rows marked above may be wider than the 368-px
        // button.
        REQUIRE((row > 368) == c.above);
        // Bumps the translator's revision so the label takes the new prefix; the 1 ms advance lets
        // that update run.
        h.write([&tr] { tr.revision = tr.revision() + 1; });
        h.advance(1ms);
        REQUIRE(button.label().text() == *pick);
        const auto box = [](toolkit::Element& e) {
            const toolkit::Point p = e.window_position();
            return toolkit::Rect{p.x, p.y, e.width(), e.height()};
        };
        const toolkit::Rect b = box(button), label = box(button.label()), icon = box(button.icon()),
                            hotkey = box(*button.hotkey());
        const toolkit::TextLayout shown = drawn(h.headless(), button.label());
        CHECK(hotkey.width == doctest::Approx(hotkey_width));
        if (!c.above) {
            CHECK_FALSE(shown.elided());
            CHECK(label.width == doctest::Approx(shown.width()));
            // A fitting row is centred: the gap left of the icon equals the gap right of the
            // hotkey.
            CHECK(icon.x - b.x == doctest::Approx(b.x + b.width - (hotkey.x + hotkey.width)));
            CHECK(icon.x >= b.x);
            CHECK(hotkey.x - (label.x + label.width) == doctest::Approx(10));
        } else {
            CHECK(shown.elided());
            REQUIRE_FALSE(shown.glyphs().empty());
            const auto& last = shown.glyphs().back();
            CHECK(last.id == shown.fonts()[last.font].face->glyph_index(0x2026));
            CHECK(label.x + shown.width() <= hotkey.x - 10 + 0.01f);
            CHECK(icon.x >= b.x + 14);
            CHECK(hotkey.x + hotkey.width <= b.x + b.width - 14 + 0.01f);
        }
    }
}

// Two clicks on the same segment report twice, each after current_tab became 1. A core write of 2
// reports nothing but slides the thumb, done within 190 ms. Switching to Japanese relabels the
// segments and the pick button while keeping the tab and the thumb.
TEST_CASE("tab bar: clicks notify with the snapshot, core writes only move the thumb, labels follow the language") {
    Fixture f;
    auto& tabs = f.tabs();
    auto segs = tabs.segments();
    REQUIRE(segs.size() == 3);
    CHECK(segs[0]->label() == "Values");
    CHECK(tabs.control().font_size() == doctest::Approx(12.5f));
    CHECK(tabs.control().item_height() == 30);
    f.click(*segs[1]);
    f.click(*segs[1]);
    CHECK(f.log() == Log{"tab-changed 1 tab=1", "tab-changed 1 tab=1"});
    CHECK(f.mw->current_tab() == 1);
    f.platform.advance(200ms);

    f.mw->current_tab = 2;
    // The thumb's x is a segment's start plus the 2-px inset. At W 400, from is 123.33 and to is
    // 244.67.
    const float from = tabs.control().item_width() + 2, to = 2 * tabs.control().item_width() + 2;
    CHECK(tabs.control().thumb().x() == doctest::Approx(from));
    f.platform.advance(90ms);
    CHECK(tabs.control().thumb().x() > from);
    CHECK(tabs.control().thumb().x() < to);
    f.platform.advance(100ms);
    CHECK(tabs.control().thumb().x() == doctest::Approx(to));
    CHECK(f.log().size() == 2);

    f.h.set_language("ja");
    f.window().update();
    // Expectations come from the window's translator, so they follow whichever Japanese texts are
    // installed.
    const auto tr = [&](const char* key) { return ui::tr_global(*f.mw)->translate_call(key); };
    REQUIRE(tr("app.tab_library") != "Library");
    segs = tabs.segments();
    REQUIRE(segs.size() == 3);
    CHECK(segs[2]->label() == tr("app.tab_library"));
    CHECK(f.pick().label().text() == tr("app.pick"));
    CHECK(f.mw->current_tab() == 2);
    CHECK(tabs.control().thumb().x() == doctest::Approx(to));
}

// The pill is the text width plus 44, centred. While fading in it rises from y 670 (720 - 50) to
// 660 (720 - 60), and a new text mid-show changes only its width and x.
TEST_CASE("toast: size, motion, text changes, pass-through and the width cap") {
    Fixture f;
    auto& toast = f.toast();
    auto& layer = toast.layer();
    f.mw->toast_text = std::string("Copied #FF6B35");
    f.mw->toast_visible = true;
    const float tw = toast.text().natural_size().width;
    f.window().update();
    CHECK(layer.width() == doctest::Approx(tw + 44));
    CHECK(layer.x() == doctest::Approx((400 - tw - 44) / 2));
    CHECK(layer.height() == 34);
    CHECK(layer.y() == doctest::Approx(720 - 50));
    CHECK(layer.opacity() == doctest::Approx(0));
    f.platform.advance(90ms);
    // After 90 ms the motion is about 94.6 % done: 9.46 of the 10-px rise, with opacity 0.946.
    CHECK(layer.y() == doctest::Approx(720 - 59.46).epsilon(0.002));
    CHECK(layer.opacity() == doctest::Approx(0.946).epsilon(0.005));
    // A second toast mid-show changes only the width and x.
    f.mw->toast_text = std::string("Added to favorites");
    const float tw2 = toast.text().natural_size().width;
    CHECK(layer.width() == doctest::Approx(tw2 + 44));
    CHECK(layer.x() == doctest::Approx((400 - tw2 - 44) / 2));
    f.platform.advance(90ms);
    CHECK(layer.y() == doctest::Approx(720 - 60));
    CHECK(layer.opacity() == doctest::Approx(1));
    // The text starts 32 in; since the pill is 44 wider than the text, 12 remain on the right.
    CHECK(toast.text().x() == 32);
    CHECK(toast.text().width() == doctest::Approx(tw2));
    CHECK(toast.dot().background() == f.mw->current_color());
    f.set_color({1, 2, 3});
    CHECK(toast.dot().background() == Color::from_rgb(0x010203));
    CHECK(toast.shadow().width() == layer.width());
    CHECK(toast.shadow().color() == Color::from_rgba(0x00000040));

    // A window height change moves it at once.
    f.window().set_size({400, 600});
    f.window().update();
    // At a height of 600 the resting y is 600 - 60 = 540.
    CHECK(layer.y() == doctest::Approx(540));
    // Clicks pass through.
    toolkit::Element* hit = f.window().element_at({200, 540 + 17});
    // Neither the element hit in the middle of the pill nor any of its ancestors may be the toast.
    for (toolkit::Element* e = hit; e; e = e->parent()) CHECK(e != &toast);

    // Hiding fades out within about 190 ms while the old text stays. The toast sinks back to the
    // lower y, 600 - 50 = 550.
    f.mw->toast_visible = false;
    f.platform.advance(90ms);
    CHECK(layer.opacity() > 0);
    CHECK(layer.opacity() < 0.1);
    CHECK(toast.text().text() == "Added to favorites");
    f.platform.advance(100ms);
    CHECK(layer.opacity() == doctest::Approx(0));
    CHECK(layer.y() == doctest::Approx(550));
}

// At W 380 the column is 348. The toast takes all of it at x 16 and leaves 348 - 44 = 304 for the
// text, which elides.
TEST_CASE("a toast too wide for the window is capped at the column width and elided") {
    Fixture g(380);
    auto& t = g.toast();
    g.mw->toast_text = std::string(90, 'W');
    g.window().update();
    REQUIRE(t.text().natural_size().width > 336);
    CHECK(t.layer().width() == 348);
    CHECK(t.layer().x() == 16);
    CHECK(t.text().width() == 304);
    CHECK(t.text().elide());
}

// With the settings page fully open, copy_format("hex") raises a toast. A pixel 40 px into the
// pill and 3 below its top must have the theme's pill colour, not the page's.
TEST_CASE("a toast is drawn over the open settings page") {
    for (bool dark : {false, true}) {
        Fixture f;
        ui::set_dark(*f.mw, dark);
        f.mw->settings_open = true;
        f.platform.advance(300ms);
        f.mw->copy_format("hex");
        f.window().update();
        f.platform.advance(300ms);
        const toolkit::Point at = f.toast().pill().window_position();
        CHECK(close_to(f.pixel(at.x + 40, at.y + 3), Color::from_rgb(dark ? 0xECECEF : 0x1B1C1F)));
    }
}

// The harness reports no accessibility problems at start, in edit mode or after switching to
// Japanese. The first tab segment itself exposes no role.
TEST_CASE("accessibility answers of the whole window, also after a language switch") {
    harness::Harness h({.fonts = true});
    CHECK(h.accessibility_problems() == std::vector<std::string>{});
    h.click("card.edit");
    CHECK(h.accessibility_problems() == std::vector<std::string>{});
    h.set_language("ja");
    h.advance(20ms);
    CHECK(h.accessibility_problems() == std::vector<std::string>{});
    CHECK(h.get("tabs.0").accessible_role() == toolkit::AccessibleRole::none);
}

// The hex display reads as text, labelled with the hex. Button touch areas expose no role of their
// own. In edit mode the field is an enabled, writable text input whose actions set the value and
// the selection.
TEST_CASE("accessibility of the hex field and the texts") {
    Fixture f;
    auto& card = f.card();
    CHECK(card.hex_display().accessible_role() == toolkit::AccessibleRole::text);
    CHECK(card.hex_display().accessible_label() == "#FF6B35");
    CHECK(card.rgb_line().accessible_label() == "rgb(255, 107, 53)");
    CHECK(f.pick().label().accessible_label() == "Pick color");
    CHECK(card.edit().touch_area().accessible_role() == toolkit::AccessibleRole::none);
    CHECK(f.strip().cells()[0]->touch_area().accessible_role() == toolkit::AccessibleRole::none);
    f.click(card.edit());
    auto& field = card.field();
    CHECK(field.accessible_role() == toolkit::AccessibleRole::text_input);
    CHECK(field.accessible_enabled());
    CHECK_FALSE(field.accessible_read_only());
    CHECK(field.accessible_value() == "#FF6B35");
    CHECK(field.accessible_action(toolkit::AccessibleAction::set_value, "rød"));
    CHECK(f.mw->hex_input() == "rød");
    // Selection offsets count UTF-8 bytes: "ø" takes bytes 1 and 2, so an offset of 2 moves to 3
    // and selects "d", while 1 selects "ød". An end of 99 stops at the text's end.
    CHECK(field.accessible_action(toolkit::AccessibleAction::set_selection, {}, 2, 99));
    CHECK(field.selected_text() == "d");  // 2 lies inside "ø": moved to the next boundary
    CHECK(field.accessible_action(toolkit::AccessibleAction::set_selection, {}, 1, 99));
    CHECK(field.selected_text() == "ød");
}

// Twelve images: light and dark themes, scales 1 and 2, and three states. The states are default,
// editing a light colour with the pointer gone, and a toast over the open settings page. Each
// waits 300 ms for animations and is compared with the stored image named by state, theme and
// scale.
TEST_CASE("golden images of the window's content") {
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            for (const char* state : {"default", "editing", "settings_toast"}) {
                Fixture f(400, 720, scale);
                ui::set_dark(*f.mw, dark);
                f.mw->hotkey_text = std::string("Ctrl+Alt+C");
                if (std::string(state) == "editing") {
                    f.set_color({0xF5, 0xE6, 0x8C});
                    f.click(f.card().edit());
                    // The pointer leaves the window so that no hover state appears in the image.
                    f.native().pointer_leave();
                }
                if (std::string(state) == "settings_toast") {
                    f.mw->settings_open = true;
                    f.platform.advance(300ms);
                    f.mw->copy_format("hex");  // a toast raised while the page covers the window
                    f.window().update();       // as after the core's dispatch
                }
                f.platform.advance(300ms);
                const std::string name = std::string("ui_content_") + state + (dark ? "_dark" : "_light") +
                                         (scale == 1 ? "_1x" : "_2x");
                golden::check(name, f.native().pixels());
            }
        }
    }
}
