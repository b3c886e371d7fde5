#pragma once
// A 400 x 600 headless window, shared by the widget tests.

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/window/window.hpp"

namespace toolkit::widgets::test {

struct Fixture {
    HeadlessPlatform platform;
    Window window;
    Fixture() { window.set_size({400, 600}); }
    HeadlessWindowBackend& backend() { return HeadlessPlatform::backend_of(window); }
    void show() { window.show(); }
};

}  // namespace toolkit::widgets::test
