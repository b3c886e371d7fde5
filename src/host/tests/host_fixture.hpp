#pragma once
// The toolkit's Win32 event loop driven until a condition holds, and a host window with a
// recording handler.

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "host/host.hpp"
#include "host/host_detail.hpp"
#include "toolkit/backends/win32/event_loop.hpp"

namespace shadeloom::test {

class Loop {
public:
    // Runs the loop until `done` or the time is up (generous: a loaded machine is slow); false on
    // timeout.
    bool run_until(const std::function<bool()>& done, int ms = 30000) {
        using namespace std::chrono;
        const toolkit::TimePoint end = loop.now() + milliseconds(ms);
        bool met = false;
        std::function<void()> poll = [&] {
            met = done();
            if (met || loop.now() > end) {
                loop.quit();
            } else {
                loop.schedule(loop.now() + milliseconds(5), poll);
            }
        };
        loop.schedule(loop.now(), poll);
        loop.run();
        return met;
    }
    void run_for(int ms) {
        run_until([] { return false; }, ms);
    }

    toolkit::Win32EventLoop loop;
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
    bool wait_for_event(int ms = 30000) {
        return loop.run_until([this] { return !events.empty(); }, ms);
    }
};

}  // namespace shadeloom::test
