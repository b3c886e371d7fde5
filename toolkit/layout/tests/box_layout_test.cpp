#include <doctest/doctest.h>

#include <cmath>
#include <string>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"

using namespace toolkit;

TEST_CASE("main-axis solving") {
    struct Case {
        const char* name;
        std::vector<LayoutInfo> cells;
        float extent, spacing;
        LayoutAlignment alignment;
        std::vector<AxisSlot> expected;
    } cases[] = {
        {"fixed cells and one stretching cell take the rest",
         {{44, 44, 44, 1}, {60, 100, UNBOUNDED, 1}},
         200, 12, LayoutAlignment::stretch, {{0, 44}, {56, 144}}},
        {"free space goes by stretch",
         {{0, 10, UNBOUNDED, 1}, {0, 10, UNBOUNDED, 3}},
         100, 0, LayoutAlignment::stretch, {{0, 30}, {30, 70}}},
        {"a capped cell hands its share on",
         {{0, 0, 20, 1}, {0, 0, UNBOUNDED, 1}},
         100, 0, LayoutAlignment::stretch, {{0, 20}, {20, 80}}},
        {"too little room shrinks towards the minima",
         {{10, 50, UNBOUNDED, 1}, {10, 50, UNBOUNDED, 1}},
         60, 0, LayoutAlignment::stretch, {{0, 30}, {30, 30}}},
        {"start keeps preferred sizes",
         {{0, 10, UNBOUNDED, 1}, {0, 20, UNBOUNDED, 1}},
         100, 5, LayoutAlignment::start, {{0, 10}, {15, 20}}},
        {"center packs in the middle",
         {{0, 10, UNBOUNDED, 1}, {0, 20, UNBOUNDED, 1}},
         100, 10, LayoutAlignment::center, {{30, 10}, {50, 20}}},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        const auto got = solve_main_axis(c.cells, 0, c.extent, c.spacing, c.alignment);
        REQUIRE(got.size() == c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            CHECK(got[i].position == doctest::Approx(c.expected[i].position));
            CHECK(got[i].size == doctest::Approx(c.expected[i].size));
        }
    }
    // Across, a fixed cell narrower than the box is centred; one wider than the box starts at
    // its start (a line of text keeps its first words) and runs over its end.
    const AxisSlot cross = solve_cross_axis({34, 34, 34, 1}, 8, 100);
    CHECK(cross.position == doctest::Approx(41));
    CHECK(cross.size == doctest::Approx(34));
    const AxisSlot wide = solve_cross_axis({150, 150, UNBOUNDED, 1}, 8, 100);
    CHECK(wide.position == doctest::Approx(8));
    CHECK(wide.size == doctest::Approx(150));
}

TEST_CASE("a centred row keeps its paddings only while its cells do not fit the whole row") {
    // An icon, a label that may shrink to nothing and a fixed text, 10 apart, in a row 200
    // wide with 14 at each end: the label's preferred width decides.
    struct Case {
        const char* name;
        bool only_when_crowded;
        float label;
        float icon_x, label_x, label_width, tail_x;
    } cases[] = {
        {"fits: centred in the whole row", true, 100, 12, 38, 100, 148},
        {"fits exactly: edge to edge", true, 124, 0, 26, 124, 160},
        {"one px too wide: the paddings hold and the label shrinks", true, 125, 14, 40, 96, 146},
        {"paddings always on: a row that fits the whole row is still cut", false, 100, 14, 40, 96, 146},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        HeadlessPlatform platform;
        Window window;
        auto& row = window.add<Row>();
        row.alignment = LayoutAlignment::center;
        row.spacing = 10;
        row.padding_left = 14;
        row.padding_right = 14;
        row.padding_only_when_crowded = c.only_when_crowded;
        auto& icon = row.add<Element>();
        icon.fixed_width(16);
        auto& label = row.add<Element>();
        label.min_width = 0;
        label.preferred_width = c.label;
        auto& tail = row.add<Element>();
        tail.fixed_width(40);
        window.set_size({200, 44});
        window.update();
        CHECK(icon.x() == doctest::Approx(c.icon_x));
        CHECK(label.x() == doctest::Approx(c.label_x));
        CHECK(label.width() == doctest::Approx(c.label_width));
        CHECK(tail.x() == doctest::Approx(c.tail_x));
        // The row asks for its cells alone; it can shrink until the fixed cells meet the paddings.
        const LayoutInfo info = row.layout_info(Orientation::horizontal);
        const float pad = c.only_when_crowded ? 0 : 28;
        CHECK(info.preferred == doctest::Approx(16 + 10 + c.label + 10 + 40 + pad));
        CHECK(info.min == doctest::Approx(16 + 10 + 10 + 40 + 28));
    }
}

namespace {

// The main window's frame: a root column (title bar, main column) over the window.
struct Frame {
    HeadlessPlatform platform;
    Window window;
    Column* root_column;
    Element* title;
    Column* main;
    Element *header, *pick, *tabs;
    Element* page;
    Column* page_content;
    Property<bool> settings_open{false};
    Property<float> preferred_height;

    Frame() {
        window.min_width = 380;
        window.max_width = 560;
        window.min_height = 360;
        root_column = &window.add<Column>();
        title = &root_column->add<Element>();
        title->fixed_height(44);
        main = &root_column->add<Column>();
        main->padding_left = 16;
        main->padding_right = 16;
        main->padding_bottom = 16;
        main->spacing = 12;
        header = &main->add<Element>();
        header->fixed_height(216);
        pick = &main->add<Element>();
        pick->fixed_height(44);
        tabs = &main->add<Element>();
        tabs->fixed_height(34);
        auto& flick = main->add<Flickable>();
        flick.min_width = 50;
        flick.min_height = 60;
        page = &flick;
        page_content = &flick.add<Column>();
        preferred_height = [this] {
            const float content = window.preferred_size().height;
            return settings_open() ? std::max(content, 720.0f) : content;
        };
    }
};

}  // namespace

TEST_CASE("the main column places its cells at widths 380 and 560") {
    for (float w : {380.0f, 560.0f}) {
        Frame f;
        f.window.set_size({w, 700});
        CAPTURE(w);
        struct Cell {
            Element* e;
            float y, h;
        } cells[] = {
            {f.header, 44, 216},
            {f.pick, 44 + 228, 44},
            {f.tabs, 44 + 284, 34},
            {f.page, 44 + 330, 700 - 44 - 330 - 16},
        };
        for (const auto& c : cells) {
            CHECK(c.e->window_position().x == doctest::Approx(16));
            CHECK(c.e->window_position().y == doctest::Approx(c.y));
            CHECK(c.e->width() == doctest::Approx(w - 32));
            CHECK(c.e->height() == doctest::Approx(c.h));
        }
    }
}

TEST_CASE("the window's preferred height follows the page content through the scroll view") {
    Frame f;
    f.window.set_size({400, 600});
    // An empty page still counts with its minimum of 60.
    CHECK(f.preferred_height() == doctest::Approx(450));
    auto& rows = f.page_content->add<Element>();
    rows.fixed_height(100);
    CHECK(f.preferred_height() == doctest::Approx(490));
    f.settings_open = true;
    CHECK(f.preferred_height() == doctest::Approx(720));
    rows.fixed_height(400);
    CHECK(f.preferred_height() == doctest::Approx(790));
    // The width limits hold whatever is asked.
    f.window.set_size({1000, 600});
    CHECK(f.window.root().width() == 560);
    f.window.set_size({100, 600});
    CHECK(f.window.root().width() == 380);
}

TEST_CASE("wrapped text gives its row a height for its width") {
    HeadlessPlatform platform;
    Window window;
    window.default_font_size = 10;  // fixed metrics: 5 px per character, 12.5 px lines
    auto& col = window.add<Column>();
    col.alignment = LayoutAlignment::start;  // rows keep their preferred height
    auto& row = col.add<Row>();
    row.padding_top = 4;
    row.padding_bottom = 4;
    row.spacing = 8;
    auto& label = row.add<Text>();
    label.text = "one two three four";  // 90 px on one line
    label.wrap = true;
    label.horizontal_stretch = 1;
    auto& control = row.add<Element>();
    control.fixed_width(40);
    control.fixed_height(20);
    window.set_size({200, 300});
    CHECK(row.height() == doctest::Approx(4 + 20 + 4));  // the control is the taller cell
    window.set_size({88, 300});  // the label gets 40 px: three lines
    CHECK(label.width() == doctest::Approx(40));
    CHECK(label.height() == doctest::Approx(37.5));
    CHECK(row.height() == doctest::Approx(4 + 37.5 + 4));
    // The fixed control stays centred on the taller row.
    CHECK(control.y() == doctest::Approx(4 + (37.5 - 20) / 2));
}

TEST_CASE("wrapped text is never narrower than its longest word") {
    HeadlessPlatform platform;
    Window window;
    window.default_font_size = 10;  // fixed metrics: 5 px per character
    auto& row = window.add<Row>();
    row.padding_left = 14;
    row.spacing = 12;
    auto& label = row.add<Text>();
    label.text = "a wonderful day";
    label.wrap = true;
    auto& control = row.add<Element>();
    control.fixed_width(36);
    window.set_size({400, 300});
    CHECK(label.implicit_layout_info(Orientation::horizontal).min == 45);  // "wonderful"
    CHECK(row.layout_info(Orientation::horizontal).min == 14 + 45 + 12 + 36);
    label.elide = true;  // elided text still shrinks to nothing
    CHECK(label.implicit_layout_info(Orientation::horizontal).min == 0);
}

TEST_CASE("cell limits and visibility written after the first layout take effect and read back") {
    // Rarely set, they take room only once written: a layout that read them absent still follows.
    HeadlessPlatform platform;
    Window window;
    auto& col = window.add<Column>();
    auto& a = col.add<Rectangle>();
    auto& b = col.add<Rectangle>();
    auto& c = col.add<Rectangle>();
    auto& area = c.add<TouchArea>();
    window.set_size({100, 90});
    window.update();
    CHECK(b.y() == doctest::Approx(30));
    CHECK(std::isnan(a.min_height()));
    CHECK(a.visible());

    a.fixed_height(10);
    b.vertical_stretch = 2;
    window.update();
    CHECK(a.min_height() == 10);
    CHECK(a.preferred_height() == 10);
    CHECK(a.max_height() == 10);
    CHECK(std::isnan(a.min_width()));
    CHECK(b.y() == doctest::Approx(10));
    CHECK(c.y() == doctest::Approx(10 + 80 * 2 / 3.0));

    Property<float> cap{20};
    b.max_height = [&] { return cap(); };
    window.update();
    CHECK(b.height() == doctest::Approx(20));
    cap = 5;
    window.update();
    CHECK(b.max_height() == 5);
    CHECK(c.y() == doctest::Approx(15));

    // Invisible elements keep their cells and take no input.
    CHECK(window.element_at({50, 80}) == &area);
    c.visible = false;
    window.update();
    CHECK_FALSE(area.visible_in_window());
    CHECK(window.element_at({50, 80}) == nullptr);
    CHECK(c.y() == doctest::Approx(15));
    // Gone with its element, state and bindings included.
    col.remove_child(b);
    window.update();
    CHECK(c.y() == doctest::Approx(10));
    cap = 50;
    window.update();
    CHECK(c.y() == doctest::Approx(10));
}

TEST_CASE("a conditional cell joins and leaves its parent's layout") {
    HeadlessPlatform platform;
    Window window;
    auto& col = window.add<Column>();
    col.spacing = 10;
    auto& a = col.add<Element>();
    a.fixed_height(20);
    Property<bool> show_middle{false};
    Element* middle = nullptr;
    auto& place = col.add<Conditional>([&](Element& p) {
        middle = &p.add<Element>();
        middle->fixed_height(30);
    });
    place.condition = [&] { return show_middle(); };
    auto& b = col.add<Element>();
    b.fixed_height(20);
    window.set_size({100, 200});
    window.update();
    CHECK(b.y() == doctest::Approx(30));
    CHECK(col.layout_info(Orientation::vertical).preferred == doctest::Approx(50));
    show_middle = true;
    window.update();
    REQUIRE(middle);
    CHECK(middle->y() == doctest::Approx(30));
    CHECK(b.y() == doctest::Approx(70));
    show_middle = false;
    window.update();
    CHECK(b.y() == doctest::Approx(30));
}

TEST_CASE("every insertion, removal and reordering of cells moves the cells it affects") {
    // Each cell sits in its own conditional, shown before and after the change.
    struct Cell {
        float size;
        bool before, after;
    };
    struct Case {
        const char* name;
        std::vector<Cell> cells;
    } cases[] = {
        {"a banner of the body's size moves from before it to after it", {{40, true, false}, {40, true, true}, {40, false, true}}},
        {"a smaller banner moves from before the body to after it", {{30, true, false}, {40, true, true}, {30, false, true}}},
        {"one cell comes in at the front as another leaves at the end",
         {{40, false, true}, {40, true, true}, {40, true, true}, {40, true, false}}},
        {"the first and the last of three swap",
         {{20, true, false}, {40, false, true}, {20, true, true}, {40, true, false}, {20, false, true}}},
        {"a cell leaves the middle as an equal one comes in at the end",
         {{40, true, true}, {40, true, false}, {40, true, true}, {40, false, true}}},
        {"unequal cells: one leaves the middle, a larger one comes in first",
         {{50, false, true}, {10, true, true}, {30, true, false}, {20, true, true}}},
    };
    for (const Orientation o : {Orientation::vertical, Orientation::horizontal}) {
        for (const auto& c : cases) {
            const std::string name = c.name;
            CAPTURE(name);
            const bool vertical = o == Orientation::vertical;
            CAPTURE(vertical);
            HeadlessPlatform platform;
            Window window;
            BoxLayout& box = vertical ? static_cast<BoxLayout&>(window.add<Column>()) : window.add<Row>();
            box.alignment = LayoutAlignment::start;
            Property<bool> after{false};
            std::vector<Element*> built(c.cells.size(), nullptr);
            for (std::size_t i = 0; i < c.cells.size(); ++i) {
                const Cell cell = c.cells[i];
                auto& place = box.add<Conditional>([&built, i, cell, vertical](Element& p) {
                    auto& e = p.add<Element>();
                    if (vertical)
                        e.fixed_height(cell.size);
                    else
                        e.fixed_width(cell.size);
                    built[i] = &e;
                });
                place.condition = [&after, cell] { return after() ? cell.after : cell.before; };
            }
            window.set_size({300, 300});
            auto check = [&](bool later) {
                float pos = 0;
                for (std::size_t i = 0; i < c.cells.size(); ++i) {
                    if (!(later ? c.cells[i].after : c.cells[i].before)) continue;
                    CAPTURE(i);
                    REQUIRE(built[i]);
                    const Rect r = built[i]->geometry();
                    const Rect expected = vertical ? Rect{0, pos, 300, c.cells[i].size} : Rect{pos, 0, c.cells[i].size, 300};
                    CHECK(r.x == doctest::Approx(expected.x));
                    CHECK(r.y == doctest::Approx(expected.y));
                    CHECK(r.width == doctest::Approx(expected.width));
                    CHECK(r.height == doctest::Approx(expected.height));
                    pos += c.cells[i].size;
                }
            };
            window.update();
            check(false);
            after = true;
            window.update();
            check(true);
        }
    }
}

TEST_CASE("cells removed and added by code move the cells after them") {
    HeadlessPlatform platform;
    Window window;
    auto& col = window.add<Column>();
    col.alignment = LayoutAlignment::start;
    auto& a = col.add<Element>();
    a.fixed_height(40);
    auto& b = col.add<Element>();
    b.fixed_height(40);
    window.set_size({100, 200});
    window.update();
    CHECK(b.y() == doctest::Approx(40));
    col.remove_child(a);
    auto& c = col.add<Element>();
    c.fixed_height(40);
    window.update();
    CHECK(b.y() == doctest::Approx(0));
    CHECK(c.y() == doctest::Approx(40));
}
