#include <doctest/doctest.h>

#include <string>

#include "ui/divider.hpp"
#include "ui/tests/harness/page_mode.hpp"
#include "ui/pages/values_page.hpp"

using namespace ui;
using namespace std::chrono_literals;
using toolkit::make_model;
using toolkit::Orientation;

namespace {

constexpr shadeloom::Rgb ORANGE{0xFF, 0x6B, 0x35};

// The Values page in page mode on the orange state, with `rows` (null: the default formats).
struct ValuesHost {
    harness::PageMode host;
    ValuesPage* page = nullptr;
    explicit ValuesHost(toolkit::ModelPtr<FormatRow> rows = nullptr, toolkit::Size size = {368, 500})
        : host({.page = harness::Page::values, .scenario = "default", .size = size, .show = false}) {
        page = &host.page_as<ValuesPage>();
        if (rows) host.window().format_rows = std::move(rows);
        host.show();
    }
    // The core's rows for another colour.
    toolkit::ModelPtr<FormatRow> rows_for(shadeloom::Rgb c) {
        host.set_color(c);
        return host.window().format_rows();
    }
    float y_in_page(const toolkit::Element& e) const { return e.window_position().y - page->window_position().y; }
    ValueRow& row(std::size_t i) { return *page->rows().at(i); }
    float preferred() const { return page->layout_info(Orientation::vertical).preferred; }
};

toolkit::ModelPtr<FormatRow> n_rows(int n) {
    std::vector<FormatRow> rows;
    for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        rows.push_back({std::string("id").append(k), std::string("L").append(k), "v"});
    }
    return make_model(rows);
}

}  // namespace

TEST_CASE("values page layout: card height, contrast card position, scrolling, the page contract") {
    struct Case {
        int rows;
        float card_height, contrast_y;
    };
    for (const Case c : {Case{13, 520, 532}, Case{6, 240, 252}, Case{1, 40, 52}, Case{0, 0, 12}}) {
        ValuesHost f(n_rows(c.rows));
        INFO(c.rows, " rows");
        REQUIRE(f.page->rows().size() == std::size_t(c.rows));  // at the first layout
        CHECK(f.page->values_card().height() == c.card_height);
        CHECK(f.y_in_page(f.page->contrast_card()) == c.contrast_y);
        const float badge = f.page->badge_white().layout_info(Orientation::vertical).preferred;
        CHECK(f.page->contrast_card().height() == badge);
        CHECK(f.preferred() == 40 * c.rows + 12 + badge);
        for (int i = 0; i < c.rows; ++i) {
            CHECK(f.y_in_page(f.row(i)) == 40 * i);
            CHECK(f.row(i).width() == 368);
            CHECK(f.row(i).separator().visible() == (i != c.rows - 1));
        }
        CHECK(f.page->vertical_bar().needed() == (c.rows == 13));
        CHECK(f.page->viewport().scroll_y() == 0);
    }

    // One more row adds exactly 40; a taller page leaves the preferred height alone.
    ValuesHost f(n_rows(3));
    const float before = f.preferred();
    f.host.window().format_rows = n_rows(4);
    CHECK(f.preferred() == before + 40);
    f.page->height = 900;
    CHECK(f.preferred() == before + 40);
}

TEST_CASE("an empty values page draws only the background above the contrast card") {
    ValuesHost f(n_rows(0));
    const Theme& t = f.host.window().globals->theme;
    // The empty card would be a 2 px border line atop the page.
    for (float x : {20.0f, 100.0f, 200.0f, 370.0f})
        for (float y : {16.0f, 17.0f, 18.0f, 27.0f}) CHECK(f.host.pixel(x, y) == t.background());
    CHECK(f.host.pixel(200, 28.5f) == t.border());  // the contrast card's top border
}

TEST_CASE("values page binding: copied mark, clicks and the last row follow the window's values") {
    ValuesHost f;
    struct Case {
        const char* copied;
        int marked;  // row index, -1 none
    };
    for (const Case c : {Case{"oklch", 5}, Case{"hex", 0}, Case{"", -1}, Case{"lab", -1}, Case{"HEX", -1}}) {
        f.host.window().copied_format = std::string(c.copied);
        INFO("copied_format ", c.copied);
        for (int i = 0; i < 6; ++i) CHECK(f.row(i).copied() == (i == c.marked));
    }
    f.host.click(f.row(5));
    CHECK(f.host.calls() == std::vector<std::string>{"copy-format(oklch)"});

    f.host.window().format_rows = n_rows(8);
    f.host.show();
    CHECK(f.row(5).is_last() == false);
    CHECK(f.row(7).is_last());
    f.host.window().format_rows = n_rows(2);
    f.host.show();
    CHECK(f.page->rows().size() == 2);
    CHECK(f.row(1).is_last());
    CHECK_FALSE(f.row(1).separator().visible_in_window());
}

TEST_CASE("values page reuses rows by index: hover survives, equal content repaints nothing") {
    ValuesHost f;
    const Theme& t = f.host.window().globals->theme;
    f.host.move_to(f.row(1));
    f.host.advance(200ms);
    ValueRow* hovered = &f.row(1);
    CHECK(hovered->background() == t.subtle());
    CHECK(hovered->icon_layer().opacity() == 1);

    f.rows_for({0x12, 0x34, 0x56});
    f.host.page_window().update();
    CHECK(&f.row(1) == hovered);
    CHECK(hovered->background() == t.subtle());
    CHECK(hovered->icon_layer().opacity() == 1);  // no dip
    f.host.advance(200ms);

    // A new but equal model: nothing to repaint.
    f.host.window().format_rows = make_model(f.host.window().format_rows()->rows());
    f.host.page_window().update();
    CHECK(f.host.page_window().damage().empty());

    // One changed value damages that row only.
    auto rows = f.host.window().format_rows()->rows();
    rows[3].value = "hsv(1, 2%, 3%)";
    f.host.window().format_rows = make_model(rows);
    f.host.page_window().update();
    const toolkit::Rect d = f.host.page_window().damage();
    const toolkit::Point r3 = f.row(3).window_position();
    CHECK(d.y >= r3.y);
    CHECK(d.y + d.height <= r3.y + 40);
}

TEST_CASE("contrast badges: geometry, levels in both themes, what a theme switch recolours") {
    ValuesHost f(n_rows(2));
    ContrastBadge& w = f.page->badge_white();
    ContrastBadge& b = f.page->badge_black();
    const auto rel = [](const toolkit::Element& e, const toolkit::Element& in) {
        const auto p = e.window_position(), q = in.window_position();
        return toolkit::Point{p.x - q.x, p.y - q.y};
    };
    for (ContrastBadge* badge : {&w, &b}) {
        CHECK(rel(badge->square(), *badge) == toolkit::Point{12, 10});
        CHECK(badge->square().width() == 36);
        CHECK(badge->square().height() == 36);
        const auto sample = badge->sample().natural_size();
        CHECK(rel(badge->sample(), badge->square()) ==
              toolkit::Point{(36 - sample.width) / 2, (36 - sample.height) / 2});
        CHECK(rel(badge->text_column(), *badge).x == 58);
        CHECK(badge->text_column().width() == badge->width() - 68);
        // The title and value row are centred as a pair.
        const float title_h = badge->title_text().natural_size().height;
        const float pair = title_h + 2 + badge->ratio().natural_size().height;
        CHECK(rel(badge->title_text(), *badge).y == doctest::Approx(10 + (badge->height() - 20 - pair) / 2));
        CHECK(badge->height() == std::max(36.0f, pair) + 20);
        CHECK(badge->accessible_role() == toolkit::AccessibleRole::none);
    }
    // Each badge gets its preferred width plus half the free width.
    const float free = 368 - 1 - w.layout_info(Orientation::horizontal).preferred -
                       b.layout_info(Orientation::horizontal).preferred;
    CHECK(w.width() == doctest::Approx(w.layout_info(Orientation::horizontal).preferred + free / 2));
    CHECK(f.page->divider().width() == 1);
    CHECK(f.page->divider().x() == doctest::Approx(w.width()));

    // A taller badge keeps its square at the top padding.
    w.height = 120;
    CHECK(rel(w.square(), w).y == 10);

    struct Level {
        int level;
        const char* label;
        Color (*color)(const Theme&);
    };
    const Level levels[] = {
        {-1, "Fail", [](const Theme& t) { return t.danger(); }}, {0, "Fail", [](const Theme& t) { return t.danger(); }},
        {1, "AA+", [](const Theme& t) { return t.warning(); }},  {2, "AA", [](const Theme& t) { return t.success(); }},
        {3, "AAA", [](const Theme& t) { return t.success(); }},  {4, "Fail", [](const Theme& t) { return t.danger(); }},
    };
    const Theme& t = f.host.window().globals->theme;
    for (bool dark : {false, true}) {
        f.host.set_dark(dark);
        for (const Level& l : levels) {
            f.host.window().contrast_white_level = l.level;
            INFO("level ", l.level, " dark ", dark);
            CHECK(w.level_text().text() == l.label);
            CHECK(w.level_text().color() == l.color(t));
        }
        CHECK(w.square().border_color() == t.hover());
        CHECK(w.title_text().color() == t.muted());
        CHECK(w.ratio().color() == t.text());
        CHECK(w.square().background() == Color::white());
        CHECK(b.square().background() == Color::black());
        CHECK(w.sample().color() == Color::from_rgb(0xFF6B35));
    }

    // A long title is cut, the badge keeps its height.
    const float h = b.height();
    f.host.window().contrast_black = std::string("21.00");
    f.host.window().globals->tr.translate = [](std::string, int) { return std::string(200, 'W'); };
    f.host.show();
    CHECK(b.title_text().elide());
    CHECK(b.title_text().width() == b.text_column().width());
    CHECK(b.height() == h);
}

TEST_CASE("the values card clips a hovered first row's fill to its rounded inner edge") {
    ValuesHost f;
    const toolkit::Point card = f.page->values_card().window_position();
    std::vector<Color> resting;
    const float corner[] = {0.5f, 1.5f, 2.5f, 3.5f};
    for (float d : corner) resting.push_back(f.host.pixel(card.x + d, card.y + d));
    f.host.move_to(f.row(0));
    f.host.advance(200ms);
    CHECK(f.host.pixel(card.x + 40, card.y + 20) != f.host.window().globals->theme.surface());  // the fill
    for (std::size_t i = 0; i < 4; ++i) CHECK(f.host.pixel(card.x + corner[i], card.y + corner[i]) == resting[i]);
    CHECK(resting[0] == f.host.window().globals->theme.background());
}

// At rest the vertical bar takes the pointer only on the strip it draws; the
// rest of its 12 px box belongs to the rows under it.
TEST_CASE("values all: a press on a row's right edge under the thin bar copies the row") {
    harness::PageMode f({.page = harness::Page::values, .scenario = "all", .size = {368, 200}});
    auto& page = f.page_as<ValuesPage>();
    auto& bar = page.vertical_bar();
    REQUIRE(bar.needed());
    ValueRow& row = *page.rows().at(1);
    const float right = row.window_position().x + row.width();
    REQUIRE(bar.window_position().x + bar.width() == doctest::Approx(right));
    const float y = row.window_position().y + 20;
    const std::string id = f.window().format_rows()->row_data(1)->id;
    for (float x : {bar.window_position().x + 0.5f, right - 4.5f}) {
        INFO("x ", x);
        f.clear_log();
        f.click({x, y});
        CHECK(f.calls() == std::vector<std::string>{"copy-format(" + id + ")"});
    }
    f.clear_log();
    f.click({right - 1, y});  // on the thin thumb's strip: the bar's
    CHECK(f.log().empty());
}
