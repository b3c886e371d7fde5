// The main window's frame on the core stand-in: interface, geometry, preferred
// height, page area, title bar, settings page shell, outline and accessibility.
#include <doctest/doctest.h>

#include <chrono>

#include "toolkit/backends/headless/headless.hpp"
#include "ui/globals.hpp"
#include "ui/main_window.hpp"
#include "ui/tests/harness/harness.hpp"

using namespace ui;
using namespace std::chrono_literals;
using toolkit::Color;
using toolkit::HeadlessPlatform;
using toolkit::Rect;

TEST_CASE("creation without a platform gives an error text") {
    const MainWindow::Created c = MainWindow::create(nullptr);
    CHECK_FALSE(c.window);
    CHECK_FALSE(c.error.empty());
}

TEST_CASE("initial values of the interface") {
    HeadlessPlatform platform;
    auto created = MainWindow::create(&platform);
    REQUIRE(created.window);
    MainWindow& w = *created.window;
    CHECK(w.current_color() == Color::from_rgb(0xFF6B35));
    CHECK(w.on_color() == Color::white());
    CHECK(w.hex_text() == "#FF6B35");
    CHECK(w.rgb_text() == "rgb(255, 107, 53)");
    CHECK(w.version() == "1.0.0");
    CHECK(w.ui_font_family() == "Segoe UI");
    CHECK(toolkit_window(w).native_handle() == nullptr);
    CHECK(tr_global(w).get() == &w.globals->tr);
    CHECK(main_window_weak(w).lock() == created.window);
}

TEST_CASE("layout dump at 400") {
    harness::Harness h({.fonts = true});
    toolkit_window(h.window()).set_size({400, 720});
    MESSAGE(h.layout().text());
    h.render_png("mw.png");
}
