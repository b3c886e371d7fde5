#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "toolkit/text/text_engine.hpp"
#include "toolkit/widgets/style.hpp"
#include "ui/divider.hpp"
#include "ui/globals.hpp"
#include "ui/icon.hpp"
#include "ui/section_label.hpp"
#include "ui/segmented_control.hpp"
#include "ui/toggle_switch.hpp"

using namespace ui;
using namespace std::chrono_literals;
using toolkit::HeadlessPlatform;
using toolkit::make_model;

namespace {

// A headless window with the program's globals, like the main window has.
struct Fixture {
    HeadlessPlatform platform;
    Globals globals;
    toolkit::Window window;
    Fixture() { window.set_size({400, 200}); }
    toolkit::HeadlessWindowBackend& backend() { return HeadlessPlatform::backend_of(window); }
};

std::vector<SegmentItem*> segments_of(SegmentedControl& c) {
    std::vector<SegmentItem*> out;
    for (toolkit::Element* e : c.expanded_children())
        if (auto* s = dynamic_cast<SegmentItem*>(e)) out.push_back(s);
    return out;
}

SegmentedControl& three_segments(Fixture& f, float width = 186) {
    auto& c = f.window.add<SegmentedControl>();
    c.x = 10;
    c.y = 10;
    c.width = width;
    c.model = make_model<std::string>({"System", "Light", "Dark"});
    return c;
}

}  // namespace

TEST_CASE("segmented control geometry: item width, thumb and segments") {
    struct Case {
        float width;
        int entries;
        float item_width;
        std::vector<float> thumb_x;
    };
    const Case cases[] = {
        {186, 3, 60.6667f, {2, 62.6667f, 123.3333f}},
        {300, 3, 98.6667f, {2, 100.6667f, 199.3333f}},
        {170, 5, 33.2f, {2, 35.2f, 68.4f, 101.6f, 134.8f}},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto& control = f.window.add<SegmentedControl>();
        control.width = c.width;
        std::vector<std::string> labels;
        for (int i = 0; i < c.entries; ++i) labels.push_back(std::to_string(i));
        control.model = make_model(labels);
        control.item_height = 26;
        CHECK(control.height() == 30);
        CHECK(control.item_width() == doctest::Approx(c.item_width).epsilon(1e-4));
        for (std::size_t i = 0; i < c.thumb_x.size(); ++i) {
            control.current_index = int(i);  // before the first show: jumps
            CHECK(control.thumb().x() == doctest::Approx(c.thumb_x[i]).epsilon(1e-4));
            CHECK(control.thumb().y() == 2);
            CHECK(control.thumb().width() == doctest::Approx(c.item_width).epsilon(1e-4));
            CHECK(control.thumb().height() == 26);
        }
        f.window.show();
        auto segs = segments_of(control);
        REQUIRE(segs.size() == std::size_t(c.entries));
        for (std::size_t i = 0; i < segs.size(); ++i) {
            CHECK(segs[i]->x() == doctest::Approx(c.thumb_x[i]).epsilon(1e-4));
            CHECK(segs[i]->y() == 2);
            auto& label = segs[i]->label_text();
            CHECK(label.x() == doctest::Approx((c.item_width - label.width()) / 2).epsilon(1e-4));
            CHECK(label.y() == doctest::Approx((26 - label.height()) / 2).epsilon(1e-4));
        }
    }
}

TEST_CASE("an empty model shows a thumb as wide as the track less 4 px and no segments") {
    Fixture f;
    auto& c = f.window.add<SegmentedControl>();
    c.width = 186;
    f.window.show();
    CHECK(segments_of(c).empty());
    CHECK(c.item_width() == 182);
    CHECK(c.thumb().x() == 2);
    CHECK(c.thumb().width() == 182);
    c.model = make_model<std::string>({});
    CHECK(segments_of(c).empty());
    CHECK(c.item_width() == 182);
}

TEST_CASE("a click sets the index first, then notifies; the thumb slides over 180 ms") {
    Fixture f;
    auto& c = three_segments(f);
    Property<int> outer{0};
    c.current_index.link(outer);
    std::vector<std::pair<int, int>> notified;  // (argument, index seen by the handler)
    c.selected = [&](int i) { notified.emplace_back(i, outer()); };
    f.window.show();
    auto segs = segments_of(c);
    REQUIRE(segs.size() == 3);
    const Theme& t = f.globals.theme;

    CHECK(c.thumb().x() == 2);  // shown (a painted frame reads it)
    // Segment 2 spans 123.33..184 inside the control, which sits at x 10.
    f.backend().click(10 + 150, 10 + 15);
    REQUIRE(notified.size() == 1);
    CHECK(notified[0] == std::pair{2, 2});
    CHECK(outer() == 2);
    // Labels switch at once; the pointer is still over segment 2.
    CHECK(segs[2]->label_text().font_weight() == 600);
    CHECK(segs[2]->label_text().color() == t.text());
    CHECK(segs[0]->label_text().font_weight() == 400);
    CHECK(segs[0]->label_text().color() == t.muted());

    CHECK(c.thumb().x() == doctest::Approx(2));
    f.platform.advance(90ms);
    const float mid = c.thumb().x();
    CHECK(mid > 62.67f);  // the curve is well past half-way at half time
    CHECK(mid < 123.33f);
    f.platform.advance(90ms);
    CHECK(c.thumb().x() == doctest::Approx(123.3333f).epsilon(1e-4));
    CHECK(c.thumb_shadow().x() == doctest::Approx(123.3333f).epsilon(1e-4));

    SUBCASE("clicking the current segment still notifies with its own index") {
        f.backend().click(10 + 150, 10 + 15);
        REQUIRE(notified.size() == 2);
        CHECK(notified[1] == std::pair{2, 2});
    }
    SUBCASE("a release outside the segment is no click") {
        f.backend().pointer_press(10 + 30, 10 + 15);
        f.backend().pointer_release(10 + 30, 150);
        CHECK(notified.size() == 1);
        CHECK(outer() == 2);
    }
    SUBCASE("an outside write moves the thumb with the same animation and notifies nobody") {
        outer = 1;
        CHECK(c.thumb().x() == doctest::Approx(123.3333f).epsilon(1e-4));
        f.platform.advance(180ms);
        CHECK(c.thumb().x() == doctest::Approx(62.6667f).epsilon(1e-4));
        CHECK(notified.size() == 1);
    }
}

TEST_CASE("hovering a segment shows its label in the text colour without changing its weight") {
    Fixture f;
    auto& c = three_segments(f);
    f.window.show();
    auto segs = segments_of(c);
    const Theme& t = f.globals.theme;
    CHECK(segs[1]->label_text().color() == t.muted());
    f.backend().pointer_move(10 + 90, 10 + 15);
    CHECK(segs[1]->label_text().color() == t.text());
    CHECK(segs[1]->label_text().font_weight() == 400);
    CHECK(segs[1]->touch_area().mouse_cursor() == toolkit::CursorShape::pointing_hand);
    CHECK(f.backend().cursor() == toolkit::CursorShape::pointing_hand);
    f.backend().pointer_move(300, 150);
    CHECK(segs[1]->label_text().color() == t.muted());
    CHECK(c.background() == t.card());  // no background change on hover
}

TEST_CASE("the theme recolours track, thumb and labels and drops the shadow's blur in dark") {
    Fixture f;
    auto& c = three_segments(f);
    f.window.show();
    auto segs = segments_of(c);
    struct Expect {
        bool dark;
        std::uint32_t track, thumb, current_label, other_label;
        float blur;
    };
    for (const Expect& e : {Expect{false, 0xF0F1F3, 0xFFFFFF, 0x111214, 0x6A6E77, 3},
                            Expect{true, 0x202125, 0x2A2C31, 0xECECEF, 0x8A8E97, 0}}) {
        set_dark(f.globals, e.dark);
        CHECK(c.background() == Color::from_rgb(e.track));
        CHECK(c.thumb().background() == Color::from_rgb(e.thumb));
        CHECK(c.thumb().radius() == 7);
        CHECK(c.radius() == 9);
        CHECK(segs[0]->label_text().color() == Color::from_rgb(e.current_label));
        CHECK(segs[1]->label_text().color() == Color::from_rgb(e.other_label));
        CHECK(c.thumb_shadow().blur() == e.blur);
        CHECK(c.thumb_shadow().color() == Color::from_rgba(0x0000001A));
        CHECK(c.thumb_shadow().offset_y() == 1);
    }
}

TEST_CASE("a label wider than its segment ends in an ellipsis inside it; labels that fit stay centred") {
    Fixture f;
    f.platform.use_fonts(test_fonts::source());
    auto& c = three_segments(f);
    c.model = make_model<std::string>({"Systemeinstellung", "Hell", "Dunkel"});
    f.window.show();
    f.window.update();
    auto segs = segments_of(c);
    REQUIRE(segs.size() == 3);
    for (SegmentItem* s : segs) {
        toolkit::Text& label = s->label_text();
        CAPTURE(label.text());
        const toolkit::FontSpec font = label.font();
        const float natural = label.natural_size().width;
        const toolkit::TextLayout shown = f.platform.text_engine()->layout(
            label.text(), {font.family, font.size, font.weight},
            {label.width(), label.height(), toolkit::TextWrap::none,
             label.elide() ? toolkit::TextElide::end : toolkit::TextElide::none,
             label.horizontal_alignment() == toolkit::HAlign::center ? toolkit::TextAlign::center
                                                                      : toolkit::TextAlign::left});
        REQUIRE(shown.lines().size() == 1);
        CHECK(label.x() >= 0);
        CHECK(label.x() + label.width() <= s->width() + 0.01f);
        const float left = label.x() + shown.lines()[0].x;
        CHECK(left >= 0);
        CHECK(left + shown.width() <= s->width() + 0.01f);
        CHECK(label.accessible_label() == s->label());
        const bool too_wide = natural > c.item_width();
        CHECK(too_wide == (s->index() == 0));
        CHECK(shown.elided() == too_wide);
        if (too_wide) {
            const auto& last = shown.glyphs().back();
            CHECK(last.id == shown.fonts()[last.font].face->glyph_index(0x2026));
        } else {
            CHECK(left == doctest::Approx((c.item_width() - natural) / 2));
        }
    }
}

TEST_CASE("replacing the model rebuilds the segments; a changed entry relabels its segment") {
    Fixture f;
    auto& c = three_segments(f);
    f.window.show();
    auto before = segments_of(c);
    auto model = make_model<std::string>({"a", "b"});
    c.model = model;
    f.window.update();
    auto after = segments_of(c);
    REQUIRE(after.size() == 2);
    CHECK(after[1]->label() == "b");
    CHECK(c.item_width() == 91);
    model->set_row_data(1, "β");
    f.window.update();
    CHECK(segments_of(c)[1]->label() == "β");
}

TEST_CASE("toggle switch: a click flips, then notifies; knob and track animate") {
    Fixture f;
    auto& s = f.window.add<ToggleSwitch>();
    s.x = 20;
    s.y = 20;
    Property<bool> setting{false};
    s.is_on.link(setting);
    std::vector<std::pair<bool, bool>> calls;  // (argument, property seen)
    s.toggled = [&](bool on) { calls.emplace_back(on, setting()); };
    f.window.show();
    CHECK(s.width() == 36);
    CHECK(s.height() == 20);
    CHECK(s.knob().x() == 2);
    CHECK(s.knob().y() == 2);
    CHECK(s.knob().width() == 16);
    CHECK(s.knob().radius() == 8);
    CHECK(s.track().radius() == 10);
    const Theme& t = f.globals.theme;
    CHECK(s.track().background() == t.control());

    f.backend().click(20 + 18, 20 + 10);
    REQUIRE(calls.size() == 1);
    CHECK(calls[0] == std::pair{true, true});
    f.platform.advance(75ms);
    const Color mid = s.track().background();
    CHECK(mid.r < 0xE4);
    CHECK(mid.r > 0x6B);
    CHECK(s.knob().x() > 10);  // eased: well past the middle at half time
    f.platform.advance(75ms);
    CHECK(s.track().background() == Color::from_rgb(0x6B5CF6));
    CHECK(s.knob().x() < 18);
    f.platform.advance(10ms);
    CHECK(s.knob().x() == 18);
    CHECK(s.knob_shadow().x() == 18);

    SUBCASE("two quick clicks end where they started and notify twice") {
        f.backend().click(20 + 18, 20 + 10);
        f.platform.advance(40ms);
        f.backend().click(20 + 18, 20 + 10);
        f.platform.advance(200ms);
        REQUIRE(calls.size() == 3);
        CHECK(calls[1] == std::pair{false, false});
        CHECK(calls[2] == std::pair{true, true});
        CHECK(s.knob().x() == 18);
    }
    SUBCASE("an outside write animates the same way and notifies nobody") {
        setting = false;
        f.platform.advance(80ms);
        CHECK(s.knob().x() > 2);
        CHECK(s.knob().x() < 18);
        f.platform.advance(80ms);
        CHECK(s.knob().x() == 2);
        CHECK(calls.size() == 1);
    }
}

TEST_CASE("toggle switch colours per theme; it takes no focus and reports no role") {
    Fixture f;
    auto& s = f.window.add<ToggleSwitch>();
    f.window.show();
    CHECK(s.track().background() == Color::from_rgb(0xE4E5E9));
    set_dark(f.globals, true);
    CHECK(s.track().background() == Color::from_rgb(0xE4E5E9));  // the fill change animates
    f.platform.advance(150ms);
    CHECK(s.track().background() == Color::from_rgb(0x2A2C31));
    CHECK(s.knob().background() == Color::white());
    CHECK(s.knob_shadow().color() == Color::from_rgba(0x00000030));
    CHECK(s.knob_shadow().blur() == 2);
    s.is_on = true;
    f.platform.advance(200ms);
    CHECK(s.track().background() == Color::from_rgb(0x6B5CF6));
    set_dark(f.globals, false);
    f.platform.advance(200ms);
    CHECK(s.track().background() == Color::from_rgb(0x6B5CF6));

    f.backend().click(18, 10);
    CHECK(f.window.focused() == nullptr);
    int roles = 0;
    f.window.walk([&](toolkit::Element& e) {
        roles += e.accessible_role() != toolkit::AccessibleRole::none;
        return true;
    });
    CHECK(roles == 0);
}

TEST_CASE("icon: size square with the path scaled into it; empty path still takes its place") {
    Fixture f;
    auto& row = f.window.add<toolkit::Row>();
    row.alignment = toolkit::LayoutAlignment::start;
    auto& a = row.add<Icon>();
    a.size = 14;
    a.path = [&] { return f.globals.icons.icon_star(); };
    auto& empty = row.add<Icon>();
    empty.size = 14;
    auto& after = row.add<Icon>();
    f.window.show();

    CHECK(a.width() == 14);
    CHECK(a.height() == 14);
    CHECK(empty.width() == 14);
    CHECK(after.x() == 28);  // the empty icon still occupies its 14 px
    CHECK(after.width() == 18);  // default size
    auto* shape = dynamic_cast<toolkit::PathView*>(a.children().front().get());
    REQUIRE(shape);
    CHECK(shape->width() == 14);
    CHECK(shape->view_box_width() == 24);
    CHECK(shape->stroke_width() == 1.75f);
    CHECK(shape->fill() == Color::transparent());  // the closed star is only outlined
    CHECK(shape->commands() == f.globals.icons.icon_star());

    CHECK(shape->stroke() == Color::from_rgb(0x111214));
    set_dark(f.globals, true);
    CHECK(shape->stroke() == Color::from_rgb(0xECECEF));
    a.icon_color = Color::from_rgb(0xDC2626);  // a parent's colour stays through theme changes
    set_dark(f.globals, false);
    CHECK(shape->stroke() == Color::from_rgb(0xDC2626));
}

TEST_CASE("section label and divider follow the theme; a label may override its defaults") {
    Fixture f;
    auto& label = f.window.add<SectionLabel>();
    label.text = "GENERAL";
    auto& custom = f.window.add<SectionLabel>();
    custom.font_weight = 400;
    custom.color = Color::from_rgb(0x123456);
    custom.horizontal_alignment = toolkit::HAlign::right;
    auto& divider = f.window.add<Divider>();
    f.window.show();

    CHECK(label.font_size() == 11.5f);
    CHECK(label.font_weight() == 600);
    CHECK(label.vertical_alignment() == toolkit::VAlign::center);
    CHECK(label.accessible_role() == toolkit::AccessibleRole::text);
    CHECK(label.accessible_label() == "GENERAL");
    CHECK(divider.radius() == 0);
    CHECK(divider.border_width() == 0);
    for (bool dark : {false, true, false}) {
        set_dark(f.globals, dark);
        CHECK(label.color() == Color::from_rgb(dark ? 0x8A8E97 : 0x6A6E77));
        CHECK(divider.background() == Color::from_rgb(dark ? 0x25272B : 0xE6E7EA));
        CHECK(custom.color() == Color::from_rgb(0x123456));
        CHECK(custom.font_size() == 11.5f);
    }
}
