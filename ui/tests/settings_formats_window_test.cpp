// The Formats, Data and About cards and the footer inside the main window, on
// the core stand-in: geometry, the format rows, the template field, the
// buttons, the reset, the links, accessibility and the goldens.
#include <doctest/doctest.h>

#include <chrono>
#include <iostream>
#include <string>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/tests/harness/harness.hpp"

using namespace std::chrono_literals;

TEST_CASE("probe") {
    harness::Harness h({.fonts = true});
    h.write([&] { h.window().settings_open = true; });
    h.advance(300ms);
    for (auto& p : h.accessibility_problems()) std::cout << p << "\n";
    std::cout << h.layout().text();
}
