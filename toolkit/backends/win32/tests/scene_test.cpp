#include <doctest/doctest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "dpi_child.hpp"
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
    REQUIRE(pump_until(platform.win32_event_loop(), [&] { return at_rest(window); }));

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

    auto differing = [&](const PixelBuffer& shown) {
        int n = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 360; ++x) n += shown.row(y)[x] != expected.row(y)[x];
        return n;
    };
    const PixelBuffer shown = capture_when(
        platform.win32_event_loop(), 500, 300, 360, 320, [&](const PixelBuffer& p) { return differing(p) == 0; },
        "win32-toolkit-scene.png");
    REQUIRE(shown.width() == 360);
    CHECK(differing(shown) == 0);
    // The scene really has text in it: dark pixels inside the first label's box.
    int dark = 0;
    for (int y = 24; y < 44; ++y)
        for (int x = 80; x < 200; ++x) dark += shown.pixel(x, y).r < 100;
    CHECK(dark > 50);
}

// The core places its window before the first show: a size set then must be the native window's,
// even though the native window was made at another size that the limits then bring in.
TEST_CASE("a size set before the first show holds on the native window") {
    const char* expect = std::getenv("SCENE_TEST_EXPECT_DPI");
    const float scale = expect && *expect ? float(std::atoi(expect)) / 96.0f : 1.0f;
    struct Case {
        Size size;
    };
    // At scale 2 the screen (1920 x 1080) holds 540 logical px of height.
    const Case cases[] = {{{400, 720}}, {{500, 500}}, {{560, 360}}};
    for (const Case& c : cases) {
        if (c.size.height * scale > 1080) continue;
        CAPTURE(c.size.width);
        CAPTURE(c.size.height);
        Win32Platform platform;
        Window window;
        window.min_width = 380.0f;
        window.max_width = 560.0f;
        window.min_height = 360.0f;
        window.set_size(c.size);
        window.show();
        RECT rc{};
        CHECK(pump_until(platform.win32_event_loop(), [&] {
            GetClientRect(static_cast<HWND>(window.native_handle()), &rc);
            return at_rest(window) && rc.right == std::lround(c.size.width * scale) &&
                   rc.bottom == std::lround(c.size.height * scale);
        }));
        CHECK(window.scale_factor() == scale);
        CHECK(rc.right == std::lround(c.size.width * scale));
        CHECK(rc.bottom == std::lround(c.size.height * scale));
        CHECK(window.width() == c.size.width);
        CHECK(window.height() == c.size.height);
    }
}

// Every new process takes the changed DPI, so this runs alone (its own serial test) and undoes it.
TEST_CASE("child run at DPI 192" * doctest::skip(!test::has_variable("SCENE_TEST_DPI_PARENT"))) {
    SetEnvironmentVariableW(L"SCENE_TEST_DPI_PARENT", nullptr);
    CHECK(test::run_child_at_dpi(192, L"a size set before*", L"SCENE_TEST_EXPECT_DPI") == 0);
}
