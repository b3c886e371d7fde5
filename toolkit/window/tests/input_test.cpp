#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/layout/box_layout.hpp"

using namespace toolkit;

namespace {

struct Fixture {
    HeadlessPlatform platform;
    Window window;
    HeadlessWindowBackend& native = HeadlessPlatform::backend_of(window);
    std::vector<std::string> log;

    Fixture() { window.set_size({300, 300}); }

    TouchArea& area(Element& parent, const char* name, Rect r) {
        auto& a = parent.add<TouchArea>();
        a.x = r.x;
        a.y = r.y;
        a.width = r.width;
        a.height = r.height;
        a.clicked = [this, name] { log.push_back(std::string(name) + " clicked"); };
        a.pointer_event = [this, name](const PointerEvent& e) {
            const char* kinds[] = {"move", "press", "release", "wheel", "leave"};
            const char* buttons[] = {"none", "left", "right", "middle"};
            if (e.kind != PointerEvent::Kind::move)
                log.push_back(std::string(name) + " " + kinds[int(e.kind)] + " " + buttons[int(e.button)]);
        };
        return a;
    }
};

}  // namespace

TEST_CASE_FIXTURE(Fixture, "hit testing prefers later siblings and skips invisible elements") {
    auto& below = area(window.root(), "below", {0, 0, 100, 100});
    auto& above = area(window.root(), "above", {50, 50, 100, 100});
    native.click(75, 75);
    CHECK(log == std::vector<std::string>{"above press left", "above release left", "above clicked"});
    log.clear();
    above.visible = false;
    native.click(75, 75);
    CHECK(log == std::vector<std::string>{"below press left", "below release left", "below clicked"});
    CHECK(below.has_hover());
    CHECK_FALSE(above.has_hover());

    // A disabled area covers what lies below but reports nothing.
    above.visible = true;
    above.enabled = false;
    log.clear();
    native.click(75, 75);
    CHECK(log.empty());
    CHECK_FALSE(above.has_hover());
    CHECK_FALSE(above.pressed());

    // A clipping parent hides children outside it from the pointer too.
    auto& clip = window.add<Clip>();
    clip.x = 200;
    clip.y = 0;
    clip.width = 50;
    clip.height = 50;
    area(clip, "clipped", {0, 0, 100, 100});
    log.clear();
    native.click(270, 20);
    CHECK(log.empty());
}

TEST_CASE_FIXTURE(Fixture, "the left button captures: a release outside is no click") {
    auto& a = area(window.root(), "a", {0, 0, 100, 100});
    area(window.root(), "b", {150, 0, 100, 100});
    native.pointer_move(50, 50);
    native.pointer_press(50, 50);
    CHECK(a.pressed());
    native.pointer_move(200, 50);  // over b, still captured by a
    CHECK(a.pressed());
    CHECK_FALSE(a.has_hover());
    native.pointer_release(200, 50);
    CHECK_FALSE(a.pressed());
    CHECK(log == std::vector<std::string>{"a press left", "a release left"});
    log.clear();
    // Dragging back in before the release is a click.
    native.pointer_press(50, 50);
    native.pointer_move(200, 50);
    native.pointer_move(60, 50);
    CHECK(a.has_hover());
    native.pointer_release(60, 50);
    CHECK(log == std::vector<std::string>{"a press left", "a release left", "a clicked"});
}

TEST_CASE_FIXTURE(Fixture, "a right release goes to the area under the pointer, wherever the press was") {
    area(window.root(), "a", {0, 0, 100, 100});
    area(window.root(), "b", {150, 0, 100, 100});
    native.pointer_move(50, 50);
    native.pointer_press(50, 50, PointerButton::right);
    native.pointer_move(200, 50);
    native.pointer_release(200, 50, PointerButton::right);
    CHECK(log == std::vector<std::string>{"a press right", "b release right"});
}

TEST_CASE_FIXTURE(Fixture, "the wheel scrolls the innermost scrollable and hover follows the content") {
    auto& outer = window.add<Flickable>();
    auto& outer_col = outer.add<Column>();
    auto& spacer = outer_col.add<Element>();
    spacer.fixed_height(100);
    auto& inner = outer_col.add<Flickable>();
    inner.fixed_height(100);
    auto& inner_col = inner.add<Column>();
    std::vector<TouchArea*> rows;
    for (int i = 0; i < 10; ++i) {
        auto& r = inner_col.add<TouchArea>();
        r.fixed_height(40);
        rows.push_back(&r);
    }
    auto& tail = outer_col.add<Element>();
    tail.fixed_height(400);
    window.update();
    CHECK(inner.max_scroll_y() == doctest::Approx(300));
    CHECK(outer.max_scroll_y() == doctest::Approx(300));

    native.pointer_move(50, 110);  // first row of the inner list
    CHECK(rows[0]->has_hover());
    native.wheel(50, 110, 0, 40);
    CHECK(inner.scroll_y() == doctest::Approx(40));
    CHECK(outer.scroll_y() == 0);
    CHECK(rows[1]->has_hover());  // the row now under the still pointer
    CHECK_FALSE(rows[0]->has_hover());
    native.wheel(50, 110, 0, 1000);  // to the end, then on to the outer one
    CHECK(inner.scroll_y() == doctest::Approx(300));
    native.wheel(50, 110, 0, 50);
    CHECK(outer.scroll_y() == doctest::Approx(50));
    native.wheel(50, 20, 0, -100);  // over the outer content only
    CHECK(outer.scroll_y() == 0);
}

TEST_CASE_FIXTURE(Fixture, "keys bubble from the focused element through the focus scopes") {
    auto& outer = window.add<FocusScope>();
    auto& inner = outer.add<FocusScope>();
    auto& input = inner.add<TextInput>();
    input.width = 100;
    input.height = 20;
    outer.key_pressed = [this](const KeyEvent& e) {
        log.push_back("outer " + std::to_string(int(e.key)));
        return EventResult::accept;
    };
    inner.key_pressed = [this](const KeyEvent& e) {
        log.push_back("inner " + std::to_string(int(e.key)));
        return e.key == Key::f1 ? EventResult::accept : EventResult::reject;
    };
    native.click(10, 10);  // a press on the input focuses it
    CHECK(window.focused() == &input);
    CHECK(input.has_focus());
    native.key_press(Key::escape);  // the input rejects Escape
    native.key_press(Key::f1);
    native.key_press(Key::left);  // taken by the input
    CHECK(log == std::vector<std::string>{"inner " + std::to_string(int(Key::escape)),
                                          "outer " + std::to_string(int(Key::escape)),
                                          "inner " + std::to_string(int(Key::f1))});
}

TEST_CASE_FIXTURE(Fixture, "a press on a touch area keeps the focus; focus() works on an element just shown") {
    Property<bool> editing{false};
    auto& input = window.add<TextInput>();
    input.width = 100;
    input.height = 20;
    input.visible = [&] { return editing(); };
    auto& button = area(window.root(), "edit", {150, 0, 50, 50});
    button.clicked = [&] {
        editing = true;
        input.focus();
    };
    auto& other = window.add<TextInput>();
    other.y = 100;
    other.width = 100;
    other.height = 20;
    other.focus();
    native.click(160, 10);
    CHECK(editing());
    CHECK(window.focused() == &input);
    input.text = "";
    native.type("ab");
    CHECK(input.text() == "ab");
    // Pressing the button again moves no focus by itself.
    other.focus();
    button.clicked = [] {};
    native.click(160, 10);
    CHECK(window.focused() == &other);
}

TEST_CASE_FIXTURE(Fixture, "a press-to-focus scope takes only its focusing press; the rest reaches what lies below") {
    auto& list = window.add<Flickable>();
    auto& tall = list.add<Element>();
    tall.fixed_height(1000);
    auto& below = area(list, "below", {0, 0, 300, 300});
    below.mouse_cursor = CursorShape::pointing_hand;
    auto& scope = window.add<FocusScope>();
    scope.width = 100;
    scope.height = 100;
    scope.press_to_focus = [&scope] { return !scope.has_focus(); };

    native.pointer_move(50, 50);
    CHECK(window.hovered() == &below);
    CHECK(below.has_hover());
    CHECK(native.cursor() == CursorShape::pointing_hand);
    // Right presses and the wheel pass through while the scope would take a left press.
    native.click(50, 50, PointerButton::right);
    native.wheel(50, 50, 0, 40);
    CHECK(list.scroll_y() == doctest::Approx(40));
    CHECK(window.focused() == nullptr);

    native.pointer_press(50, 50);
    CHECK(window.focused() == &scope);
    CHECK_FALSE(below.pressed());
    CHECK(below.has_hover());
    CHECK(native.cursor() == CursorShape::pointing_hand);
    native.pointer_release(50, 50);
    CHECK(log == std::vector<std::string>{"below press right", "below release right", "below release left"});
    // Focused, the scope takes no press: the next click reaches the area.
    log.clear();
    native.click(50, 50);
    CHECK(log == std::vector<std::string>{"below press left", "below release left", "below clicked"});
    CHECK(window.focused() == &scope);
}

TEST_CASE_FIXTURE(Fixture, "focus leaves an element that stops being shown for its nearest shown scope") {
    // scope > box > input, with the input hidden, the box hidden or the input removed.
    enum class How { hide_self, hide_ancestor, remove };
    for (How how : {How::hide_self, How::hide_ancestor, How::remove}) {
        CAPTURE(int(how));
        Window w;
        auto& native_w = HeadlessPlatform::backend_of(w);
        auto& outer = w.add<FocusScope>();
        auto& scope = outer.add<FocusScope>();
        Property<bool> shown{true};
        std::vector<std::string> keys;
        scope.key_pressed = [&](const KeyEvent& e) {
            keys.push_back(e.text.empty() ? "key" : e.text);
            return EventResult::accept;
        };
        auto& box = scope.add<Element>();
        TextInput* input = nullptr;
        auto build = [&](Element& at) {
            input = &at.add<TextInput>();
            input->width = 100;
            input->height = 20;
        };
        if (how == How::remove) {
            auto& place = box.add<Conditional>(build);
            place.condition = [&] { return shown(); };
        } else {
            build(box);
            (how == How::hide_self ? static_cast<Element&>(*input) : box).visible = [&] { return shown(); };
        }
        w.update();
        REQUIRE(input);
        input->focus();
        native_w.type("a");
        CHECK(input->text() == "a");
        CHECK(keys.empty());

        shown = false;
        native_w.type("b");  // before any frame
        if (how != How::remove) {
            CHECK(input->text() == "a");
            CHECK_FALSE(input->has_focus());
        }
        CHECK(w.focused() == &scope);
        CHECK(scope.has_focus());
        CHECK(keys == std::vector<std::string>{"b"});

        // Hiding the scope passes it on outwards; with nothing shown left, nowhere.
        scope.visible = false;
        w.update();
        CHECK(w.focused() == &outer);
        CHECK_FALSE(scope.has_focus());
        outer.visible = false;
        w.update();
        CHECK(w.focused() == nullptr);
        CHECK_FALSE(outer.has_focus());
    }
}

TEST_CASE_FIXTURE(Fixture, "a covering page takes the wheel; the popup layer takes input over the content") {
    auto make_list = [](Element& parent, float top) -> Flickable& {
        auto& f = parent.add<Flickable>();
        f.y = top;
        f.height = 300 - top;
        auto& col = f.add<Column>();
        auto& tall = col.add<Element>();
        tall.fixed_height(1000);
        return f;
    };
    Flickable& below = make_list(window.root(), 0);
    auto& page = window.add<Element>();
    auto& eater = page.add<TouchArea>();  // takes every click on the page
    (void)eater;
    Flickable& above = make_list(page, 44);
    native.wheel(100, 150, 0, 30);
    CHECK(above.scroll_y() == doctest::Approx(30));
    CHECK(below.scroll_y() == 0);
    native.wheel(100, 20, 0, 30);  // over the page but outside its list
    CHECK(below.scroll_y() == 0);

    area(window.root(), "content", {0, 0, 100, 100});
    area(window.popup_layer(), "popup", {50, 50, 100, 100});
    native.click(75, 75);
    CHECK(log == std::vector<std::string>{"popup press left", "popup release left", "popup clicked"});
}

TEST_CASE_FIXTURE(Fixture, "hover and press end when the pointer no longer reaches the window") {
    auto& a = area(window.root(), "a", {10, 10, 100, 100});
    a.mouse_cursor = CursorShape::pointing_hand;
    window.show();
    struct Step {
        const char* what;
        void (*lose)(Fixture&);
    };
    const Step steps[] = {
        {"hide and show", [](Fixture& f) { f.window.hide(); f.window.show(); }},
        {"minimise and restore", [](Fixture& f) { f.window.minimize(); f.window.restore(); }},
        {"system minimise", [](Fixture& f) { f.native.system_minimize(); f.window.restore(); }},
        {"capture lost", [](Fixture& f) { f.native.capture_lost(); }},
    };
    for (const Step& s : steps) {
        CAPTURE(s.what);
        for (bool pressing : {false, true}) {
            CAPTURE(pressing);
            log.clear();
            native.pointer_move(50, 50);
            if (pressing) native.pointer_press(50, 50);
            REQUIRE(a.has_hover());
            CHECK(a.pressed() == pressing);
            s.lose(*this);
            window.update();
            CHECK_FALSE(a.has_hover());
            CHECK_FALSE(a.pressed());
            CHECK(window.hovered() == nullptr);
            CHECK(native.cursor() == CursorShape::arrow);
            native.pointer_release(50, 50);  // a late release clicks nothing
            CHECK(std::find(log.begin(), log.end(), "a clicked") == log.end());
            // The next press and release work as usual.
            native.pointer_move(60, 60);
            native.click(60, 60);
            CHECK(std::find(log.begin(), log.end(), "a clicked") != log.end());
            native.pointer_leave();
        }
    }
}
