// What both pages owe the window: translated texts, accessibility answers, a
// fresh start when rebuilt, and hover that follows a wheel scroll.
#include <doctest/doctest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/pages/harmony_page.hpp"
#include "ui/pages/tests/page_fixture.hpp"
#include "ui/pages/values_page.hpp"

using namespace ui;
using namespace page_test;
using toolkit::AccessibleRole;
using toolkit::make_model;

namespace {

using Answers = std::vector<std::pair<AccessibleRole, std::string>>;

Answers accessibility_of(toolkit::Window& w) {
    Answers out;
    w.walk([&](toolkit::Element& e) {
        if (e.visible_in_window() && e.accessible_role() != AccessibleRole::none)
            out.emplace_back(e.accessible_role(), e.accessible_label());
        return true;
    });
    return out;
}

constexpr auto T = AccessibleRole::text;

toolkit::ModelPtr<FormatRow> two_rows() {
    return make_model<FormatRow>({{"hex", "HEX", "#FF6B35"}, {"rgb", "RGB", "rgb(255, 107, 53)"}});
}
toolkit::ModelPtr<HarmonyRow> one_group() {
    return make_model<HarmonyRow>({{"Complementary", make_model<ColorItem>({color_item(ORANGE), color_item({0, 0x9B, 0xD9})})}});
}

void fill_contrast(ValuesPage& p) {
    p.contrast_white = std::string("2.91");
    p.contrast_black = std::string("7.21");
    p.contrast_white_level = 0;
    p.contrast_black_level = 3;
}

}  // namespace

TEST_CASE("accessibility walk of a two-row Values page, also after a language change") {
    PageHost f;
    auto& page = f.host<ValuesPage>();
    page.format_rows = two_rows();
    fill_contrast(page);
    f.show();
    const Answers en = {{T, "HEX"},  {T, "#FF6B35"}, {T, "RGB"},  {T, "rgb(255, 107, 53)"},
                        {T, "Aa"},   {T, "on white"}, {T, "2.91"}, {T, "Fail"},
                        {T, "Aa"},   {T, "on black"}, {T, "7.21"}, {T, "AAA"}};
    CHECK(accessibility_of(*f.window) == en);
    f.globals->tr.revision = 1;
    Answers other = en;
    other[5].second = translate("values.on_white", 1);
    other[9].second = translate("values.on_black", 1);
    CHECK(accessibility_of(*f.window) == other);
}

TEST_CASE("accessibility walk of a one-group Harmony page, also after a language change") {
    PageHost f;
    auto& page = f.host<HarmonyPage>();
    page.harmony_rows = one_group();
    f.show();
    const std::string chip1 = color_item({0, 0x9B, 0xD9}).label;
    CHECK(accessibility_of(*f.window) ==
          Answers{{T, "Complementary"}, {T, "#FF6B35"}, {T, chip1}, {T, translate("harmony.hint", 0)}});
    f.globals->tr.revision = 3;
    CHECK(accessibility_of(*f.window).back() == std::pair{T, translate("harmony.hint", 1)});
}

TEST_CASE("translated texts are empty without a handler and follow the revision; scroll and hover survive") {
    PageHost f({368, 150}, 1, false);
    auto& values = f.host<ValuesPage>();
    values.format_rows = format_rows(ORANGE, default_settings());
    f.show();
    CHECK(values.badge_white().title_text().text().empty());
    CHECK(values.badge_black().title_text().text().empty());
    f.install_tr();
    CHECK(values.badge_white().title_text().text() == "on white");

    f.backend().wheel(100, 100, 0, 60);
    f.platform.advance(20ms);
    const float scrolled = values.viewport().scroll_y();
    REQUIRE(scrolled > 0);
    ValueRow* hovered = nullptr;
    for (ValueRow* r : values.rows())
        if (r->touch_area().has_hover()) hovered = r;
    REQUIRE(hovered);
    f.globals->tr.revision = 1;
    f.platform.advance(20ms);
    CHECK(values.badge_black().title_text().text() == translate("values.on_black", 1));
    CHECK(values.viewport().scroll_y() == scrolled);
    CHECK(hovered->touch_area().has_hover());
}

TEST_CASE("harmony hint follows the revision and is empty without a handler") {
    PageHost f({368, 500}, 1, false);
    auto& page = f.host<HarmonyPage>();
    page.harmony_rows = harmony_rows(ORANGE);
    f.show();
    CHECK(page.hint().text().empty());
    f.install_tr();
    f.globals->tr.revision = 1;
    CHECK(page.hint().text() == translate("harmony.hint", 1));
}

TEST_CASE("a page destroyed and built again starts at the top with nothing hovered") {
    PageHost f({368, 150});
    auto rows = format_rows(ORANGE, all_formats());
    for (int round = 0; round < 2; ++round) {
        auto& page = f.host<ValuesPage>();
        page.format_rows = rows;
        f.show();
        CHECK(page.viewport().scroll_y() == 0);
        CHECK(page.rows().size() == 13);
        if (round == 0) f.backend().pointer_move(100, 100);
        for (ValueRow* r : page.rows()) {
            CHECK(r->background() == (round == 0 && r->touch_area().has_hover() ? f.globals->theme.subtle()
                                                                                 : toolkit::Color::transparent()));
            if (round == 1) CHECK_FALSE(r->touch_area().pressed());
        }
        f.backend().wheel(100, 100, 0, 200);
        f.platform.advance(20ms);
        CHECK(page.viewport().scroll_y() > 0);
        f.window->root().remove_child(page);
        f.backend().pointer_leave();
        f.platform.advance(20ms);
    }
}

TEST_CASE("a wheel scroll under a resting pointer moves the hover to what is now under it") {
    SUBCASE("values") {
        PageHost f({368, 150});
        auto& page = f.host<ValuesPage>();
        page.format_rows = format_rows(ORANGE, all_formats());
        f.show();
        f.backend().pointer_move(100, 40);  // row 0
        CHECK(page.rows()[0]->touch_area().has_hover());
        f.backend().wheel(100, 40, 0, 80);  // two rows down
        f.platform.advance(20ms);
        REQUIRE(page.viewport().scroll_y() == 80);
        CHECK_FALSE(page.rows()[0]->touch_area().has_hover());
        CHECK(page.rows()[2]->touch_area().has_hover());
        CHECK(page.rows()[2]->background() == f.globals->theme.subtle());
    }
    SUBCASE("harmony") {
        PageHost f({368, 120});
        auto& page = f.host<HarmonyPage>();
        page.harmony_rows = harmony_rows(ORANGE);
        f.show();
        HarmonySwatch& first = *page.groups()[0]->chips()[0];
        f.hover(first);
        const float title = page.groups()[0]->height() + 14;
        const auto at = f.centre(first);
        f.backend().wheel(at.x, at.y, 0, title);  // one group down
        f.platform.advance(20ms);
        CHECK(first.label_layer().opacity() == doctest::Approx(0.7f));
        CHECK(page.groups()[1]->chips()[0]->label_layer().opacity() == 1);
    }
}
