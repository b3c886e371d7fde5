#include <doctest/doctest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/widgets/tests/fixture.hpp"
#include "toolkit/widgets/style.hpp"

using namespace toolkit;
using namespace toolkit::widgets;
using namespace std::chrono_literals;

namespace {

using test::Fixture;

ModelPtr<std::string> entries(int n) {
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i) rows.push_back("Entry " + std::to_string(i));
    return make_model(rows);
}

Point center_of(const Element& e) {
    const Point p = e.window_position();
    return {p.x + e.width() / 2, p.y + e.height() / 2};
}

// The row of an open combo list for entry `i` (its touch area).
TouchArea* list_row(ComboBox& combo, int i) {
    std::vector<TouchArea*> rows;
    std::function<void(Element&)> find = [&](Element& e) {
        for (Element* c : e.expanded_children()) {
            if (auto* t = dynamic_cast<TouchArea*>(c)) rows.push_back(t);
            find(*c);
        }
    };
    find(*combo.popup());
    return i < int(rows.size()) ? rows[std::size_t(i)] : nullptr;
}

// The elements that report a role to assistive technology, hidden ones included.
std::vector<Element*> reporting(Window& window) {
    std::vector<Element*> out;
    window.walk([&](Element& e) {
        if (e.accessible_role() != AccessibleRole::none) out.push_back(&e);
        return true;
    });
    return out;
}

}  // namespace

TEST_CASE("combo box: programmatic writes never notify; a replaced model keeps the index") {
    Fixture f;
    auto& combo = f.window.add<ComboBox>();
    combo.x = 20;
    combo.y = 20;
    combo.width = 150;
    int notified = 0;
    combo.selected = [&](int) { ++notified; };
    f.show();
    CHECK(combo.height() == 32);
    CHECK(combo.current_text() == "");
    combo.model = entries(5);
    combo.current_index = 3;
    CHECK(combo.current_text() == "Entry 3");
    combo.model = make_model<std::string>({"a", "b", "c", "d", "e"});
    CHECK(combo.current_index() == 3);
    CHECK(combo.current_text() == "d");
    combo.current_index = 9;  // out of range: nothing shown, nothing clamped
    CHECK(combo.current_text() == "");
    f.platform.advance(10ms);
    CHECK(notified == 0);
}

TEST_CASE("combo box: open, scroll to the 30th of 49 entries and pick it") {
    Fixture f;
    auto& combo = f.window.add<ComboBox>();
    combo.x = 20;
    combo.y = 20;
    combo.width = 120;
    combo.model = entries(49);
    Property<int> outer{0};
    combo.current_index.link(outer);
    std::vector<std::pair<int, int>> notified;
    combo.selected = [&](int i) { notified.emplace_back(i, outer()); };
    // Something under the list that must not see the clicks meant for the list.
    auto& under = f.window.add<TouchArea>();
    under.y = 60;
    under.height = 500;
    under.width = 400;
    int under_clicks = 0;
    under.clicked = [&] { ++under_clicks; };
    f.show();

    f.backend().click(60, 36);
    REQUIRE(combo.is_open());
    CHECK(combo.accessible_expanded());
    CHECK(f.window.focused() == &combo);
    ComboPopup& list = *combo.popup();
    CHECK(list.y() == doctest::Approx(54));
    CHECK(list.height() == doctest::Approx(12 * 32 + 8));  // twelve entries, then it scrolls
    Flickable& view = list.list().viewport();
    CHECK(view.max_scroll_y() == doctest::Approx(37 * 32));
    CHECK(list.list().vertical_bar().needed());

    // Wheel down until entry 29 is in view, then click it.
    for (int i = 0; i < 20 && view.scroll_y() < 29 * 32 + 35 - view.height(); ++i) f.backend().wheel(60, 200, 0, 90);
    TouchArea* row = list_row(combo, 29);
    REQUIRE(row);
    const Point at = center_of(*row);
    CHECK(at.y > list.y());
    CHECK(at.y < list.y() + list.height());
    f.backend().click(at.x, at.y);
    REQUIRE(notified.size() == 1);
    CHECK(notified[0] == std::pair{29, 29});
    CHECK_FALSE(combo.is_open());
    CHECK(combo.current_text() == "Entry 29");
    CHECK(under_clicks == 0);

    SUBCASE("an outside click dismisses without a choice and reaches nothing under it") {
        f.backend().click(60, 36);
        REQUIRE(combo.is_open());
        f.backend().click(350, 500);
        CHECK_FALSE(combo.is_open());
        CHECK(under_clicks == 0);
        CHECK(notified.size() == 1);
        f.backend().click(350, 500);  // now it does
        CHECK(under_clicks == 1);
    }
    SUBCASE("the list opens with the current entry in view") {
        f.backend().click(60, 36);
        CHECK(list.highlighted() == 29);
        CHECK(view.scroll_y() + view.height() >= 29 * 32 + 32);
        CHECK(view.scroll_y() <= 29 * 32);
    }
}

TEST_CASE("combo box keyboard: arrows, Home/End, Return and Escape") {
    Fixture f;
    auto& combo = f.window.add<ComboBox>();
    combo.width = 150;
    combo.model = entries(20);
    std::vector<int> notified;
    combo.selected = [&](int i) { notified.push_back(i); };
    f.show();
    combo.focus();
    REQUIRE(f.window.focused() == &combo);

    // Closed: the arrows choose at once, as a native drop-down list does.
    f.backend().key_press(Key::down);
    f.backend().key_press(Key::down);
    f.backend().key_press(Key::up);
    CHECK(combo.current_index() == 1);
    f.backend().key_press(Key::end);
    CHECK(combo.current_index() == 19);
    f.backend().key_press(Key::home);
    CHECK(notified == std::vector<int>{1, 2, 1, 19, 0});

    // Open: the arrows move the highlight only; Escape leaves everything as it was.
    f.backend().key_press(Key::down, {.alt = true});
    REQUIRE(combo.is_open());
    f.backend().key_press(Key::down);
    f.backend().key_press(Key::down);
    CHECK(combo.popup()->highlighted() == 2);
    CHECK(combo.current_index() == 0);
    f.backend().key_press(Key::escape);
    CHECK_FALSE(combo.is_open());
    CHECK(combo.current_index() == 0);
    CHECK(notified.size() == 5);

    // Return opens, End and Up move, Return picks.
    f.backend().key_press(Key::enter);
    REQUIRE(combo.is_open());
    f.backend().key_press(Key::end);
    f.backend().key_press(Key::up);
    f.backend().key_press(Key::enter);
    CHECK_FALSE(combo.is_open());
    CHECK(combo.current_index() == 18);
    CHECK(notified.back() == 18);
    CHECK(f.window.focused() == &combo);

    // F4, Alt+Up and Alt+Down close the list as Return does, taking the highlighted entry.
    const Key f4 = Key(std::uint16_t(Key::f1) + 3);
    struct Closing {
        Key key;
        Modifiers held;
    };
    for (const Closing& c : {Closing{f4, {}}, Closing{Key::up, {.alt = true}}, Closing{Key::down, {.alt = true}}}) {
        CAPTURE(int(c.key));
        const int from = combo.current_index();
        f.backend().key_press(f4);
        REQUIRE(combo.is_open());
        f.backend().key_press(Key::up);
        f.backend().key_press(c.key, c.held);
        CHECK_FALSE(combo.is_open());
        CHECK(combo.current_index() == from - 1);
        CHECK(notified.back() == from - 1);
    }
}

TEST_CASE("a disabled combo box is drawn disabled, cannot open and takes no focus") {
    Fixture f;
    auto& combo = f.window.add<ComboBox>();
    combo.width = 150;
    combo.model = entries(3);
    combo.current_index = 1;
    combo.enabled = false;
    f.show();
    f.backend().click(40, 16);
    CHECK_FALSE(combo.is_open());
    CHECK(f.window.focused() == nullptr);
    CHECK_FALSE(combo.accessible_enabled());
    combo.accessible_action(AccessibleAction::expand);
    CHECK_FALSE(combo.is_open());
    CHECK(combo.accessible_value() == "Entry 1");  // still shows its entry

    combo.enabled = true;
    f.backend().click(40, 16);
    CHECK(combo.is_open());
    combo.enabled = false;  // disabling closes it and lets focus go
    f.window.update();
    CHECK_FALSE(combo.is_open());
    CHECK(f.window.focused() == nullptr);
}

TEST_CASE("every popup closes when the window is hidden or loses activation") {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> leave, back;
    };
    const Case cases[] = {
        {"hide", [](Fixture& f) { f.window.hide(); }, [](Fixture& f) { f.window.show(); }},
        {"deactivation", [](Fixture& f) { f.backend().activate(false); },
         [](Fixture& f) { f.backend().activate(true); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Fixture f;
        auto& combo = f.window.add<ComboBox>();
        combo.width = 150;
        combo.model = entries(3);
        int chosen = 0;
        combo.selected = [&](int) { ++chosen; };
        auto& anchor = f.window.add<Element>();
        auto& menu = PopupLayer::of(anchor).add<PopupMenu>();
        menu.items = std::vector<MenuItem>{{"One", true, ""}};
        f.show();
        f.backend().click(40, 16);
        REQUIRE(combo.is_open());
        c.leave(f);
        f.window.update();
        CHECK_FALSE(combo.is_open());
        CHECK_FALSE(PopupLayer::of(combo).any_open());
        c.back(f);
        f.window.update();
        CHECK_FALSE(combo.is_open());  // nothing reopens by itself
        // A click where the list was reaches what lies there, not a stale entry.
        f.backend().click(40, 16 + 40);
        CHECK(chosen == 0);

        menu.popup({100, 100});
        REQUIRE(menu.is_open());
        c.leave(f);
        f.window.update();
        CHECK_FALSE(menu.is_open());
    }
}

TEST_CASE("combo box accessibility answers") {
    Fixture f;
    auto& combo = f.window.add<ComboBox>();
    combo.width = 150;
    combo.model = make_model<std::string>({"English", "한국어", "日本語", "中文"});
    combo.current_index = 2;
    f.show();
    // The box answers for its label: the choice is heard once.
    CHECK(reporting(f.window) == std::vector<Element*>{&combo});
    CHECK(combo.accessible_role() == AccessibleRole::combo_box);
    CHECK(combo.accessible_expandable());
    CHECK_FALSE(combo.accessible_expanded());
    CHECK(combo.accessible_value() == "日本語");
    CHECK(combo.accessible_enabled());
    CHECK(combo.supports(AccessibleAction::expand));
    CHECK_FALSE(combo.supports(AccessibleAction::set_value));
    CHECK(combo.accessible_action(AccessibleAction::expand));
    CHECK(combo.accessible_expanded());
}

TEST_CASE("line edit: edited for every user change, never for programmatic writes") {
    Fixture f;
    auto& edit = f.window.add<LineEdit>();
    edit.x = 10;
    edit.y = 10;
    edit.width = 200;
    Property<std::string> outer{std::string("")};
    edit.text.link(outer);
    std::vector<std::string> seen;
    edit.edited = [&] { seen.push_back(outer()); };
    int accepted = 0;
    edit.accepted = [&] { ++accepted; };
    f.show();
    CHECK(edit.height() >= 32);

    outer = std::string("programmatic");
    f.platform.advance(1ms);
    CHECK(seen.empty());
    CHECK(edit.input().text() == "programmatic");
    outer = std::string("");

    f.backend().click(50, 26);
    REQUIRE(f.window.focused() == &edit.input());
    CHECK(edit.has_focus());
    f.backend().type("{r}");
    CHECK(seen == std::vector<std::string>{"{", "{r", "{r}"});
    f.backend().key_press(Key::backspace);
    CHECK(seen.back() == "{r");
    f.platform.clipboard = std::string("g}");
    f.backend().key_press(Key::v, {.control = true});
    CHECK(seen.back() == "{rg}");
    f.backend().key_press(Key::a, {.control = true});
    f.backend().key_press(Key::x, {.control = true});
    CHECK(seen.back() == "");
    CHECK(f.platform.clipboard == "{rg}");
    CHECK(seen.size() == 6);
    f.backend().key_press(Key::enter);
    CHECK(accepted == 1);
    CHECK(seen.size() == 6);

    SUBCASE("read-only: typing changes nothing") {
        edit.read_only = true;
        f.backend().type("x");
        CHECK(outer() == "");
        CHECK(seen.size() == 6);
    }
}

TEST_CASE("focus kept in an inactive window does not show: line edit and combo box look unfocused there") {
    Fixture f;
    auto& edit = f.window.add<LineEdit>();
    edit.x = 10;
    edit.y = 10;
    edit.width = 200;
    auto& combo = f.window.add<ComboBox>();
    combo.x = 10;
    combo.y = 100;
    combo.width = 150;
    combo.model = entries(3);
    f.show();
    struct Case {
        const char* name;
        Element& focus;
        Point mark;  // a pixel of the accent that marks the focus
    };
    const Case cases[] = {
        {"line edit: the underline", edit.input(), {110, 10 + edit.height() - 2}},  // above the border
        {"combo box: the border", combo, {85, 100}},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        auto accent_drawn = [&] { return f.backend().pixels().pixel(int(c.mark.x), int(c.mark.y)) == palette().accent; };
        f.window.set_focus(&c.focus);
        f.platform.advance(20ms);
        CHECK(accent_drawn());
        f.backend().activate(false);
        f.platform.advance(20ms);
        CHECK(f.window.focused() == &c.focus);
        CHECK_FALSE(accent_drawn());
        f.backend().activate(true);
        f.platform.advance(20ms);
        CHECK(accent_drawn());
    }
}

TEST_CASE("line edit accessibility: answers and the set-value and set-selection actions") {
    Fixture f;
    auto& edit = f.window.add<LineEdit>();
    edit.width = 200;
    edit.placeholder_text = "{r}, {g}, {b}";
    int edits = 0;
    edit.edited = [&] { ++edits; };
    f.show();
    // Only the field answers; its editor and its placeholder (shown or not) report nothing.
    CHECK(reporting(f.window) == std::vector<Element*>{&edit});
    CHECK(edit.accessible_role() == AccessibleRole::text_input);
    CHECK(edit.accessible_placeholder() == "{r}, {g}, {b}");
    CHECK(edit.accessible_enabled());
    CHECK_FALSE(edit.accessible_read_only());
    CHECK(edit.accessible_action(AccessibleAction::set_value, "añb"));
    CHECK(edits == 1);
    CHECK(edit.text() == "añb");
    CHECK(edit.accessible_value() == "añb");

    struct Case {
        int start, end, anchor, cursor;
    };
    // "añb": a is byte 0, ñ bytes 1-2, b byte 3.
    for (auto [start, end, anchor, cursor] : {Case{0, 3, 0, 3}, Case{2, 3, 3, 3}, Case{1, 99, 1, 4}, Case{9, 9, 4, 4}}) {
        CHECK(edit.accessible_action(AccessibleAction::set_selection, {}, start, end));
        CHECK(edit.input().anchor_position() == anchor);
        CHECK(edit.input().cursor_position() == cursor);
    }
    CHECK(edits == 1);

    CHECK(reporting(f.window) == std::vector<Element*>{&edit});

    edit.read_only = true;
    CHECK(edit.accessible_read_only());
    edit.accessible_action(AccessibleAction::set_value, "nope");
    CHECK(edit.text() == "añb");
}

TEST_CASE("line edit context menu: undo, cut, copy, paste, delete and select all") {
    Fixture f;
    auto& edit = f.window.add<LineEdit>();
    edit.x = 10;
    edit.y = 10;
    edit.width = 200;
    edit.text = std::string("hello world");
    int edits = 0;
    edit.edited = [&] { ++edits; };
    f.show();

    f.backend().pointer_press(60, 26, PointerButton::right);
    f.backend().pointer_release(60, 26, PointerButton::right);
    PopupMenu* menu = edit.context_menu();
    REQUIRE(menu);
    REQUIRE(menu->is_open());
    CHECK(f.window.focused() == menu);
    auto texts = [&] {
        std::vector<std::string> t;
        for (const MenuItem& item : menu->items()) t.push_back(item.separator ? "|" : menu_label(item.text).text);
        return t;
    };
    auto enabled = [&] {
        std::vector<bool> e;
        for (const MenuItem& item : menu->items())
            if (!item.separator) e.push_back(item.enabled);
        return e;
    };
    CHECK(texts() == std::vector<std::string>{"Undo", "|", "Cut", "Copy", "Paste", "Delete", "|", "Select All"});
    // Nothing to undo, nothing selected, an empty clipboard.
    CHECK(enabled() == std::vector<bool>{false, false, false, false, false, true});
    CHECK(menu->x() == doctest::Approx(60));
    CHECK(menu->y() == doctest::Approx(26));

    // Keyboard: Down skips the disabled entries and the separators; Return picks Select All.
    f.backend().key_press(Key::down);
    CHECK(menu->highlighted() == 7);
    f.backend().key_press(Key::enter);
    CHECK_FALSE(menu->is_open());
    CHECK(f.window.focused() == &edit.input());
    CHECK(edit.input().selected_text() == "hello world");

    enum { undo, cut = 2, copy, paste, erase, select_all = 7 };
    // Mouse: Copy, Cut, Paste, Undo (twice), Select All and Delete.
    auto pick = [&](int index) {
        f.backend().pointer_press(60, 26, PointerButton::right);
        f.backend().pointer_release(60, 26, PointerButton::right);
        REQUIRE(menu->is_open());
        const Rect row = menu->item_rect(index);
        const float row_y = menu->y() + row.y + row.height / 2;
        f.backend().pointer_move(menu->x() + 30, row_y);
        f.backend().click(menu->x() + 30, row_y);
    };
    pick(copy);
    CHECK(f.platform.clipboard == "hello world");
    CHECK(edits == 0);
    pick(cut);
    CHECK(edit.text() == "");
    CHECK(edits == 1);
    pick(paste);
    CHECK(edit.text() == "hello world");
    CHECK(edits == 2);
    pick(undo);
    CHECK(edit.text() == "");
    CHECK(edits == 3);
    pick(undo);
    CHECK(edit.text() == "hello world");
    CHECK(edit.input().selected_text() == "hello world");  // the cut text comes back selected
    CHECK(edits == 4);
    pick(select_all);
    f.backend().pointer_press(60, 26, PointerButton::right);
    f.backend().pointer_release(60, 26, PointerButton::right);
    CHECK(enabled() == std::vector<bool>{false, true, true, true, true, true});
    f.backend().key_press(Key::escape);
    pick(erase);
    CHECK(edit.text() == "");
    CHECK(f.platform.clipboard == "hello world");  // Delete leaves the clipboard alone
    CHECK(edits == 5);

    SUBCASE("a disabled item cannot be picked; Escape and outside clicks dismiss") {
        pick(cut);  // Cut is disabled now: the menu stays open
        CHECK(menu->is_open());
        CHECK(edits == 5);
        f.backend().key_press(Key::escape);
        CHECK_FALSE(menu->is_open());
        CHECK(f.window.focused() == &edit.input());
        f.backend().pointer_press(60, 26, PointerButton::right);
        f.backend().pointer_release(60, 26, PointerButton::right);
        f.backend().click(390, 590);
        CHECK_FALSE(menu->is_open());
    }
    SUBCASE("a read-only field offers only Copy and Select All") {
        edit.text = std::string("fixed");
        edit.read_only = true;
        edit.select_all();
        f.backend().pointer_press(60, 26, PointerButton::right);
        f.backend().pointer_release(60, 26, PointerButton::right);
        CHECK(enabled() == std::vector<bool>{false, false, true, false, false, true});
    }
}

TEST_CASE("a bare text input opts into the same context menu") {
    Fixture f;
    auto& input = f.window.add<MenuTextInput>();
    input.width = 200;
    input.height = 30;
    f.show();
    input.focus();
    f.backend().type("ab");
    f.backend().pointer_press(20, 15, PointerButton::right);
    f.backend().pointer_release(20, 15, PointerButton::right);
    PopupMenu* menu = input.context_menu();
    REQUIRE(menu);
    REQUIRE(input.menu_open());
    CHECK(input.has_focus());  // still drawn focused while its menu is open
    REQUIRE(menu->items().size() == 8);
    CHECK(menu->items()[0].text == "&Undo");
    CHECK(menu->items()[0].enabled);
    menu->pick(0);
    CHECK(input.text() == "");
    CHECK(f.window.focused() == &input);
}

TEST_CASE("menus and lists as native ones: access keys, separators, underlines and one shaded row") {
    const Modifiers shift{.shift = true};
    // A focused field holding `text`, the caret at its end.
    auto field = [](Fixture& f, const char* text) -> LineEdit& {
        auto& edit = f.window.add<LineEdit>();
        edit.x = 10, edit.y = 10, edit.width = 300;
        edit.text = std::string(text);
        f.show();
        edit.focus_input();
        f.backend().key_press(Key::end);
        return edit;
    };
    auto open_menu = [](Fixture& f, LineEdit& edit) {
        f.backend().pointer_press(60, 26, PointerButton::right);
        f.backend().pointer_release(60, 26, PointerButton::right);
        REQUIRE(edit.menu_open());
        return edit.context_menu();
    };

    SUBCASE("a typed access key runs its entry at once; other keys leave the menu open") {
        struct Case {
            const char* typed;
            const char* text;       // the field's text afterwards
            const char* clipboard;  // the clipboard's afterwards
            const char* selected;
        };
        // "hello world!" with "world" selected, "XY" on the clipboard, the "!" typed last.
        const Case cases[] = {
            {"u", "hello world", "XY", ""},
            {"t", "hello !", "world", ""},
            {"c", "hello world!", "world", "world"},
            {"p", "hello XY!", "XY", ""},
            {"P", "hello XY!", "XY", ""},
            {"d", "hello !", "XY", ""},
            {"a", "hello world!", "XY", "hello world!"},
        };
        for (const Case& c : cases) {
            CAPTURE(c.typed);
            Fixture f;
            LineEdit& edit = field(f, "hello world");
            f.backend().type("!");
            edit.input().set_selection_offsets(6, 11);
            f.platform.clipboard = std::string("XY");
            open_menu(f, edit);
            f.backend().type(c.typed);
            CHECK_FALSE(edit.menu_open());
            CHECK(edit.text() == c.text);
            CHECK(f.platform.clipboard == c.clipboard);
            CHECK(edit.input().selected_text() == c.selected);
            CHECK(f.window.focused() == &edit.input());
        }
        // A key no entry has, or the key of a disabled entry, changes nothing.
        Fixture f;
        LineEdit& edit = field(f, "abc");
        PopupMenu* menu = open_menu(f, edit);
        f.backend().type("x");
        f.backend().type("t");  // Cut: nothing is selected
        CHECK(menu->is_open());
        CHECK(edit.text() == "abc");
    }

    SUBCASE("separators split the groups; underlines show when the keyboard opened the menu") {
        struct Case {
            const char* how;
            std::function<void(Fixture&)> open;
            bool always = false;  // the user's setting: underline always
            bool at_caret = false;
            bool underlined = false;
        };
        const Case cases[] = {
            {"right click", [](Fixture& f) { f.backend().click(60, 26, PointerButton::right); }},
            {"right click, underlines always", [](Fixture& f) { f.backend().click(60, 26, PointerButton::right); },
             true, false, true},
            {"Shift+F10", [&](Fixture& f) { f.backend().key_press(Key(std::uint16_t(Key::f1) + 9), shift); }, false,
             true, true},
            {"the Menu key",
             [](Fixture& f) {
                 f.backend().key_press(Key::menu);
                 f.backend().key_release(Key::menu);
             },
             false, true, true},
            {"another program's request from the keyboard", [](Fixture& f) { f.backend().context_menu(std::nullopt); },
             false, true, true},
            {"another program's request at the pointer", [](Fixture& f) { f.backend().context_menu(Point{60, 26}); }},
        };
        for (const Case& c : cases) {
            CAPTURE(c.how);
            Fixture f;
            f.platform.menu_underlines_always = c.always;
            LineEdit& edit = field(f, "hello");
            c.open(f);
            REQUIRE(edit.menu_open());
            PopupMenu& menu = *edit.context_menu();
            const Rect caret = edit.input().caret_rect();
            const Point want = c.at_caret ? Point{caret.x, caret.bottom()} : Point{60, 26};
            CHECK(menu.x() == doctest::Approx(want.x));
            CHECK(menu.y() == doctest::Approx(want.y));
            std::vector<Element*> underlines;
            f.window.walk([&](Element& e) {
                if (e.test_name == "menu.access_key" && e.visible_in_window()) underlines.push_back(&e);
                return true;
            });
            CHECK(underlines.size() == (c.underlined ? 6u : 0u));
            f.backend().key_press(Key::escape);
        }

        // The second item and the second last are lines, not commands: the keys pass them.
        Fixture f;
        LineEdit& edit = field(f, "");
        f.backend().type("hello");
        f.platform.clipboard = std::string("x");
        PopupMenu& menu = *open_menu(f, edit);
        REQUIRE(menu.items().size() == 8);
        CHECK(menu.items()[1].separator);
        CHECK(menu.items()[6].separator);
        for (int want : {0, 4, 7, 0}) {  // Undo, Paste, Select All: the others are disabled
            f.backend().key_press(Key::down);
            CHECK(menu.highlighted() == want);
        }
        f.platform.advance(20ms);
        for (int i : {1, 6}) {
            CAPTURE(i);
            const Rect line = menu.item_rect(i);
            CHECK(line.height < menu.item_rect(0).height / 2);
            auto at = [&](float dy) { return f.backend().pixels().pixel(int(menu.x() + 40), int(menu.y() + line.y + dy)); };
            CHECK(at(1) == Style::light_palette().popup);
            CHECK(at(4) != Style::light_palette().popup);
            CHECK(at(7) == Style::light_palette().popup);
        }
    }

    SUBCASE("an open list shades only the highlighted row; the current entry keeps its mark") {
        struct Case {
            const char* how;
            std::function<void(Fixture&, ComboBox&)> move;
            int highlighted;
        };
        const Case cases[] = {
            {"opened", [](Fixture&, ComboBox&) {}, 2},
            {"Down", [](Fixture& f, ComboBox&) { f.backend().key_press(Key::down); }, 3},
            {"a typed letter", [](Fixture& f, ComboBox&) { f.backend().type("d"); }, 4},
            {"the pointer", [](Fixture& f, ComboBox& combo) {
                 const Point at = center_of(*list_row(combo, 0));
                 f.backend().pointer_move(at.x, at.y);
             }, 0},
        };
        for (const Case& c : cases) {
            CAPTURE(c.how);
            Fixture f;
            auto& combo = f.window.add<ComboBox>();
            combo.width = 150;
            combo.model = make_model<std::string>({"HEX", "RGB", "HSL", "HSV", "Decimal"});
            combo.current_index = 2;
            f.show();
            combo.focus();
            f.backend().key_press(Key::down, {.alt = true});
            REQUIRE(combo.is_open());
            c.move(f, combo);
            CHECK(combo.popup()->highlighted() == c.highlighted);
            for (int i = 0; i < 5; ++i) {
                CAPTURE(i);
                const auto& cells = list_row(combo, i)->parent()->children();
                const auto& fill = dynamic_cast<Rectangle&>(*cells[0]);
                const auto& pill = dynamic_cast<Rectangle&>(*cells[2]);
                CHECK((fill.background() == palette().item_hover) == (i == c.highlighted));
                CHECK(pill.visible() == (i == 2));
            }
        }
    }
}

TEST_CASE("scroll view: bars only on overflow, over the content, and both ways of scrolling") {
    Fixture f;
    auto& view = f.window.add<ScrollView>();
    view.width = 300;
    view.height = 200;
    auto& column = view.add_content<Column>();
    column.spacing = 0;
    std::vector<Element*> rows;
    auto add_row = [&] {
        auto& r = column.add<Element>();
        r.fixed_height(50);
        r.min_width = 120;
        rows.push_back(&r);
    };
    for (int i = 0; i < 3; ++i) add_row();
    f.show();
    CHECK(view.implicit_layout_info(Orientation::vertical).preferred == 150);
    CHECK_FALSE(view.vertical_bar().needed());
    CHECK_FALSE(view.vertical_bar().visible());
    CHECK(column.width() == 300);

    for (int i = 0; i < 5; ++i) add_row();  // 400 px of content in 200
    f.platform.advance(1ms);
    CHECK(view.vertical_bar().needed());
    CHECK_FALSE(view.horizontal_bar().needed());
    CHECK(column.width() == 300);  // the bar takes no width from the content
    CHECK(view.vertical_bar().x() == 300 - SCROLLBAR_WIDTH);
    CHECK(view.implicit_layout_info(Orientation::vertical).preferred == 400);

    PopupLayer::of(view);  // a popup layer with nothing open lets the wheel through
    f.backend().wheel(100, 100, 0, 60);
    CHECK(view.viewport().scroll_y() == 60);
    f.backend().wheel(100, 100, 0, 1000);
    CHECK(view.viewport().scroll_y() == 200);  // clamped at the end

    // The thumb is half the track (200 of 400); dragging it by a quarter track moves half the range back.
    ScrollBar& bar = view.vertical_bar();
    const float track = 200 - 4;
    CHECK(bar.thumb_length() == doctest::Approx(track / 2));
    const float grab_y = bar.thumb_position() + 10;
    const float bx = 300 - 4;
    f.backend().pointer_press(bx, grab_y);
    CHECK(bar.dragging());
    f.backend().pointer_move(bx, grab_y - track / 4);
    CHECK(view.viewport().scroll_y() == doctest::Approx(100));
    f.backend().pointer_move(bx, -500);  // dragging past the end holds at the start
    CHECK(view.viewport().scroll_y() == 0);
    f.backend().pointer_release(bx, -500);
    CHECK_FALSE(bar.dragging());
    // A press on the track below the thumb moves by a page.
    f.backend().click(bx, 190);
    CHECK(view.viewport().scroll_y() == doctest::Approx(175));

    SUBCASE("a narrow view scrolls sideways down to the content's minimum width") {
        view.width = 100;
        f.platform.advance(1ms);
        CHECK(view.horizontal_bar().needed());
        CHECK(column.width() == 120);
        CHECK(view.viewport().max_scroll_x() == 20);
    }
}

TEST_CASE("scroll view: an offset past a new end of the content comes back to it, both ways") {
    struct Case {
        const char* name;
        Orientation axis;
        float content, view;  // the new content and view extents along `axis`
        float end;            // the new largest offset
    };
    const Case cases[] = {
        {"content narrower, part of the old overflow left", Orientation::horizontal, 400, 300, 100},
        {"content narrower, fits", Orientation::horizontal, 250, 300, 0},
        {"view wider", Orientation::horizontal, 500, 450, 50},
        {"content shorter, part of the old overflow left", Orientation::vertical, 300, 200, 100},
        {"content shorter, fits", Orientation::vertical, 150, 200, 0},
        {"view taller", Orientation::vertical, 600, 500, 100},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        Fixture f;
        auto& view = f.window.add<ScrollView>();
        view.width = 300;
        view.height = 200;
        auto& content = view.add_content<Element>();
        content.min_width = 500;
        content.fixed_height(600);
        f.show();
        f.backend().wheel(100, 100, 1000, 1000);  // both ways to the end
        REQUIRE(view.viewport().scroll_x() == 200);
        REQUIRE(view.viewport().scroll_y() == 400);

        const bool across = c.axis == Orientation::horizontal;
        f.platform.event_loop().post([&] {
            if (across) {
                content.min_width = c.content;
                view.width = c.view;
            } else {
                content.fixed_height(c.content);
                view.height = c.view;
            }
        });
        f.platform.advance(1ms);
        const float offset = across ? view.viewport().scroll_x() : view.viewport().scroll_y();
        const float other = across ? view.viewport().scroll_y() : view.viewport().scroll_x();
        CHECK(offset == c.end);
        CHECK(other == (across ? 400 : 200));  // the other axis keeps its place
        // The content is drawn from the kept offset, not from the old one.
        const Point at = content.window_position();
        CHECK((across ? at.x : at.y) == -c.end);
    }
}

// Wraps like text: the narrower it is, the taller it wants to be.
struct HeightForWidth : Element {
    LayoutInfo implicit_layout_info(Orientation o) const override {
        if (o == Orientation::horizontal) return {0, 100, UNBOUNDED, 1};
        return {0, 24000 / std::max(1.0f, width()), UNBOUNDED, 0};
    }
};

TEST_CASE("scroll view: content whose height follows its width, in a stretching column cell") {
    Fixture f;
    auto& outer = f.window.add<Column>();
    auto& view = outer.add<ScrollView>();
    view.vertical_stretch = 1;
    auto& column = view.add_content<Column>();
    auto& item = column.add<HeightForWidth>();
    f.show();
    // The item's width comes from the view's width alone, never from the height the
    // column gives the view, so measuring it is no binding loop.
    CHECK(item.width() == doctest::Approx(400));
    CHECK(view.layout_info(Orientation::vertical).preferred == doctest::Approx(60));
    f.window.set_size({200, 600});
    CHECK(view.layout_info(Orientation::vertical).preferred == doctest::Approx(120));
}

TEST_CASE("scroll view: a bar takes the pointer only on the strip it draws") {
    Fixture f;
    auto& view = f.window.add<ScrollView>();
    view.width = 300;
    view.height = 200;
    auto& column = view.add_content<Column>();
    int clicks = 0;
    for (int i = 0; i < 8; ++i) {
        auto& row = column.add<TouchArea>();
        row.fixed_height(50);
        row.clicked = [&] { ++clicks; };
    }
    f.show();
    ScrollBar& bar = view.vertical_bar();
    REQUIRE(bar.visible());
    CHECK(bar.thickness() == 2);
    // The band's inner part belongs to the row below it while the bar is thin.
    f.backend().click(300 - SCROLLBAR_WIDTH + 2, 20);
    f.backend().click(300 - 6, 20);
    CHECK(clicks == 2);
    CHECK_FALSE(bar.hovered());
    CHECK(view.viewport().scroll_y() == 0);
    // On the thin strip the bar widens, and then holds the pointer over its new width.
    f.backend().pointer_move(300 - 3, 20);
    CHECK(bar.hovered());
    f.platform.advance(200ms);
    CHECK(bar.thickness() == 6);
    f.backend().pointer_move(300 - 7, 20);
    CHECK(bar.hovered());
    f.backend().click(300 - 7, 190);  // the track below the thumb: a page down
    CHECK(view.viewport().scroll_y() == doctest::Approx(175));
    CHECK(clicks == 2);
    f.backend().pointer_move(300 - 11, 20);
    CHECK_FALSE(bar.hovered());
}

TEST_CASE("popup menu: the mouse highlights, keys wrap and skip disabled items") {
    Fixture f;
    auto& anchor = f.window.add<Element>();
    f.show();
    auto& menu = PopupLayer::of(anchor).add<PopupMenu>();
    menu.items = std::vector<MenuItem>{{"One", true, ""}, {"Two", false, ""}, {"Three", true, ""}};
    std::vector<int> picked;
    menu.activated = [&](int i) { picked.push_back(i); };
    menu.popup({390, 590});  // near the corner: flips up and left
    CHECK(menu.is_open());
    CHECK(menu.x() + menu.width() <= 390);
    CHECK(menu.y() + menu.height() <= 590);
    f.backend().key_press(Key::up);
    CHECK(menu.highlighted() == 2);
    f.backend().key_press(Key::down);
    CHECK(menu.highlighted() == 0);
    f.backend().key_press(Key::down);
    CHECK(menu.highlighted() == 2);
    f.backend().pointer_move(menu.x() + 20, menu.y() + 4 + 15);
    CHECK(menu.highlighted() == 0);
    f.backend().key_press(Key::enter);
    CHECK(picked == std::vector<int>{0});
    CHECK_FALSE(menu.is_open());
}
