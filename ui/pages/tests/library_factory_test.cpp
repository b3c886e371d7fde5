// The Library page in the window through its factory, driven by the real core in the harness.
#include <doctest/doctest.h>

#include "toolkit/elements/interaction.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "ui/main_window.hpp"
#include "ui/pages/library_page.hpp"
#include "ui/pages/swatch_grid.hpp"
#include "ui/section_label.hpp"
#include "ui/tests/harness/harness.hpp"

using namespace std::chrono_literals;
using toolkit::PointerButton;

TEST_CASE("library factory: hover, the window's hovered texts, callbacks, and a tab away and back") {
    harness::Harness h;
    ui::MainWindow& w = h.window();
    h.write([&] {
        w.favorite_hovered = "#ABCDEF";  // the window's value, shown by a new page
        w.current_tab = 2;
    });
    h.advance(16ms);
    auto* page = dynamic_cast<ui::LibraryPage*>(&h.get("page"));
    REQUIRE(page);
    CHECK(page->favorites_heading().hovered_label().text() == "#ABCDEF");
    CHECK(h.find("library.history.cell.0") != nullptr);

    h.move_to("library.history.cell.1");
    const std::string label = w.history_items()->row_data(1)->label;
    CHECK(w.history_hovered() == label);
    CHECK(w.favorite_hovered() == "#ABCDEF");  // another grid's value is left alone
    h.click("library.history.cell.1", PointerButton::right);
    REQUIRE(h.last("remove-history"));
    CHECK(h.last("remove-history")->args == std::vector<std::string>{label});
    CHECK(h.count("remove-favorite") == 0);
    h.click("library.export.gpl");
    REQUIRE(h.last("export-palette"));
    CHECK(h.last("export-palette")->args == std::vector<std::string>{"gpl"});
    h.click("library.favorites.cell.0");
    REQUIRE(h.last("set-color"));
    CHECK(h.last("set-color")->args == std::vector<std::string>{w.favorite_items()->row_data(0)->label});

    // A tab away and back: a new page at the top, no cell hovered, the window's texts kept.
    h.move_to("library.history.cell.2");
    const std::string hovered = w.history_hovered();
    page->viewport().scroll_y = 10;
    h.write([&] { w.current_tab = 0; });
    h.advance(16ms);
    CHECK(h.find("library.history.grid") == nullptr);
    CHECK(w.history_hovered() == hovered);
    h.write([&] { w.current_tab = 2; });
    h.advance(16ms);
    auto* again = dynamic_cast<ui::LibraryPage*>(&h.get("page"));
    REQUIRE(again);
    CHECK(again->viewport().scroll_y() == 0);
    CHECK(again->history_heading().hovered_label().text() == hovered);
    for (auto* c : again->history_grid().cells()) CHECK_FALSE(c->hovered());
}
