// What both pages owe the window: translated texts, accessibility answers, a
// fresh start when rebuilt, and hover that follows a wheel scroll.
#include <doctest/doctest.h>

#include <string>
#include <utility>
#include <vector>

#include "main/view.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"
#include "ui/pages/harmony_page.hpp"
#include "ui/pages/values_page.hpp"
#include "ui/tests/harness/page_mode.hpp"

using namespace ui;
using namespace std::chrono_literals;
using harness::Page;
using harness::PageMode;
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
constexpr shadeloom::Rgb ORANGE{0xFF, 0x6B, 0x35}, BLUE{0, 0x9B, 0xD9};

void two_rows(MainWindow& w) {
    w.format_rows = make_model<FormatRow>({{"hex", "HEX", "#FF6B35"}, {"rgb", "RGB", "rgb(255, 107, 53)"}});
    w.contrast_white = std::string("2.91");
    w.contrast_black = std::string("7.21");
    w.contrast_white_level = 0;
    w.contrast_black_level = 3;
}
void one_group(MainWindow& w) {
    w.harmony_rows = make_model<HarmonyRow>({{"Complementary", make_model<ColorItem>({shadeloom::make_color_item(ORANGE, true, true),
                                                                                      shadeloom::make_color_item(BLUE, true, true)})}});
}

}  // namespace

TEST_CASE("accessibility walk of a two-row Values page, also after a language change") {
    PageMode f({.page = Page::values, .scenario = "default", .show = false});
    two_rows(f.window());
    f.show();
    const Answers en = {{T, "HEX"},  {T, "#FF6B35"}, {T, "RGB"},  {T, "rgb(255, 107, 53)"},
                        {T, "Aa"},   {T, "on white"}, {T, "2.91"}, {T, "Fail"},
                        {T, "Aa"},   {T, "on black"}, {T, "7.21"}, {T, "AAA"}};
    CHECK(accessibility_of(f.page_window()) == en);
    CHECK(f.accessibility_problems().empty());
    f.set_language("ko");
    Answers other = en;
    other[5].second = f.text("values.on_white");
    other[9].second = f.text("values.on_black");
    CHECK(other[5].second != "on white");
    CHECK(accessibility_of(f.page_window()) == other);
}

TEST_CASE("accessibility walk of a one-group Harmony page, also after a language change") {
    PageMode f({.page = Page::harmony, .scenario = "default", .show = false});
    one_group(f.window());
    f.show();
    const std::string chip1 = shadeloom::make_color_item(BLUE, true, true).label;
    CHECK(accessibility_of(f.page_window()) ==
          Answers{{T, "Complementary"}, {T, "#FF6B35"}, {T, chip1}, {T, f.text("harmony.hint")}});
    const std::string english = f.text("harmony.hint");
    f.set_language("ja");
    CHECK(f.text("harmony.hint") != english);
    CHECK(accessibility_of(f.page_window()).back() == std::pair{T, f.text("harmony.hint")});
}

TEST_CASE("translated texts are empty without a handler and follow the revision; scroll and hover survive") {
    PageMode f({.page = Page::values, .scenario = "default", .size = {368, 150}, .translate = false});
    auto& values = f.page_as<ValuesPage>();
    CHECK(values.badge_white().title_text().text().empty());
    CHECK(values.badge_black().title_text().text().empty());
    f.install_translate();
    CHECK(values.badge_white().title_text().text() == "on white");

    f.backend().wheel(100, 100, 0, 60);
    f.advance(20ms);
    const float scrolled = values.viewport().scroll_y();
    REQUIRE(scrolled > 0);
    ValueRow* hovered = nullptr;
    for (ValueRow* r : values.rows())
        if (r->touch_area().has_hover()) hovered = r;
    REQUIRE(hovered);
    f.set_language("zh-CN");
    f.advance(20ms);
    CHECK(values.badge_black().title_text().text() == f.text("values.on_black"));
    CHECK(values.badge_black().title_text().text() != "on black");
    CHECK(values.viewport().scroll_y() == scrolled);
    CHECK(hovered->touch_area().has_hover());
}

TEST_CASE("harmony hint follows the revision and is empty without a handler") {
    PageMode f({.page = Page::harmony, .scenario = "default", .translate = false});
    auto& page = f.page_as<HarmonyPage>();
    CHECK(page.hint().text().empty());
    f.install_translate();
    f.set_language("ko");
    CHECK(page.hint().text() == f.text("harmony.hint"));
    CHECK_FALSE(page.hint().text().empty());
}

TEST_CASE("a page destroyed and built again starts at the top with nothing hovered") {
    PageMode f({.page = Page::values, .scenario = "all", .size = {368, 150}});
    for (int round = 0; round < 2; ++round) {
        auto& page = f.page_as<ValuesPage>();
        f.show();
        CHECK(page.viewport().scroll_y() == 0);
        CHECK(page.rows().size() == 13);
        if (round == 0) f.backend().pointer_move(100, 100);
        for (ValueRow* r : page.rows()) {
            CHECK(r->background() == (round == 0 && r->touch_area().has_hover() ? f.window().globals->theme.subtle()
                                                                                 : toolkit::Color::transparent()));
            if (round == 1) CHECK_FALSE(r->touch_area().pressed());
        }
        f.backend().wheel(100, 100, 0, 200);
        f.advance(20ms);
        CHECK(page.viewport().scroll_y() > 0);
        f.destroy_page();
        f.backend().pointer_leave();
        f.advance(20ms);
        f.rebuild_page();
    }
}

TEST_CASE("a wheel scroll under a resting pointer moves the hover to what is now under it") {
    SUBCASE("values") {
        PageMode f({.page = Page::values, .scenario = "all", .size = {368, 150}});
        auto& page = f.page_as<ValuesPage>();
        f.backend().pointer_move(100, 40);  // row 0
        CHECK(page.rows()[0]->touch_area().has_hover());
        f.backend().wheel(100, 40, 0, 80);  // two rows down
        f.advance(20ms);
        REQUIRE(page.viewport().scroll_y() == 80);
        CHECK_FALSE(page.rows()[0]->touch_area().has_hover());
        CHECK(page.rows()[2]->touch_area().has_hover());
        CHECK(page.rows()[2]->background() == f.window().globals->theme.subtle());
    }
    SUBCASE("harmony") {
        PageMode f({.page = Page::harmony, .scenario = "default", .size = {368, 120}});
        auto& page = f.page_as<HarmonyPage>();
        HarmonySwatch& first = *page.groups()[0]->chips()[0];
        f.move_to(first);
        const float title = page.groups()[0]->height() + 14;
        const auto at = f.centre(first);
        f.backend().wheel(at.x, at.y, 0, title);  // one group down
        f.advance(20ms);
        CHECK(first.label_layer().opacity() == doctest::Approx(0.7f));
        CHECK(page.groups()[1]->chips()[0]->label_layer().opacity() == 1);
    }
}
