// The main window from creation to its first presented frame on the Win32 backend, with the
// real core's start-up state: creation with globals, state, placement, show and the WM_PAINT that
// blits the frame. Prints the median of fresh windows.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/testing/bench.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/tests/harness/harness.hpp"

int main() {
    using Clock = std::chrono::steady_clock;
    toolkit::Win32Platform platform;
    std::vector<double> ms;
    for (int i = 0; i < 12; ++i) {
        const auto start = Clock::now();
        {
            harness::Harness h(platform, {.show = false, .pump = [] {}});
            h.toolkit_window().set_position({100, 50});
            ui::main_window_show(h.window());
            const HWND hwnd = static_cast<HWND>(h.toolkit_window().native_handle());
            UpdateWindow(hwnd);
            GdiFlush();
            ms.push_back(bench_support::ms_since(start));
            test::pump_for(platform.win32_event_loop(), std::chrono::milliseconds(50));
        }
        test::pump_for(platform.win32_event_loop(), std::chrono::milliseconds(20));
    }
    // The first run pays for loading fonts and languages; the median is of the warm ones.
    ms.erase(ms.begin());
    std::printf("ui/main-window-show: %.2f ms\n", bench_support::median(ms));
    return 0;
}
