// A full frame of the test scene, rendered and presented through the Win32 backend: from the
// damage to the end of the WM_PAINT that blits it. Prints the median against the 60 Hz budget.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../tests/fake_host.hpp"
#include "../tests/scene.hpp"
#include "toolkit/testing/bench.hpp"

int main() {
    using namespace toolkit;
    using bench_support::Clock;
    Win32Platform platform;
    Window window;
    test::build_scene(window, 10);
    window.set_size({360, 780});
    window.set_position({100, 50});
    window.show();
    test::pump_for(platform.win32_event_loop(), std::chrono::milliseconds(300));
    HWND hwnd = static_cast<HWND>(window.native_handle());

    auto frame = [&] {
        window.damage_all();
        window.update();
        UpdateWindow(hwnd);
        GdiFlush();
    };
    for (int i = 0; i < 10; ++i) frame();  // glyph cache and DIB warm
    std::vector<double> ms;
    for (int i = 0; i < 100; ++i) {
        const auto start = Clock::now();
        frame();
        ms.push_back(bench_support::ms_since(start));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("win32/frame scale1 360x780: median %.2f ms, p90 %.2f ms (budget 16.67 ms)\n", ms[ms.size() / 2],
                ms[ms.size() * 9 / 10]);
    return ms[ms.size() / 2] <= 1000.0 / 60 ? 0 : 1;
}
