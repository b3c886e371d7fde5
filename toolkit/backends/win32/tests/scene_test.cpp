#include <doctest/doctest.h>

#include <windows.h>

#include "fake_host.hpp"
#include "scene.hpp"
#include "screen.hpp"
#include "toolkit/elements/canvas_painter.hpp"

using namespace std::chrono_literals;
using namespace test;

TEST_CASE("a toolkit window shows its scene pixel-correct on the X display, text included") {
    Win32Platform platform;
    Window window;
    build_scene(window, 4);
    window.set_size({360, 320});
    window.set_position({500, 300});
    window.show();
    pump_for(platform.win32_event_loop(), 300ms);

    // The same tree painted off screen is what the display must show, pixel for pixel.
    PixelBuffer expected(360, 320);
    Color bg = window.background();
    expected.fill(bg);
    {
        Canvas canvas(expected, 1);
        CanvasPainter painter(canvas, platform.text_engine());
        window.paint(painter, true);
    }
    for (auto& p : expected.pixels()) p |= 0xFF000000u;

    const PixelBuffer shown = capture_screen(500, 300, 360, 320, "win32-toolkit-scene.png");
    REQUIRE(shown.width() == 360);
    int differing = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 360; ++x) differing += shown.row(y)[x] != expected.row(y)[x];
    CHECK(differing == 0);
    // The scene really has text in it: dark pixels inside the first label's box.
    int dark = 0;
    for (int y = 24; y < 44; ++y)
        for (int x = 80; x < 200; ++x) dark += shown.pixel(x, y).r < 100;
    CHECK(dark > 50);
}
