// The standard pages in the whole window on the real core: the factories
// bind them to the window, named elements take clicks, callbacks reach the log.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "ui/globals.hpp"
#include "ui/pages/harmony_page.hpp"
#include "ui/pages/values_page.hpp"
#include "ui/tests/harness/harness.hpp"

using namespace std::chrono_literals;

TEST_CASE("values tab: a row click logs copy-format, the mark comes and goes while the pointer stays") {
    harness::Harness h({.fonts = true});
    h.react("copy-format");
    ui::MainWindow& w = h.window();
    auto& page = dynamic_cast<ui::ValuesPage&>(h.get("page"));
    REQUIRE(page.rows().size() == w.format_rows()->row_count());
    CHECK(h.find("values.card"));
    CHECK(h.find("values.badge.white.square"));
    CHECK(h.find("values.divider"));

    // The row whose id is "oklch", by its test name.
    int oklch = -1;
    for (std::size_t i = 0; i < w.format_rows()->row_count(); ++i)
        if (w.format_rows()->row_data(i)->id == "oklch") oklch = int(i);
    REQUIRE(oklch >= 0);
    const std::string row = "values.row." + std::to_string(oklch);
    h.click(row);
    REQUIRE(h.count("copy-format") == 1);
    CHECK(h.last("copy-format")->args == std::vector<std::string>{"oklch"});
    h.advance(200ms);
    CHECK(page.rows()[std::size_t(oklch)]->copied());
    CHECK(page.rows()[std::size_t(oklch)]->icon().path() == w.globals->icons.icon_check());
    h.advance(1300ms);
    CHECK_FALSE(page.rows()[std::size_t(oklch)]->copied());
    CHECK(page.rows()[std::size_t(oklch)]->icon().path() == w.globals->icons.icon_copy());
    CHECK(page.rows()[std::size_t(oklch)]->icon_layer().opacity() == 1);  // still hovered
    CHECK(h.accessibility_problems().empty());

    // One more row reaches the window's preferred height.
    const float before = w.preferred_height();
    h.write([&] {
        auto rows = w.format_rows()->rows();
        rows.push_back({"lab", "LAB", "lab(1 2 3)"});
        w.format_rows = toolkit::make_model(rows);
    });
    CHECK(w.preferred_height() == before + 40);
}

TEST_CASE("harmony tab: a chip click logs set-color with its label; a tab away and back starts afresh") {
    harness::Harness h({.fonts = true});
    ui::MainWindow& w = h.window();
    h.write([&] { w.current_tab = 1; });
    auto* page = dynamic_cast<ui::HarmonyPage*>(&h.get("page"));
    REQUIRE(page);
    REQUIRE(page->groups().size() == w.harmony_rows()->row_count());
    const std::string label = w.harmony_rows()->row_data(0)->colors->row_data(1)->label;
    h.click("harmony.chip.0.1");
    REQUIRE(h.count("set-color") == 1);
    CHECK(h.last("set-color")->args == std::vector<std::string>{label});
    CHECK(h.find("harmony.hint"));
    CHECK(h.accessibility_problems().empty());

    h.wheel("page", 120);
    h.write([&] { w.current_tab = 0; });
    h.write([&] { w.current_tab = 1; });
    page = dynamic_cast<ui::HarmonyPage*>(&h.get("page"));
    REQUIRE(page);
    CHECK(page->viewport().scroll_y() == 0);
}
