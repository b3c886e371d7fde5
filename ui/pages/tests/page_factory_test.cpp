// The factories bind a page to the window it is built from: live inputs, and
// the window's callback as it is when the page's callback fires.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/pages/harmony_page.hpp"
#include "ui/pages/values_page.hpp"

using namespace ui;
using toolkit::make_model;

namespace {

struct WindowHost {
    toolkit::HeadlessPlatform platform;
    std::shared_ptr<MainWindow> window = MainWindow::create(&platform).window;
    toolkit::Element* place = nullptr;
    std::vector<std::string> log;
    WindowHost() {
        toolkit::Window& w = toolkit_window(*window);
        w.set_size({400, 600});
        place = &w.add<toolkit::Element>();
    }
    void show() {
        toolkit_window(*window).show();
        platform.advance(std::chrono::milliseconds(20));
    }
    void click(const toolkit::Element& e) {
        const auto p = e.window_position();
        toolkit::HeadlessPlatform::backend_of(toolkit_window(*window))
            .click(p.x + e.width() / 2, p.y + e.height() / 2);
    }
};

}  // namespace

TEST_CASE("values page factory: window writes show in the page, a row click reaches the window's callback") {
    WindowHost f;
    auto& page = dynamic_cast<ValuesPage&>(make_values_page(*f.place, *f.window));
    MainWindow& w = *f.window;
    w.copy_format = [&](std::string id) { f.log.push_back("first " + id); };
    w.format_rows = make_model<FormatRow>({{"hex", "HEX", "#FF6B35"}, {"oklch", "OKLCH", "oklch(0.7 0.2 40)"}});
    w.copied_format = std::string("oklch");
    w.contrast_white = std::string("2.91");
    w.contrast_black = std::string("7.21");
    w.contrast_white_level = 0;
    w.contrast_black_level = 3;
    w.current_color = toolkit::Color::from_rgb(0x123456);
    f.show();
    REQUIRE(page.rows().size() == 2);
    CHECK(page.rows()[1]->copied());
    CHECK(page.rows()[0]->value() == "#FF6B35");
    CHECK(page.badge_white().ratio().text() == "2.91");
    CHECK(page.badge_black().level_text().text() == "AAA");
    CHECK(page.badge_black().sample().color() == toolkit::Color::from_rgb(0x123456));

    // The core installs its handler after the page exists.
    w.copy_format = [&](std::string id) { f.log.push_back("core " + id); };
    f.click(*page.rows()[1]);
    CHECK(f.log == std::vector<std::string>{"core oklch"});
}

TEST_CASE("harmony page factory: rows follow the window, a chip click reaches the window's callback") {
    WindowHost f;
    auto& page = dynamic_cast<HarmonyPage&>(make_harmony_page(*f.place, *f.window));
    MainWindow& w = *f.window;
    auto chips = make_model<ColorItem>({{"#112233", toolkit::Color::from_rgb(0x112233), toolkit::Color::white()}});
    w.harmony_rows = make_model<HarmonyRow>({{"Complementary", chips}});
    f.show();
    REQUIRE(page.groups().size() == 1);
    CHECK(page.groups()[0]->title().text() == "Complementary");
    w.set_color = [&](std::string label) { f.log.push_back(label); };
    f.click(*page.groups()[0]->chips().at(0));
    CHECK(f.log == std::vector<std::string>{"#112233"});
}
