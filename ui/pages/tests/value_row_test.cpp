#include <doctest/doctest.h>

#include <string>

#include "toolkit/layout/box_layout.hpp"
#include "ui/tests/harness/page_mode.hpp"
#include "ui/pages/value_row.hpp"

using namespace ui;
using namespace std::chrono_literals;
using toolkit::Rect;

namespace {

// One row in a column, as the Values card stacks them.
struct RowHost {
    harness::PageMode host;
    ValueRow* row = nullptr;
    explicit RowHost(float width = 300, bool copied = false)
        : host({.page = harness::Page::no_page, .size = {width + 40, 200}, .show = false}) {
        auto& column = host.page_window().add<toolkit::Column>();
        column.x = 20;
        column.y = 20;
        column.width = width;
        column.alignment = toolkit::LayoutAlignment::start;
        row = &column.add<ValueRow>();
        row->label = std::string("HEX");
        row->value = std::string("#FF6B35");
        row->copied = copied;
        row->clicked = [this] { host.record("clicked"); };
        host.show();
    }
    Rect in_row(const toolkit::Element& e) const {
        const auto p = e.window_position(), r = row->window_position();
        return {p.x - r.x, p.y - r.y, e.width(), e.height()};
    }
    float opacity() { return row->icon_layer().opacity(); }
};

}  // namespace

TEST_CASE("value row geometry at every width; the last row has no separator; long values elide") {
    struct Case {
        float w;
    };
    for (const Case c : {Case{112}, Case{300}, Case{368}}) {
        RowHost f(c.w);
        ValueRow& r = *f.row;
        INFO("width ", c.w);
        CHECK(r.height() == 40);
        CHECK(f.in_row(r.label_text()) == Rect{14, 0, 58, 40});
        CHECK(f.in_row(r.value_text()) == Rect{80, 0, c.w - 112, 40});
        CHECK(f.in_row(r.icon()) == Rect{c.w - 24, 13, 14, 14});
        CHECK(f.in_row(r.separator()) == Rect{14, 39, c.w - 28, 1});
        CHECK(r.separator().visible());
        r.is_last = true;
        CHECK_FALSE(r.separator().visible_in_window());
    }
    RowHost f(300);
    f.row->value = std::string(60, '8');
    f.host.show();
    CHECK(f.row->value_text().width() == 188);
    CHECK(f.row->value_text().natural_size().width > 188);
    CHECK(f.row->value_text().elide());
    CHECK_FALSE(f.row->value_text().wrap());
    CHECK(f.row->height() == 40);
    CHECK(f.row->value_text().accessible_label() == std::string(60, '8'));
}

TEST_CASE("value row states: fill, icon path, icon_color, stroke and resting opacity") {
    struct Case {
        bool hovered, pressed, copied;
        const char* fill;  // transparent, subtle, overlay
        bool check;
        float opacity;
    };
    const Case cases[] = {
        {false, false, false, "transparent", false, 0}, {true, false, false, "subtle", false, 1},
        {true, true, false, "overlay", false, 1},       {false, false, true, "transparent", true, 1},
        {true, false, true, "subtle", true, 1},         {true, true, true, "overlay", true, 1},
    };
    for (const Case& c : cases) {
        for (bool dark : {false, true}) {
            RowHost f(300, c.copied);
            f.host.set_dark(dark);
            const Theme& t = f.host.window().globals->theme;
            const auto mid = f.host.centre(*f.row);
            if (c.hovered) f.host.backend().pointer_move(mid.x, mid.y);
            if (c.pressed) f.host.backend().pointer_press(mid.x, mid.y);
            f.host.advance(200ms);
            INFO("hovered ", c.hovered, " pressed ", c.pressed, " copied ", c.copied, " dark ", dark);
            const std::string fill = c.fill;
            CHECK(f.row->background() == (fill == "overlay"  ? t.overlay()
                                          : fill == "subtle" ? t.subtle()
                                                             : toolkit::Color::transparent()));
            const Icons& icons = f.host.window().globals->icons;
            CHECK(f.row->icon().path() == (c.check ? icons.icon_check() : icons.icon_copy()));
            CHECK(f.row->icon().icon_color() == (c.check ? t.success() : t.muted()));
            CHECK(f.row->icon().stroke_width() == (c.check ? 2.2f : 1.7f));
            CHECK(f.opacity() == c.opacity);
            CHECK(f.row->label_text().color() == t.muted());
            CHECK(f.row->value_text().color() == t.text());
            CHECK(f.row->separator().background() == t.border());
        }
    }
}

TEST_CASE("value row pointer: clicks, a press dragged off, other buttons, the hand cursor") {
    RowHost f;
    const Theme& t = f.host.window().globals->theme;
    auto& b = f.host.backend();
    const auto mid = f.host.centre(*f.row);
    b.pointer_move(mid.x, mid.y);
    CHECK(b.cursor() == toolkit::CursorShape::pointing_hand);
    b.click(mid.x, mid.y);
    CHECK(f.host.calls() == std::vector<std::string>{"clicked()"});

    // Dragged off: the press keeps its fill outside and back on; the release outside is no
    // click and leaves no fill.
    b.pointer_press(mid.x, mid.y);
    CHECK(f.row->background() == t.overlay());
    b.pointer_move(mid.x, mid.y + 100);
    CHECK(f.row->background() == t.overlay());
    b.pointer_move(mid.x, mid.y);
    CHECK(f.row->background() == t.overlay());
    b.pointer_move(mid.x, mid.y + 100);
    b.pointer_release(mid.x, mid.y + 100);
    CHECK(f.row->background() == toolkit::Color::transparent());
    CHECK(f.host.log().size() == 1);

    for (auto button : {toolkit::PointerButton::right, toolkit::PointerButton::middle}) {
        b.pointer_move(mid.x, mid.y);
        b.pointer_press(mid.x, mid.y, button);
        CHECK(f.row->background() == t.subtle());
        b.pointer_release(mid.x, mid.y, button);
    }
    CHECK(f.host.log().size() == 1);
}

TEST_CASE("value row icon opacity animates linearly over 120 ms and retargets") {
    RowHost f;
    auto& b = f.host.backend();
    const auto mid = f.host.centre(*f.row);
    CHECK(f.opacity() == 0);
    b.pointer_move(mid.x, mid.y);
    f.host.advance(60ms);
    CHECK(f.opacity() == doctest::Approx(0.5).epsilon(0.02));
    f.host.advance(60ms);
    CHECK(f.opacity() == 1);
    b.pointer_move(mid.x, mid.y + 100);  // leave
    f.host.advance(60ms);
    CHECK(f.opacity() == doctest::Approx(0.5).epsilon(0.02));
    b.pointer_move(mid.x, mid.y);  // back at 60 ms: a new 120 ms run from 0.5
    f.host.advance(30ms);
    CHECK(f.opacity() == doctest::Approx(0.625).epsilon(0.02));
    f.host.advance(90ms);
    CHECK(f.opacity() == 1);

    // copied false while hovered: the copy icon at once, still at 1.
    f.row->copied = true;
    f.host.advance(20ms);
    f.row->copied = false;
    f.host.advance(1ms);
    CHECK(f.row->icon().path() == f.host.window().globals->icons.icon_copy());
    CHECK(f.opacity() == 1);

    // copied true while not hovered fades the check in.
    b.pointer_move(mid.x, mid.y + 100);
    f.host.advance(200ms);
    CHECK(f.opacity() == 0);
    f.row->copied = true;
    CHECK(f.row->icon().path() == f.host.window().globals->icons.icon_check());
    f.host.advance(60ms);
    CHECK(f.opacity() == doctest::Approx(0.5).epsilon(0.02));
    f.host.advance(60ms);
    CHECK(f.opacity() == 1);
}

TEST_CASE("a value row created while marked shows the check at full opacity at once") {
    RowHost f(300, true);
    CHECK(f.opacity() == 1);
    CHECK(f.row->icon().path() == f.host.window().globals->icons.icon_check());
}
