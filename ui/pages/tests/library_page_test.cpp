#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "toolkit/elements/interaction.hpp"
#include "ui/pages/export_panel.hpp"
#include "ui/pages/tests/library_fixture.hpp"
#include "ui/section_label.hpp"
#include "ui/tests/harness/harness.hpp"

using namespace ui;
using namespace std::chrono_literals;
using library_test::generated;
using library_test::items;
using library_test::Stand;
using toolkit::Orientation;
using toolkit::PointerButton;

namespace {
using Strings = std::vector<std::string>;

}  // namespace

TEST_CASE("grid layout: columns, cell size and height from the width and the row count") {
    struct Case {
        float w;
        int c;
        float s;
        float h[6];  // n = 1, 8, 9, 20, 50, 100
    };
    const Case cases[] = {
        {300, 8, 32.25f, {32.25f, 32.25f, 70.5f, 108.75f, 261.75f, 491.25f}},
        {348, 9, 33.333f, {33.333f, 33.333f, 33.333f, 112, 230, 466}},
        {368, 10, 31.4f, {31.4f, 31.4f, 31.4f, 68.8f, 181, 368}},
        {500, 14, 30.143f, {30.143f, 30.143f, 30.143f, 66.286f, 138.571f, 283.143f}},
        {528, 14, 32.143f, {32.143f, 32.143f, 32.143f, 70.286f, 146.571f, 299.143f}},
    };
    const std::size_t counts[] = {1, 8, 9, 20, 50, 100};
    for (const Case& c : cases) {
        CAPTURE(c.w);
        CHECK(swatch_grid_layout(c.w, 0).height == 48);
        for (std::size_t k = 0; k < 6; ++k) {
            const auto l = swatch_grid_layout(c.w, counts[k]);
            CAPTURE(counts[k]);
            CHECK(l.columns == c.c);
            CHECK(l.cell == doctest::Approx(c.s).epsilon(1e-4));
            CHECK(l.height == doctest::Approx(c.h[k]).epsilon(1e-4));
        }
        // Cells 0, c − 1, c and n − 1 of 50.
        const auto l = swatch_grid_layout(c.w, 50);
        const float p = l.cell + 6;
        const std::size_t cols = std::size_t(c.c);
        CHECK(l.cell_rect(0) == toolkit::Rect{0, 0, l.cell, l.cell});
        CHECK(l.cell_rect(cols - 1).x == doctest::Approx(c.w - l.cell).epsilon(1e-4));
        CHECK(l.cell_rect(cols - 1).y == 0);
        CHECK(l.cell_rect(cols).x == 0);
        CHECK(l.cell_rect(cols).y == doctest::Approx(p));
        CHECK(l.cell_rect(49).x == doctest::Approx(float(49 % cols) * p));
        CHECK(l.cell_rect(49).y + l.cell == doctest::Approx(l.height).epsilon(1e-4));
    }
    struct Step {
        float w;
        int c;
    };
    for (Step s : {Step{317.9f, 8}, Step{318, 9}, Step{353.9f, 9}, Step{354, 10}, Step{390, 11}}) {
        CAPTURE(s.w);
        CHECK(swatch_grid_layout(s.w, 5).columns == s.c);
    }
    // Below 42 px the cells vanish or go negative: laid out and painted without harm.
    CHECK(swatch_grid_layout(30, 3).cell < 0);
    Stand f(30);
    f.set(generated(3), {});
    f.show();
    f.platform.advance(20ms);
    CHECK(f.page->history_grid().cells().size() == 3);
}

TEST_CASE("cells: dot on every current duplicate, hover frame, body border and placeholder in both themes") {
    Stand f;
    f.set({"#FF0000", "#00FF00", "#FF0000"}, {}, "#FF0000");
    f.show();
    auto dots = [&] {
        std::vector<bool> out;
        for (auto* c : f.page->history_grid().cells()) out.push_back(c->dot() != nullptr);
        return out;
    };
    CHECK(dots() == std::vector<bool>{true, false, true});
    auto* dot = f.hcell(0).dot();
    const float s = swatch_grid_layout(368, 3).cell;
    CHECK(dot->x() == doctest::Approx((s - 6) / 2));
    CHECK(dot->y() == doctest::Approx((s - 6) / 2));
    CHECK(dot->width() == 6);
    CHECK(dot->radius() == 3);
    CHECK(dot->background() == toolkit::Color::white());  // white reads on red
    f.hex_text = "#ff0000";  // exact text only
    f.window.update();
    CHECK(dots() == std::vector<bool>{false, false, false});

    auto& cell = f.hcell(1);
    CHECK(cell.frame().border_width() == 0);
    f.move_to(cell);
    CHECK(cell.frame().border_width() == 2);  // instant
    CHECK(cell.frame().border_color() == toolkit::Color::from_rgba(0x00FF00BF));
    CHECK(cell.frame().background().is_transparent());
    CHECK(cell.frame().radius() == 8);
    f.backend().pointer_move(1, 1);
    CHECK(cell.frame().border_width() == 0);
    CHECK(cell.touch_area().mouse_cursor() == toolkit::CursorShape::pointing_hand);

    auto* placeholder = f.page->favorites_grid().placeholder();
    REQUIRE(placeholder);
    CHECK(placeholder->width() == 368);
    CHECK(placeholder->height() == 48);
    CHECK(placeholder->radius() == 10);
    CHECK(placeholder->label().text() == "Press \u2605 to save the current color");
    CHECK(placeholder->label().font_size() == 12);
    for (bool dark : {false, true}) {
        set_dark(f.globals, dark);
        f.window.update();
        CHECK(cell.body().border_width() == 1);
        CHECK(cell.body().border_color() == toolkit::Color::from_rgba(dark ? 0xFFFFFF14 : 0x00000014));
        CHECK(cell.body().radius() == 8);
        CHECK(placeholder->background() == toolkit::Color::from_rgb(dark ? 0x202125 : 0xF0F1F3));
        CHECK(placeholder->label().color() == toolkit::Color::from_rgb(dark ? 0x5A5E66 : 0xA2A5AD));
    }
}

TEST_CASE("a placeholder text too long for its card keeps its start and ends in an ellipsis inside it") {
    const std::string long_text =
        "Hier erscheinen die Farben, die du mit der Pipette vom Bildschirm aufnimmst, die neueste zuerst";
    Stand f(348, 300);
    f.language = "de";
    f.other = [&](const std::string& key) { return key == "library.empty_history" ? long_text : std::string(); };
    f.globals.tr.revision = f.globals.tr.revision() + 1;
    f.set({}, {});
    f.show();
    struct Case {
        SwatchGrid& grid;
        bool fits;
    } cases[] = {{f.page->history_grid(), false}, {f.page->favorites_grid(), true}};
    for (const Case& c : cases) {
        SwatchPlaceholder* card = c.grid.placeholder();
        REQUIRE(card);
        const toolkit::Text& label = card->label();
        CAPTURE(label.text());
        REQUIRE((label.natural_size().width <= card->width()) == c.fits);
        const toolkit::TextLayout shown = harness::drawn(f.platform, label);
        REQUIRE_FALSE(shown.lines().empty());
        const float left = label.window_position().x + shown.lines()[0].x - card->window_position().x;
        CHECK(left >= 0);
        CHECK(left + shown.width() <= card->width() + 0.01f);
        CHECK(shown.elided() == !c.fits);
        if (c.fits) {
            CHECK(left == doctest::Approx((card->width() - shown.width()) / 2));  // centred
        } else {
            const auto& last = shown.glyphs().back();
            CHECK(last.id == shown.fonts()[last.font].face->glyph_index(0x2026));
        }
        const float top = label.window_position().y + shown.lines()[0].top - card->window_position().y;
        CHECK(top == doctest::Approx((48 - shown.height()) / 2));
    }
}

TEST_CASE("pointer: left clicks call set-color, right releases remove from the grid's own list") {
    struct Step {
        const char* what;
        Strings log;
    };
    auto history = Strings{"#111111", "#222222", "#333333"};
    auto favorites = Strings{"#AAAAAA", "#BBBBBB"};
    const Step steps[] = {
        {"left click history 1", {"set-color(#222222)"}},
        {"left click favourite 0", {"set-color(#AAAAAA)"}},
        {"right click history 1", {"remove-history(#222222)"}},
        {"right click favourite 1", {"remove-favorite(#BBBBBB)"}},
        {"right press alone", {}},
        {"middle click", {}},
        {"right press on A, release on B", {"remove-history(#333333)"}},
        {"right release in a gap", {}},
        {"right press on a cell, release in a gap", {}},
        {"left press on A, release on B", {}},
    };
    for (const Step& step : steps) {
        CAPTURE(step.what);
        Stand f;
        f.set(history, favorites);
        f.show();
        auto& b = f.backend();
        const auto a = Stand::centre(f.hcell(0));
        const auto h1 = Stand::centre(f.hcell(1));
        const auto h2 = Stand::centre(f.hcell(2));
        const toolkit::Point gap{a.x + f.hcell(0).width() / 2 + 3, a.y};  // between cells 0 and 1
        const std::string w = step.what;
        if (w == "left click history 1") {
            f.click(f.hcell(1));
        } else if (w == "left click favourite 0") {
            f.click(f.fcell(0));
        } else if (w == "right click history 1") {
            f.click(f.hcell(1), PointerButton::right);
        } else if (w == "right click favourite 1") {
            f.click(f.fcell(1), PointerButton::right);
        } else if (w == "right press alone") {
            b.pointer_press(h1.x, h1.y, PointerButton::right);
        } else if (w == "middle click") {
            f.click(f.hcell(1), PointerButton::middle);
        } else if (w == "right press on A, release on B") {
            b.pointer_press(a.x, a.y, PointerButton::right);
            b.pointer_move(h2.x, h2.y);
            b.pointer_release(h2.x, h2.y, PointerButton::right);
        } else if (w == "right release in a gap") {
            b.pointer_move(gap.x, gap.y);
            b.pointer_release(gap.x, gap.y, PointerButton::right);
        } else if (w == "right press on a cell, release in a gap") {
            b.pointer_press(a.x, a.y, PointerButton::right);
            b.pointer_move(gap.x, gap.y);
            b.pointer_release(gap.x, gap.y, PointerButton::right);
        } else {
            b.pointer_press(a.x, a.y);
            b.pointer_move(h1.x, h1.y);
            b.pointer_release(h1.x, h1.y);
        }
        CHECK(f.calls() == step.log);
    }
}

TEST_CASE("hover: the cell under the pointer names itself; leaving clears only its own label") {
    Stand f;
    f.set({"#111111", "#222222", "#333333"}, {"#AAAAAA"});
    f.show();
    auto& a = f.hcell(0);
    auto& b = f.hcell(1);
    // Both orders of leave and enter, injected directly.
    for (bool leave_first : {true, false}) {
        CAPTURE(leave_first);
        a.touch_area().set_hovered(true);
        toolkit::run_change_watchers();
        CHECK(f.history_hovered() == "#111111");
        if (leave_first) {
            a.touch_area().set_hovered(false);
            toolkit::run_change_watchers();
            b.touch_area().set_hovered(true);
        } else {
            b.touch_area().set_hovered(true);
            toolkit::run_change_watchers();
            a.touch_area().set_hovered(false);
        }
        toolkit::run_change_watchers();
        CHECK(f.history_hovered() == "#222222");
        b.touch_area().set_hovered(false);
        toolkit::run_change_watchers();
        CHECK(f.history_hovered() == "");
    }
    // Real moves: to the neighbour, to a gap, to the other grid, out of the window.
    f.move_to(a);
    CHECK(f.page->history_heading().hovered_label().text() == "#111111");
    f.move_to(b);
    CHECK(f.history_hovered() == "#222222");
    CHECK(f.page->history_heading().hovered_label().text() == "#222222");
    const auto c = Stand::centre(b);
    f.backend().pointer_move(c.x + b.width() / 2 + 3, c.y);
    CHECK(f.history_hovered() == "");
    f.move_to(b);
    f.move_to(f.fcell(0));
    CHECK(f.history_hovered() == "");
    CHECK(f.favorite_hovered() == "#AAAAAA");
    f.backend().pointer_leave();
    CHECK(f.favorite_hovered() == "");

    // A hovered cell keeps hover and frame through a model replacement.
    f.move_to(b);
    f.push();
    f.window.update();
    CHECK(&f.hcell(1) == &b);
    CHECK(b.hovered());
    CHECK(b.frame().border_width() == 2);
    CHECK(f.history_hovered() == "#222222");
}

TEST_CASE("hover mend: the hovered text follows the list changing under a resting pointer") {
    Stand f;
    f.set({"#111111", "#222222", "#333333"}, {"#AAAAAA"});
    f.show();
    // Removed in mid-list: the next colour slides under the pointer.
    f.click(f.hcell(1), PointerButton::right);
    f.window.update();
    CHECK(f.calls() == Strings{"remove-history(#222222)"});
    CHECK(f.hcell(1).label() == "#333333");
    CHECK(f.history_hovered() == "#333333");
    CHECK(f.page->history_heading().hovered_label().text() == "#333333");
    // The last cell removed: its leave rule runs before it goes.
    f.click(f.hcell(1), PointerButton::right);
    f.window.update();
    CHECK(f.page->history_grid().cells().size() == 1);
    CHECK(f.history_hovered() == "");
    // A list emptied under a hovered cell.
    f.move_to(f.fcell(0));
    CHECK(f.favorite_hovered() == "#AAAAAA");
    f.favorites.clear();
    f.push();
    f.window.update();
    CHECK(f.page->favorites_grid().placeholder() != nullptr);
    CHECK(f.favorite_hovered() == "");
    // Another cell's label left alone: a drop clears only its own.
    f.set({"#111111", "#222222"}, {});
    f.window.update();
    f.move_to(f.hcell(1));
    f.history_hovered = "#999999";
    f.set({"#111111"}, {});
    f.window.update();
    CHECK(f.history_hovered() == "#999999");
}

TEST_CASE("lifecycle: a page shows the window's hovered texts and never writes them on its own") {
    Stand f;
    f.full();
    f.history_hovered = "#ABCDEF";
    f.favorite_hovered = "#123456";
    f.destroy();
    f.create();
    f.show();
    CHECK(f.page->history_heading().hovered_label().text() == "#ABCDEF");
    CHECK(f.page->favorites_heading().hovered_label().text() == "#123456");
    CHECK(f.page->viewport().scroll_y() == 0);
    for (auto* c : f.page->history_grid().cells()) CHECK_FALSE(c->hovered());
    // Destroyed with a hovered cell: the window keeps its value (and nothing dangles).
    f.move_to(f.hcell(3));
    const std::string hovered = f.history_hovered();
    CHECK(hovered == f.history[3]);
    f.destroy();
    f.window.update();
    CHECK(f.history_hovered() == hovered);
    f.create();
    f.show();
    CHECK(f.page->viewport().scroll_y() == 0);
    CHECK(f.page->history_heading().hovered_label().text() == hovered);
    for (auto* c : f.page->history_grid().cells()) CHECK_FALSE(c->hovered());
    CHECK(f.calls().empty());
}

TEST_CASE("page column: headings, grids, spacer, panel and hint at their places") {
    struct Case {
        int history, favorites;
        float width;
    };
    for (Case c : {Case{0, 0, 368}, Case{50, 12, 368}, Case{20, 0, 300}, Case{0, 9, 348}, Case{100, 40, 528}}) {
        CAPTURE(c.history);
        CAPTURE(c.favorites);
        CAPTURE(c.width);
        Stand f(c.width, 300);
        auto h = generated(c.history);
        auto fav = generated(c.favorites, 99);
        f.set(h, fav);
        f.show();
        LibraryPage& p = *f.page;
        const float hh = swatch_grid_layout(c.width, h.size()).height;
        const float hf = swatch_grid_layout(c.width, fav.size()).height;
        CHECK(p.history_heading().y() == 0);
        CHECK(p.history_heading().height() == 24);
        CHECK(p.history_grid().y() == 34);
        CHECK(p.history_grid().height() == doctest::Approx(hh));
        CHECK(p.history_grid().width() == c.width);
        CHECK(p.spacer().y() == doctest::Approx(hh + 44));
        CHECK(p.favorites_heading().y() == doctest::Approx(hh + 62));
        CHECK(p.favorites_grid().y() == doctest::Approx(hh + 96));
        const bool panel = c.favorites > 0;
        REQUIRE((p.export_panel() != nullptr) == panel);
        if (panel) {
            CHECK(p.export_panel()->y() == doctest::Approx(hh + hf + 106));
            CHECK(p.export_panel()->height() == 36);
            CHECK(p.export_panel()->width() == c.width);
        }
        CHECK(p.hint().y() == doctest::Approx(hh + hf + 106 + (panel ? 46 : 0)));
        CHECK(p.hint().height() == p.hint().natural_size().height);
        CHECK(p.hint().font_size() == 11);
        if (c.history == 0 && c.favorites == 0) {
            CHECK(p.favorites_heading().y() == 110);
            CHECK(p.favorites_grid().y() == 144);
            CHECK(p.hint().y() == 202);
        }
        if (c.history == 50 && c.width == 368) CHECK(hh == doctest::Approx(181));
        CHECK(p.layout_info(Orientation::vertical).preferred ==
              doctest::Approx(p.hint().y() + p.hint().height()));
        CHECK_FALSE(p.horizontal_bar().needed());
    }
}

TEST_CASE("heading rows: natural heading and count, the hovered text stretching, Clear at the end") {
    Stand f(368);
    f.set({"#111111", "#222222"}, {});
    f.show();
    for (LibraryHeading* row : {&f.page->history_heading(), &f.page->favorites_heading()}) {
        const bool history = row == &f.page->history_heading();
        CAPTURE(history);
        auto& heading = row->heading();
        auto& count = row->count_label();
        auto& hovered = row->hovered_label();
        CHECK(heading.text() == (history ? "History" : "Favorites"));
        CHECK(count.text() == (history ? "2" : "0"));
        CHECK(count.color() == f.globals.theme.faint());
        CHECK(hovered.color() == f.globals.theme.muted());
        CHECK(hovered.font_family() == "Consolas");
        CHECK(hovered.font_weight() == 400);
        CHECK(hovered.horizontal_alignment() == toolkit::HAlign::right);
        for (toolkit::Text* t : {static_cast<toolkit::Text*>(&heading), static_cast<toolkit::Text*>(&count),
                                 static_cast<toolkit::Text*>(&hovered)}) {
            CHECK(t->height() == 24);
            CHECK(t->y() == 0);
            CHECK(t->vertical_alignment() == toolkit::VAlign::center);
        }
        CHECK(heading.x() == 0);
        CHECK(heading.width() == heading.natural_size().width);
        CHECK(count.x() == doctest::Approx(heading.width() + 6));
        CHECK(count.width() == count.natural_size().width);
        CHECK(hovered.x() == doctest::Approx(count.x() + count.width() + 6));
        ClearButton* clear = row->clear_button();
        REQUIRE((clear != nullptr) == history);
        const float end = clear ? clear->x() - 6 : 368;
        CHECK(hovered.x() + hovered.width() == doctest::Approx(end));
        if (clear) {
            CHECK(clear->text() == "Clear");
            CHECK(clear->width() == clear->natural_size().width);
            CHECK(clear->x() + clear->width() == doctest::Approx(368));
            CHECK(clear->height() == 24);
            CHECK(clear->font_size() == 11.5f);
            CHECK(clear->font_weight() == 600);
        }
    }
    // A hovered text keeps the other cells in place.
    const float clear_x = f.page->history_heading().clear_button()->x();
    f.move_to(f.hcell(0));
    f.window.update();
    CHECK(f.page->history_heading().hovered_label().text() == "#111111");
    CHECK(f.page->history_heading().clear_button()->x() == clear_x);
}

TEST_CASE("counts, Clear and the panel follow the models; the preferred height moves by the layout") {
    Stand f(300);
    f.set({}, {});
    f.show();
    auto pref = [&] { return f.page->layout_info(Orientation::vertical).preferred; };
    auto& hh = f.page->history_heading();
    auto& fh = f.page->favorites_heading();
    CHECK(hh.count_label().text() == "0");
    CHECK(hh.clear_button() == nullptr);
    CHECK(f.page->export_panel() == nullptr);
    const float empty = pref();
    const float s = swatch_grid_layout(300, 1).cell;

    f.set({"#111111"}, {});
    f.window.update();
    CHECK(hh.count_label().text() == "1");
    ClearButton* clear = hh.clear_button();
    CHECK(clear != nullptr);
    CHECK(pref() == doctest::Approx(empty - 48 + s));  // the first cell replaces the card

    auto eight = generated(8);
    f.set(eight, {});
    f.window.update();
    const float one_row = pref();
    eight.push_back("#121212");
    f.set(eight, {});
    f.window.update();
    CHECK(pref() == doctest::Approx(one_row + 38.25f));  // a 9th cell at W 300
    CHECK(hh.clear_button() == clear);  // a new model with rows keeps the button

    // The panel is wider than 300: go on at the default page width.
    f.window.set_size({368 + 32, 400});
    f.window.update();
    const float before = pref();
    f.set(eight, {"#AAAAAA"});
    f.window.update();
    ExportPanel* panel = f.page->export_panel();
    REQUIRE(panel);
    CHECK(fh.count_label().text() == "1");
    CHECK(pref() == doctest::Approx(before - 48 + swatch_grid_layout(368, 1).cell + 46));
    f.push();  // equal content, new objects: nothing is re-created
    f.window.update();
    CHECK(f.page->export_panel() == panel);
    CHECK(hh.clear_button() == clear);

    auto fifty = generated(50);
    f.set(fifty, {});
    f.window.update();
    CHECK(hh.count_label().text() == "50");
    CHECK(f.page->export_panel() == nullptr);
    f.click(*hh.clear_button());
    f.window.update();
    CHECK(f.calls() == Strings{"clear-history()"});
    CHECK(hh.clear_button() == nullptr);
    CHECK(hh.count_label().text() == "0");
    CHECK(pref() == doctest::Approx(empty));
}

TEST_CASE("an unchanged list repaints nothing; a pick damages nothing in the favourites grid") {
    Stand f(368, 900);
    f.long_lists();
    f.show();
    f.platform.advance(20ms);
    f.push();  // equal content
    f.window.update();
    CHECK(f.window.damage().empty());
    auto h = f.history;
    h.insert(h.begin(), "#FEDCBA");
    h.pop_back();
    f.history = h;
    f.hex_text = "#FEDCBA";
    f.push();
    f.window.update();
    const toolkit::Rect d = f.window.damage();
    CHECK_FALSE(d.empty());
    const toolkit::Point fg = f.page->favorites_grid().window_position();
    CHECK(d.bottom() <= fg.y);
}

TEST_CASE("ClearButton: color switches at once, the area is exactly its box, a click clears once") {
    Stand f;
    f.set({"#111111"}, {});
    f.show();
    ClearButton& clear = *f.page->history_heading().clear_button();
    const Theme& t = f.globals.theme;
    CHECK(clear.color() == t.muted());
    CHECK(clear.touch_area().mouse_cursor() == toolkit::CursorShape::pointing_hand);
    f.move_to(clear);
    CHECK(clear.color() == t.danger());
    const toolkit::Point at = clear.window_position();
    for (toolkit::Point outside : {toolkit::Point{at.x - 1, at.y + 12}, toolkit::Point{at.x + 2, at.y - 1},
                                   toolkit::Point{at.x + 2, at.y + 25}}) {
        f.backend().pointer_move(outside.x, outside.y);
        CHECK(clear.color() == t.muted());
        f.backend().click(outside.x, outside.y);
    }
    CHECK(f.calls().empty());
    f.click(clear);
    CHECK(f.calls() == Strings{"clear-history()"});
}

TEST_CASE("export panel: chips right-aligned and in order, the label stretching, ids per chip") {
    Stand f(368);
    f.set({}, {"#AAAAAA"});
    f.show();
    ExportPanel& panel = *f.page->export_panel();
    float sum = 0;
    for (std::size_t i = 0; i < 4; ++i) sum += panel.chip(i).width();
    float x = 368 - sum - 18;
    const char* texts[] = {"CSS", "JSON", "Tailwind", "GIMP"};
    for (std::size_t i = 0; i < 4; ++i) {
        ExportChip& chip = panel.chip(i);
        CAPTURE(i);
        CHECK(chip.text() == texts[i]);
        CHECK(chip.width() == doctest::Approx(chip.label().natural_size().width + 24));
        CHECK(chip.height() == 32);
        CHECK(chip.y() == 4);
        CHECK(chip.radius() == 8);
        CHECK(chip.x() == doctest::Approx(x));
        CHECK(chip.touch_area().mouse_cursor() == toolkit::CursorShape::pointing_hand);
        x += chip.width() + 6;
    }
    CHECK(panel.label().text() == "Copy palette as");
    CHECK(panel.label().x() == 0);
    CHECK(panel.label().y() == 4);
    CHECK(panel.label().height() == 32);
    CHECK(panel.label().width() == doctest::Approx(368 - sum - 24));

    const char* ids[] = {"css", "json", "tailwind", "gpl"};
    for (std::size_t i = 0; i < 4; ++i) {
        f.clear_log();
        f.click(panel.chip(i));
        CHECK(f.calls() == Strings{"export-palette(" + std::string(ids[i]) + ")"});
    }
}

TEST_CASE("export chip background: card, control on hover over 100 ms, overlay while pressed") {
    for (bool dark : {false, true}) {
        CAPTURE(dark);
        Stand f;
        set_dark(f.globals, dark);
        f.set({}, {"#AAAAAA"});
        f.show();
        f.platform.advance(20ms);
        const Theme& t = f.globals.theme;
        ExportChip& chip = f.page->export_panel()->chip(3);
        CHECK(chip.background() == t.card());  // no animation at creation
        f.move_to(chip);
        f.platform.advance(50ms);
        const toolkit::Color half = toolkit::animation_lerp(t.card(), t.control(), 0.5f);
        CHECK(std::abs(int(chip.background().r) - int(half.r)) <= 1);
        f.platform.advance(50ms);
        CHECK(chip.background() == t.control());
        const auto c = Stand::centre(chip);
        f.backend().pointer_press(c.x, c.y);
        f.platform.advance(50ms);
        // Premultiplied: the composite over the page stays between the two ends.
        auto over_bg = [&](toolkit::Color col) {
            const toolkit::Color bg = t.background();
            const float a = col.a / 255.0f;
            return std::array<float, 3>{col.r * a + bg.r * (1 - a), col.g * a + bg.g * (1 - a),
                                        col.b * a + bg.b * (1 - a)};
        };
        const auto mid = over_bg(chip.background());
        const auto from = over_bg(t.control());
        const auto to = over_bg(t.overlay());
        for (int k = 0; k < 3; ++k) {
            CHECK(mid[k] >= std::min(from[k], to[k]) - 1);
            CHECK(mid[k] <= std::max(from[k], to[k]) + 1);
        }
        f.platform.advance(60ms);
        CHECK(chip.background() == t.overlay());
        f.backend().pointer_release(c.x, c.y);
        CHECK(f.calls() == Strings{"export-palette(gpl)"});
    }
}

TEST_CASE("accessibility walk of a small page: texts labelled with their content, nothing else has a role") {
    Stand f;
    f.set({"#111111", "#222222"}, {"#AAAAAA"});
    f.show();
    f.move_to(f.hcell(1));
    std::vector<std::pair<toolkit::AccessibleRole, std::string>> seen;
    f.window.walk([&](toolkit::Element& e) {
        if (e.accessible_role() != toolkit::AccessibleRole::none) seen.emplace_back(e.accessible_role(), e.accessible_label());
        return true;
    });
    using R = toolkit::AccessibleRole;
    const std::vector<std::pair<R, std::string>> want = {
        {R::text, "History"},     {R::text, "2"},    {R::text, "#222222"},  {R::text, "Clear"},
        {R::text, "Favorites"},   {R::text, "1"},    {R::text, ""},         {R::text, "Copy palette as"},
        {R::text, "CSS"},         {R::text, "JSON"}, {R::text, "Tailwind"}, {R::text, "GIMP"},
        {R::text, "Right-click a swatch to remove it"},
    };
    CHECK(seen == want);
    f.set({}, {});
    f.window.update();
    seen.clear();
    f.window.walk([&](toolkit::Element& e) {
        if (e.accessible_role() == toolkit::AccessibleRole::text) seen.emplace_back(e.accessible_role(), e.accessible_label());
        return true;
    });
    CHECK(seen.at(3).second == "Picked colors will appear here");
    CHECK(seen.at(7).second == "Press \u2605 to save the current color");
}

TEST_CASE("a language change re-texts the page while hover and scroll survive") {
    Stand f(368, 200);
    f.full();
    f.show();
    f.page->viewport().scroll_y = 40;
    f.window.update();
    f.move_to(f.hcell(12));
    const std::string hovered = f.history_hovered();
    CHECK_FALSE(hovered.empty());
    auto* cell = &f.hcell(12);
    f.language = "xx";
    f.globals.tr.revision = f.globals.tr.revision() + 1;
    f.window.update();
    CHECK(f.page->history_heading().heading().text() == "[History]");
    CHECK(f.page->favorites_heading().heading().text() == "[Favorites]");
    CHECK(f.page->history_heading().clear_button()->text() == "[Clear]");
    CHECK(f.page->export_panel()->label().text() == "[Copy palette as]");
    CHECK(f.page->hint().text() == "[Right-click a swatch to remove it]");
    CHECK(f.page->export_panel()->chip(3).text() == "GIMP");
    CHECK(f.page->viewport().scroll_y() == 40);
    CHECK(&f.hcell(12) == cell);
    CHECK(cell->hovered());
    CHECK(f.history_hovered() == hovered);
}

TEST_CASE("a wheel scroll under a resting pointer moves the hovered text to the cell now under it") {
    Stand f(368, 200);
    f.long_lists();
    f.show();
    const auto c = Stand::centre(f.hcell(0));
    f.backend().pointer_move(c.x, c.y);
    CHECK(f.history_hovered() == f.history[0]);
    const float pitch = swatch_grid_layout(368, 1).cell + 6;
    f.backend().wheel(c.x, c.y, 0, pitch);
    f.window.update();
    CHECK(f.page->viewport().scroll_y() == doctest::Approx(pitch));
    CHECK(f.history_hovered() == f.history[10]);
}

// The bar's box is 12 px wide but at rest it takes the pointer only on the
// strip it draws (the thin thumb out to the view's edge): the rest of the box
// belongs to the cells under it.
TEST_CASE("a long page: the bars take no width, and the last column takes clicks under the thin bar") {
    Stand f(368, 300);
    f.long_lists();
    f.show();
    auto& bar = f.page->vertical_bar();
    CHECK(bar.needed());
    CHECK(f.page->history_grid().width() == 368);
    CHECK(f.page->history_grid().layout().columns == 10);
    auto& last = f.hcell(9);
    const float right = last.window_position().x + last.width();
    const float bar_x = bar.window_position().x;
    REQUIRE(bar_x + bar.width() == doctest::Approx(right));
    const float y = last.window_position().y + last.height() / 2;
    const auto owner = [&](float x) {
        toolkit::Element* e = f.window.element_at({x, y});
        return e == &last.touch_area() ? "cell" : e && (e == &bar || e->parent() == &bar) ? "bar" : "other";
    };
    struct Case {
        float x;
        const char* owner;
    };
    // Inside the bar's box: its first pixel, just left of the drawn thumb; then on the strip.
    for (const Case c : {Case{bar_x + 0.5f, "cell"}, Case{right - 4.5f, "cell"}, Case{right - 3.5f, "bar"},
                         Case{right - 0.5f, "bar"}}) {
        INFO("x ", c.x);
        CHECK(std::string(owner(c.x)) == c.owner);
    }
    const std::string label = last.label();  // the removal below shifts the list
    const float x = right - 4.5f;
    f.backend().pointer_move(x, y);
    f.backend().click(x, y);
    f.backend().click(x, y, PointerButton::right);
    CHECK(f.calls() == Strings{"set-color(" + label + ")", "remove-history(" + label + ")"});
}

TEST_CASE("a long export label widens the column and scrolls sideways; the grids stay put") {
    Stand f(348, 300);
    f.language = "long";
    f.other = [](const std::string& key) { return key == "library.export" ? std::string(260, 'W') : std::string(); };
    f.globals.tr.revision = f.globals.tr.revision() + 1;
    f.set({"#111111"}, {"#AAAAAA"});
    f.show();
    CHECK(f.page->horizontal_bar().needed());
    CHECK(f.page->column().width() > 348);
}
