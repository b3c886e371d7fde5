#pragma once
// A host window with a recording handler, and a stand-in event loop that runs posted
// closures after the native messages, in order.

#include <windows.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "host/host.hpp"
#include "host/host_detail.hpp"

namespace shadeloom::test {

class Loop {
public:
    Loop() {
        detail::set_loop_poster([this](std::function<void()> closure) {
            queue_.push_back(std::move(closure));
            return true;
        });
    }
    ~Loop() { detail::set_loop_poster({}); }

    // Dispatches messages and runs posted closures until `done` or the time is up.
    bool run_until(const std::function<bool()>& done, int ms = 2000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            run_once();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        return true;
    }
    void run_for(int ms) {
        run_until([] { return false; }, ms);
    }
    void run_once() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        while (!queue_.empty()) {
            auto closure = std::move(queue_.front());
            queue_.pop_front();
            closure();
        }
    }
    std::size_t pending() const { return queue_.size(); }

private:
    std::deque<std::function<void()>> queue_;
};

struct HostFixture {
    Loop loop;
    std::vector<HostEvent> events;
    std::optional<HostWindow> host;

    HostFixture() {
        host = create_host_window([this](HostEvent event) { events.push_back(event); });
        REQUIRE(host);
    }
    HWND hwnd() const { return host->hwnd(); }
    bool wait_for_event(int ms = 2000) {
        return loop.run_until([this] { return !events.empty(); }, ms);
    }
};

}  // namespace shadeloom::test
