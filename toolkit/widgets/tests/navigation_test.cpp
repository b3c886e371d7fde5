#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/widgets/tests/fixture.hpp"

using namespace toolkit;
using namespace toolkit::widgets;
using namespace std::chrono_literals;

namespace {

using test::Fixture;

// The keys a hotkey can use, as its key list offers them.
ModelPtr<std::string> hotkey_keys() {
    std::vector<std::string> rows{"None"};
    for (char c = 'A'; c <= 'Z'; ++c) rows.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) rows.emplace_back(1, c);
    for (const char* f : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"}) rows.emplace_back(f);
    return make_model(rows);
}

bool inside(Rect inner, Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() + 0.01f &&
           inner.bottom() <= outer.bottom() + 0.01f;
}

Rect window_rect(const Element& e) {
    const Point p = e.window_position();
    return {p.x, p.y, e.width(), e.height()};
}

}  // namespace

TEST_CASE("Tab and Shift+Tab move the focus in tree order, wrapping, past disabled and hidden controls") {
    Fixture f;
    auto& column = f.window.add<Column>();
    auto& first = column.add<LineEdit>();
    auto& combo = column.add<ComboBox>();
    combo.model = hotkey_keys();
    auto& disabled = column.add<ComboBox>();
    disabled.model = hotkey_keys();
    disabled.enabled = false;
    auto& hidden = column.add<LineEdit>();
    hidden.visible = false;
    auto& last = column.add<LineEdit>();
    first.text = std::string("first");
    last.text = std::string("last");
    f.window.show();
    first.focus_input();

    struct Step {
        bool shift;
        Element* lands_on;
    };
    const Step steps[] = {
        {false, &combo},          // a line edit lets Tab go
        {false, &last.input()},   // past the disabled box and the hidden field
        {false, &first.input()},  // wraps at the end
        {true, &last.input()},    // and back at the start
        {true, &combo},
        {true, &first.input()},
    };
    for (const Step& s : steps) {
        f.backend().key_press(Key::tab, {.shift = s.shift});
        CHECK(f.window.focused() == s.lands_on);
        CHECK_FALSE(combo.is_open());
        // A field Tab lands on has all of its text selected, as in a dialog.
        if (auto* input = dynamic_cast<TextInput*>(s.lands_on)) CHECK(input->selected_text() == input->text());
    }
    // A click still places the caret.
    const Point at = first.window_position();
    f.backend().click(at.x + 13, at.y + 16);
    CHECK(f.window.focused() == &first.input());
    CHECK_FALSE(first.input().has_selection());

    // An open list closes first; the focus then moves on from its box.
    f.backend().key_press(Key::tab);
    f.backend().key_press(Key(std::uint16_t(Key::f1) + 3));  // F4
    REQUIRE(combo.is_open());
    f.backend().key_press(Key::tab);
    CHECK_FALSE(combo.is_open());
    CHECK(f.window.focused() == &last.input());

    // So does a line edit's context menu.
    last.open_context_menu({10, 10});
    REQUIRE(last.menu_open());
    f.backend().key_press(Key::tab, {.shift = true});
    CHECK_FALSE(last.menu_open());
    CHECK(f.window.focused() == &combo);
}

TEST_CASE("Tab scrolls the control it focuses into view") {
    Fixture f;
    auto& view = f.window.add<ScrollView>();
    view.width = 300;
    view.height = 100;
    auto& column = view.add_content<Column>();
    std::vector<LineEdit*> fields;
    for (int i = 0; i < 8; ++i) fields.push_back(&column.add<LineEdit>());
    f.window.show();
    fields[0]->focus_input();

    for (int i = 1; i < 8; ++i) {
        f.backend().key_press(Key::tab);
        REQUIRE(f.window.focused() == &fields[std::size_t(i)]->input());
        CHECK(inside(window_rect(*fields[std::size_t(i)]), window_rect(view.viewport())));
    }
    f.backend().key_press(Key::tab);  // wraps to the top, which scrolls back
    CHECK(view.viewport().scroll_y() == 0);
}

TEST_CASE("type-ahead in a combo box: the next entry starting with what was typed") {
    struct Case {
        const char* name;
        std::vector<std::string> typed;  // each typed within the second after the one before
        int from;
        int lands_on;
        int choices;  // entries chosen on the way while closed
    };
    // None 0, A–Z 1–26, 0–9 27–36, F1–F12 37–48.
    const Case cases[] = {
        {"one letter", {"k"}, 0, 11, 1},
        {"upper case alike", {"K"}, 0, 11, 1},
        {"a digit", {"3"}, 0, 30, 1},
        {"a letter again cycles", {"f", "f", "f"}, 0, 38, 3},
        {"cycling wraps to the top", {"n", "n"}, 0, 0, 2},
        {"past the end to the first", {"a"}, 40, 1, 1},
        {"a prefix", {"f", "1", "2"}, 0, 48, 3},
        {"nothing starts with it", {"#"}, 5, 5, 0},
        {"a prefix nothing starts with", {"n", "x"}, 0, 14, 1},
    };
    for (const bool open : {false, true}) {
        for (const Case& c : cases) {
            CAPTURE(c.name);
            CAPTURE(open);
            Fixture f;
            auto& combo = f.window.add<ComboBox>();
            combo.model = hotkey_keys();
            combo.current_index = c.from;
            std::vector<int> notified;
            combo.selected = [&](int i) { notified.push_back(i); };
            f.window.show();
            combo.focus();
            if (open) combo.open_popup();
            for (const std::string& t : c.typed) {
                f.backend().type(t);
                f.platform.advance(300ms);
            }
            if (open) {
                REQUIRE(combo.is_open());
                CHECK(combo.popup()->highlighted() == c.lands_on);
                CHECK(combo.current_index() == c.from);
                CHECK(notified.empty());
            } else {
                CHECK_FALSE(combo.is_open());
                CHECK(combo.current_index() == c.lands_on);
                // Each step to another entry is a choice of the user's.
                CHECK(int(notified.size()) == c.choices);
                if (!notified.empty()) CHECK(notified.back() == c.lands_on);
            }
        }
    }

    // A pause starts a new prefix: "F", then "1" a second and a half later is the digit.
    Fixture f;
    auto& combo = f.window.add<ComboBox>();
    combo.model = hotkey_keys();
    f.window.show();
    combo.focus();
    f.backend().type("f");
    f.platform.advance(1500ms);
    f.backend().type("1");
    CHECK(combo.current_index() == 28);
}

TEST_CASE("popups stay inside a small work area, whichever edge they open at") {
    Fixture f;
    f.window.set_size({800, 800});
    // The window hangs over its monitor's work area on every side.
    const Rect work{100, 100, 600, 600};
    f.backend().set_work_area(work);
    auto& combo = f.window.add<ComboBox>();
    combo.model = hotkey_keys();
    combo.width = 150;
    combo.height = 32;
    auto& field = f.window.add<LineEdit>();
    field.width = 150;
    field.height = 32;
    f.window.show();

    struct Case {
        const char* edge;
        Point at;
        bool list_below;
    };
    const Case cases[] = {
        {"top left", {110, 110}, true},
        {"top right", {640, 110}, true},
        {"bottom left", {110, 640}, false},
        {"bottom right", {640, 640}, false},
        {"past the left", {40, 300}, true},
        {"past the right", {700, 300}, true},
        // Hardly any room either way: as much as fits on the larger side.
        {"middle", {300, 420}, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.edge);
        combo.x = c.at.x;
        combo.y = c.at.y;
        combo.open_popup();
        REQUIRE(combo.is_open());
        const Rect list = window_rect(*combo.popup());
        CHECK(inside(list, work));
        CHECK((list.y >= c.at.y + 32) == c.list_below);
        CHECK(list.width >= 150);
        combo.close_popup();

        field.x = c.at.x;
        field.y = c.at.y;
        field.open_context_menu({c.at.x + 10, c.at.y + 20});
        REQUIRE(field.menu_open());
        CHECK(inside(window_rect(*field.context_menu()), work));
        f.backend().key_press(Key::escape);
    }
}

TEST_CASE("a combo list is as wide as its widest entry") {
    Fixture f;
    auto& combo = f.window.add<ComboBox>();
    combo.model = make_model(std::vector<std::string>{"None", "Ctrl + Alt + Shift + Win", "Alt"});
    combo.width = 90;
    f.window.show();
    combo.open_popup();
    REQUIRE(combo.is_open());
    const float text = TextService::current().natural_size("Ctrl + Alt + Shift + Win", f.window.default_font()).width;
    CHECK(combo.popup()->width() >= text + 2 * ComboPopup::LABEL_INSET);
    combo.close_popup();

    // Never wider than the screen's room.
    f.backend().set_work_area(Rect{0, 0, 100, 600});
    combo.open_popup();
    CHECK(combo.popup()->width() == doctest::Approx(100));
}

TEST_CASE("pasting into a line edit turns line breaks and tabs into spaces") {
    struct Case {
        const char* pasted;
        const char* text;
    };
    const Case cases[] = {
        {"{r}\t{g}\r\n{b}", "{r} {g} {b}"},
        {"a\nb", "a b"},
        {"a\rb", "a b"},  // a lone CR, as old Mac files end their lines
        {"a\r\n\r\nb", "a  b"},
        {"a\r\r\nb", "a  b"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.pasted);
        Fixture f;
        auto& field = f.window.add<LineEdit>();
        f.window.show();
        field.focus_input();
        f.platform.clipboard = std::string(c.pasted);
        f.backend().key_press(Key::v, {.control = true});
        CHECK(field.text() == c.text);
    }
}
