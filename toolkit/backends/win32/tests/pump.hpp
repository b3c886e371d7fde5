#pragma once
// The waits the Win32 tests share: this thread's messages handled until a condition holds or the
// time is up. A test with a toolkit window runs the toolkit's loop; one without (plain Win32
// windows, a program in another process) dispatches the messages itself.

#include <windows.h>

#include <chrono>
#include <functional>

#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/core/timer.hpp"

namespace test {

// How long a test waits at most for what it waits for: far more than a passing run needs, so
// that a loaded machine slows the tests down instead of failing them.
inline constexpr std::chrono::milliseconds PATIENCE{30000};

// Runs the loop (posted tasks, timers, the work after each dispatch) until `done()` holds or
// `limit` passes; true when it held.
inline bool pump_until(toolkit::Win32EventLoop& loop, const std::function<bool()>& done,
                       std::chrono::milliseconds limit = PATIENCE) {
    if (done()) return true;
    const auto until = std::chrono::steady_clock::now() + limit;
    toolkit::Timer poll;
    poll.start(toolkit::Timer::Mode::repeated, std::chrono::milliseconds(5), [&] {
        if (done() || std::chrono::steady_clock::now() > until) loop.quit();
    });
    loop.run();
    return done();
}

// Lets the loop run for `span`, dispatching whatever arrives.
inline void pump_for(toolkit::Win32EventLoop& loop, std::chrono::milliseconds span) {
    toolkit::Timer::single_shot(span, [&] { loop.quit(); });
    loop.run();
}

// Dispatches this thread's messages until `done()` holds or `limit` passes; true when it held.
// Between checks it waits for the next message (real input and X events arrive asynchronously),
// at most `poll`: a costly check, such as a screen capture, wants a longer one.
inline bool pump_messages_until(const std::function<bool()>& done, std::chrono::milliseconds limit = PATIENCE,
                                std::chrono::milliseconds poll = std::chrono::milliseconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(poll.count()), QS_ALLINPUT);
    }
}

// Dispatches this thread's messages for `span`.
inline void pump_messages_for(std::chrono::milliseconds span) {
    pump_messages_until([] { return false; }, span);
}

}  // namespace test
