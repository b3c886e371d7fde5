#include <doctest/doctest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/core/timer.hpp"

using namespace std::chrono_literals;
using toolkit::Timer;
using EventLoop = toolkit::Win32EventLoop;

namespace {

// Ends the loop after `limit` whatever happens, so a broken case fails instead of hanging.
void guard(EventLoop& loop, std::chrono::milliseconds limit) {
    Timer::single_shot(limit, [&loop] { loop.quit(); });
}

LRESULT CALLBACK plain_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

HWND make_window(WNDPROC proc, const wchar_t* class_name, DWORD ex_style) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = class_name;
    RegisterClassW(&wc);
    return CreateWindowExW(ex_style, class_name, class_name, WS_POPUP, 100, 100, 200, 150, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

HWND make_plain_window() { return make_window(plain_proc, L"toolkit.test.plain", 0); }

int paints = 0, keys = 0;

LRESULT CALLBACK counting_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        ++paints;
        return 0;
    }
    if (msg == WM_KEYDOWN) ++keys;
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// A plain window that counts its WM_PAINT and WM_KEYDOWN messages in `paints` and `keys`.
HWND make_counting_window() { return make_window(counting_proc, L"toolkit.test.counting", WS_EX_TOOLWINDOW); }

}  // namespace

TEST_CASE("posted closures run later, in order, from any thread") {
    EventLoop loop;
    REQUIRE(toolkit::EventLoop::current() == &loop);
    int hooks = 0;
    loop.add_after_dispatch_hook([&] { ++hooks; });
    std::vector<int> order;
    bool inside_post = true;
    // Posted before run(): waits in the queue.
    CHECK(loop.try_post([&] {
        order.push_back(1);
        CHECK_FALSE(inside_post);
        loop.post([&] { order.push_back(3); });
    }));
    inside_post = false;
    loop.post([&] { order.push_back(2); });

    std::atomic<int> from_threads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) EventLoop::post_to_ui_thread([&] { from_threads.fetch_add(1); });
        });
    }
    for (auto& th : threads) th.join();
    const DWORD ui_thread = GetCurrentThreadId();
    std::thread([&] {
        EventLoop::post_to_ui_thread([&] {
            CHECK(GetCurrentThreadId() == ui_thread);
            loop.post([&] { loop.quit(); });
        });
    }).join();
    guard(loop, 5s);
    loop.run();
    CHECK(order == std::vector<int>{1, 2, 3});
    CHECK(from_threads.load() == 2000);
    // Watchers and window updates run after every task.
    CHECK(hooks >= 2004);
}

TEST_CASE("without a loop a post says so and drops the closure") {
    CHECK(toolkit::EventLoop::current() == nullptr);
    bool ran = false;
    CHECK_FALSE(EventLoop::post_to_ui_thread([&] { ran = true; }));
    EventLoop loop;
    loop.post([&] { loop.quit(); });
    loop.run();
    CHECK_FALSE(ran);
}

TEST_CASE("quit ends run, twice is harmless, and closing windows does not end the loop") {
    EventLoop loop;
    HWND window = make_plain_window();
    REQUIRE(window);
    ShowWindow(window, SW_SHOW);
    int after_close = 0;
    loop.post([&] { DestroyWindow(window); });
    Timer::single_shot(30ms, [&] {
        ++after_close;
        loop.quit();
        loop.quit();
    });
    guard(loop, 5s);
    loop.run();
    CHECK(after_close == 1);
    // A second run works again after the quit was consumed.
    Timer::single_shot(5ms, [&] {
        ++after_close;
        loop.quit();
    });
    loop.run();
    CHECK(after_close == 2);
}

TEST_CASE("timers: single shot, repeating, restart and stop from inside the handler") {
    EventLoop loop;
    int single = 0, repeating = 0, replaced = 0, restarted = 0, zero = 0;

    Timer::single_shot(10ms, [&] { ++single; });
    Timer::single_shot(0ms, [&] { ++zero; });

    Timer rep;
    rep.start(Timer::Mode::repeated, 5ms, [&] {
        if (++repeating == 3) rep.stop();
    });

    // A restart replaces the pending run: only the second handler runs.
    Timer once;
    once.start(Timer::Mode::single_shot, 20ms, [&] { replaced += 100; });
    once.start(Timer::Mode::single_shot, 20ms, [&] { replaced += 1; });

    // Restarting from inside its own handler keeps it alive for exactly one more run.
    Timer self;
    self.start(Timer::Mode::single_shot, 5ms, [&] {
        if (++restarted == 1) self.restart();
    });

    // A cancelled task never runs.
    bool cancelled_ran = false;
    loop.cancel(loop.schedule(loop.now() + 5ms, [&] { cancelled_ran = true; }));

    Timer::single_shot(200ms, [&] { loop.quit(); });
    guard(loop, 5s);
    loop.run();
    CHECK(single == 1);
    CHECK(zero == 1);
    CHECK(repeating == 3);
    CHECK_FALSE(rep.running());
    CHECK(replaced == 1);
    CHECK(restarted == 2);
    CHECK_FALSE(cancelled_ran);
}

TEST_CASE("closures and timers run inside a popup menu's modal loop") {
    EventLoop loop;
    HWND owner = make_plain_window();
    REQUIRE(owner);
    ShowWindow(owner, SW_SHOW);
    SetForegroundWindow(owner);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"One");
    AppendMenuW(menu, MF_STRING, 2, L"Two");

    bool in_menu = false, posted_in_menu = false, timer_in_menu = false;
    loop.post([&] {
        in_menu = true;
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 150, 150, 0, owner, nullptr);
        in_menu = false;
        loop.quit();
    });
    // Queued after the closure that opens the menu, so it can only run inside the menu's loop.
    loop.post([&] { posted_in_menu = in_menu; });
    Timer::single_shot(50ms, [&] {
        timer_in_menu = in_menu;
        EndMenu();
    });
    guard(loop, 5s);
    loop.run();
    CHECK(posted_in_menu);
    CHECK(timer_in_menu);
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST_CASE("a repeating timer is not starved while posted work floods the loop") {
    EventLoop loop;
    using Clock = std::chrono::steady_clock;
    constexpr int wanted = 20;
    // Generous: the ticks are due within half a second, but a loaded machine stalls the thread.
    const auto give_up = Clock::now() + 30s;
    bool flooding = true;
    int loads = 0, ticks = 0;
    // Each closure keeps the thread busy for 2 ms and posts the next one: the queue never empties,
    // which starves WM_TIMER. The flood itself ends the loop when the timer never gets through.
    std::function<void()> load = [&] {
        ++loads;
        const auto until = Clock::now() + 2ms;
        while (Clock::now() < until) {
        }
        if (Clock::now() > give_up) {
            flooding = false;
            loop.quit();
        }
        if (flooding) loop.post(load);
    };
    loop.post(load);
    Timer rate;
    rate.start(Timer::Mode::repeated, 25ms, [&] {
        if (++ticks == wanted) {
            flooding = false;
            loop.quit();
        }
    });
    loop.run();
    rate.stop();
    // Its exact rate is a matter for the virtual clock; here it only has to get through.
    INFO(loads << " posted closures ran");
    CHECK(ticks == wanted);
}

TEST_CASE("a repeating timer whose handler outlasts its interval lets paint and input through") {
    struct Case {
        const char* what;
        void (*cause)(HWND);
        int* count;
    };
    const Case cases[] = {
        {"paint", [](HWND w) { InvalidateRect(w, nullptr, FALSE); }, &paints},
        {"a key press",
         [](HWND) {
             send_input::key('A', false);
             send_input::key('A', true);
         },
         &keys},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        EventLoop loop;
        using Clock = std::chrono::steady_clock;
        HWND window = make_counting_window();
        REQUIRE(window);
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        SetFocus(window);
        UpdateWindow(window);
        int ticks = 0, arrived_at = 0;
        Timer slow;
        // 20 ms of work every 5 ms: after each run the next is already due.
        slow.start(Timer::Mode::repeated, 5ms, [&] {
            ++ticks;
            if (ticks == 3) {
                *c.count = 0;
                c.cause(window);  // before the work, so that it is queued when the run ends
            }
            const auto until = Clock::now() + 20ms;
            while (Clock::now() < until) {
            }
            if (ticks > 3 && *c.count > 0 && !arrived_at) arrived_at = ticks;
            if (arrived_at || ticks == 100) loop.quit();
        });
        loop.run();
        slow.stop();
        DestroyWindow(window);
        INFO("ticks " << ticks);
        CHECK(*c.count == 1);
        CHECK(arrived_at == 4);  // it came before the next run of the timer
    }
}
