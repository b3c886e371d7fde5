#include <doctest/doctest.h>

#include <numeric>
#include <string>

#include "ui/pages/harmony_page.hpp"
#include "ui/tests/harness/page_mode.hpp"

using namespace ui;
using namespace std::chrono_literals;
using toolkit::make_model;
using toolkit::Orientation;

namespace {

// The Harmony page in page mode: the `default` scenario, or `rows` written over it.
struct HarmonyHost {
    harness::PageMode host;
    HarmonyPage* page = nullptr;
    explicit HarmonyHost(toolkit::ModelPtr<HarmonyRow> rows = nullptr, toolkit::Size size = {368, 500})
        : host({.page = harness::Page::harmony, .scenario = "default", .size = size, .show = false}) {
        page = &host.page_as<HarmonyPage>();
        if (rows) host.window().harmony_rows = std::move(rows);
        host.show();
    }
    HarmonyGroup& group(std::size_t i) { return *page->groups().at(i); }
    HarmonySwatch& chip(std::size_t g, std::size_t i) { return *group(g).chips().at(i); }
    float x_in_strip(const toolkit::Element& e, std::size_t g) const {
        return e.window_position().x - page->groups().at(g)->strip().window_position().x;
    }
    float y_in_page(const toolkit::Element& e) const { return e.window_position().y - page->window_position().y; }
};

HarmonyRow row_of(const std::vector<std::string>& labels, std::string title = "Row") {
    std::vector<ColorItem> items;
    for (const std::string& l : labels) items.push_back({l, Color::from_rgb(0x336699), Color::white()});
    return {std::move(title), make_model(items)};
}

toolkit::CornerRadii radii(float l, float r) { return {l, r, r, l}; }

}  // namespace

TEST_CASE("harmony layout: chip widths and positions, outer corners, group and hint placement") {
    HarmonyHost f;
    const std::size_t counts[] = {2, 3, 3, 3, 4};
    float y = 0;
    for (std::size_t g = 0; g < 5; ++g) {
        HarmonyGroup& group = f.group(g);
        const auto chips = group.chips();
        REQUIRE(chips.size() == counts[g]);
        INFO("group ", g);
        const float title_h = group.title().natural_size().height;
        CHECK(f.y_in_page(group) == doctest::Approx(y));
        CHECK(group.height() == doctest::Approx(title_h + 43));
        CHECK(f.y_in_page(group.strip()) == doctest::Approx(y + title_h + 7));
        y += title_h + 43 + 14;
        // Equal hex labels in a fixed-width font: equal chips from 0 to 368.
        float x = 0;
        for (std::size_t i = 0; i < chips.size(); ++i) {
            CHECK(f.x_in_strip(*chips[i], g) == doctest::Approx(x));
            CHECK(chips[i]->width() == doctest::Approx(368.0f / float(chips.size())));
            CHECK(chips[i]->height() == 36);
            x += chips[i]->width();
            const float l = i == 0 ? 10 : 0, r = i + 1 == chips.size() ? 10 : 0;
            CHECK(chips[i]->corner_radii() == radii(l, r));
        }
        CHECK(x == doctest::Approx(368));
    }
    CHECK(f.y_in_page(f.page->hint()) == doctest::Approx(y));
    CHECK(f.page->layout_info(Orientation::vertical).preferred ==
          doctest::Approx(y + f.page->hint().natural_size().height));
    CHECK_FALSE(f.page->hint().wrap());
}

TEST_CASE("harmony chips share the free width equally: w(i) + (Ws - sum w) / n") {
    HarmonyHost f(make_model<HarmonyRow>({row_of({"#FF6B35", "ff6b35", "FF6B35AB"})}));
    const auto chips = f.group(0).chips();
    float sum = 0;
    for (auto* c : chips) sum += c->label().natural_size().width;
    float x = 0;
    for (auto* c : chips) {
        const float w = c->label().natural_size().width;
        CHECK(c->width() == doctest::Approx(w + (368 - sum) / 3));
        CHECK(f.x_in_strip(*c, 0) == doctest::Approx(x));
        // Centred at its natural size, never cut.
        CHECK(c->label().width() == doctest::Approx(w));
        CHECK(c->label().x() == doctest::Approx((c->width() - w) / 2));
        x += c->width();
    }
}

TEST_CASE("harmony edge rows: one chip, no chips, no rows; a kept chip's radii follow the count") {
    HarmonyHost f(make_model<HarmonyRow>({row_of({"#112233"}), row_of({}, "Empty")}));
    CHECK(f.chip(0, 0).corner_radii() == toolkit::CornerRadii(10));
    CHECK(f.group(1).chips().empty());
    CHECK(f.group(1).strip().height() == 36);
    CHECK(f.group(1).height() == doctest::Approx(f.group(1).title().natural_size().height + 43));

    f.host.window().harmony_rows = make_model<HarmonyRow>({row_of({"#112233", "#445566"})});
    f.host.show();
    HarmonySwatch* first = &f.chip(0, 0);
    HarmonySwatch* second = &f.chip(0, 1);
    CHECK(first->corner_radii() == radii(10, 0));
    CHECK(second->corner_radii() == radii(0, 10));
    f.host.window().harmony_rows = make_model<HarmonyRow>({row_of({"#112233", "#445566", "#778899"})});
    f.host.show();
    CHECK(&f.chip(0, 1) == second);  // kept by index
    CHECK(second->corner_radii() == radii(0, 0));
    f.host.window().harmony_rows = make_model<HarmonyRow>({row_of({"#112233"})});
    f.host.show();
    CHECK(&f.chip(0, 0) == first);
    CHECK(first->corner_radii() == toolkit::CornerRadii(10));

    f.host.window().harmony_rows = make_model<HarmonyRow>({});
    f.host.show();
    CHECK(f.page->groups().empty());
    CHECK(f.y_in_page(f.page->hint()) == 0);
}

TEST_CASE("a page narrower than a strip or the hint scrolls sideways and keeps whole labels") {
    HarmonyHost f(nullptr, {120, 500});
    CHECK(f.page->horizontal_bar().needed());
    const float column = f.page->column().width();
    CHECK(column == doctest::Approx(f.page->hint().natural_size().width));
    for (auto* c : f.group(4).chips()) CHECK(c->width() >= c->label().natural_size().width);
    CHECK(f.group(4).strip().width() == doctest::Approx(column));
}

TEST_CASE("harmony chip pointer: label opacity, hand cursor, exact labels, hover through a refresh") {
    HarmonyHost f(make_model<HarmonyRow>({row_of({"#FF6B35", "ff6b35", "FF6B35"})}));
    HarmonySwatch& chip = f.chip(0, 1);
    const Color fill = chip.background();
    CHECK(chip.label_layer().opacity() == doctest::Approx(0.7f));
    f.host.move_to(chip);
    CHECK(chip.label_layer().opacity() == 1);  // at once
    CHECK(chip.background() == fill);
    CHECK(f.host.backend().cursor() == toolkit::CursorShape::pointing_hand);
    CHECK(f.chip(0, 0).label_layer().opacity() == doctest::Approx(0.7f));

    for (std::size_t i = 0; i < 3; ++i) f.host.click(f.chip(0, i));
    CHECK(f.host.calls() ==
          std::vector<std::string>{"set-color(#FF6B35)", "set-color(ff6b35)", "set-color(FF6B35)"});
    f.host.click(f.chip(0, 1), toolkit::PointerButton::right);
    CHECK(f.host.log().size() == 3);

    // A new model keeps the hovered chip and its raised label.
    f.host.window().harmony_rows = make_model<HarmonyRow>({row_of({"#000000", "#111111", "#222222"})});
    f.host.page_window().update();
    CHECK(&f.chip(0, 1) == &chip);
    CHECK(chip.label().text() == "#111111");
    CHECK(chip.label_layer().opacity() == 1);
}

TEST_CASE("chips abutting at fractional edges: every point near an edge belongs to exactly one chip") {
    HarmonyHost f;
    const auto chips = f.group(1).chips();  // three chips of 122.67
    const toolkit::Point strip = f.group(1).strip().window_position();
    const float edge = strip.x + 368.0f / 3;
    CHECK(chips[1]->window_position().x == doctest::Approx(edge));
    const float y = strip.y + 18;
    for (float dx : {-0.05f, -0.004f, 0.004f, 0.05f}) {
        INFO("dx ", dx);
        toolkit::Element* at = f.host.page_window().element_at({edge + dx, y});
        CHECK(at == &(dx < 0 ? chips[0] : chips[1])->touch_area());
    }
}
