#include <doctest/doctest.h>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "ui/globals.hpp"
#include "ui/pages/page_scroll.hpp"

using namespace ui;
using toolkit::HeadlessPlatform;

namespace {

struct Fixture {
    HeadlessPlatform platform;
    Globals globals;
    toolkit::Window window;
    Fixture() { window.set_size({300, 200}); }
    toolkit::HeadlessWindowBackend& backend() { return HeadlessPlatform::backend_of(window); }
};

// A fixed-height item with a touch area, so hover can be observed.
toolkit::TouchArea& item(PageScroll& page, float h, float min_w = 0) {
    auto& r = page.add_item<toolkit::Rectangle>();
    r.fixed_height(h);
    r.min_width = min_w;
    return r.add<toolkit::TouchArea>();
}

}  // namespace

TEST_CASE("page frame: items packed from the top, as wide as the column, own preferred height") {
    Fixture f;
    auto& page = f.window.add<PageScroll>(12);
    auto& a = item(page, 100);
    auto& b = item(page, 50);
    f.window.show();
    CHECK(page.viewport().scroll_x() == 0);
    CHECK(page.viewport().scroll_y() == 0);
    CHECK(page.layout_info(toolkit::Orientation::vertical).preferred == 162);
    CHECK(page.layout_info(toolkit::Orientation::vertical).stretch == 1);
    CHECK(page.layout_info(toolkit::Orientation::horizontal).stretch == 1);
    const auto* ra = a.parent();
    const auto* rb = b.parent();
    CHECK(ra->y() == 0);
    CHECK(rb->y() == 112);
    CHECK(ra->width() == 300);
    CHECK(rb->height() == 50);
    CHECK_FALSE(page.vertical_bar().needed());

    // Laid out taller than its content: the preferred height stays the content's.
    page.height = 900;
    CHECK(page.layout_info(toolkit::Orientation::vertical).preferred == 162);
    CHECK(rb->y() == 112);
    item(page, 40);
    CHECK(page.layout_info(toolkit::Orientation::vertical).preferred == 214);
}

TEST_CASE("page frame scrolls on overflow; the items keep the page width; hover follows a wheel") {
    Fixture f;
    auto& page = f.window.add<PageScroll>(10);
    auto& a = item(page, 150);
    auto& b = item(page, 150);
    f.window.show();
    CHECK(page.vertical_bar().needed());
    CHECK(a.parent()->width() == 300);  // the bar lies over the content
    f.backend().pointer_move(100, 140);
    CHECK(a.has_hover());
    f.backend().wheel(100, 140, 0, 100);
    f.platform.advance(std::chrono::milliseconds(20));
    CHECK(page.viewport().scroll_y() > 0);
    CHECK_FALSE(a.has_hover());
    CHECK(b.has_hover());
}

TEST_CASE("page frame: content wider than the page scrolls sideways") {
    Fixture g;
    auto& wide = g.window.add<PageScroll>(10);
    auto& w = item(wide, 20, 500);
    g.window.show();
    CHECK(wide.horizontal_bar().needed());
    CHECK(w.parent()->width() == 500);
}
