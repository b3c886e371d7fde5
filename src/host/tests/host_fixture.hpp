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
#include "toolkit/backends/win32/tests/pump.hpp"

namespace shadeloom::test {

class Loop {
public:
    // Runs the loop until `done` or the time is up; false on timeout.
    bool run_until(const std::function<bool()>& done, int ms = int(::test::PATIENCE.count())) {
        return ::test::pump_until(loop, done, std::chrono::milliseconds(ms));
    }
    void run_for(int ms) { ::test::pump_for(loop, std::chrono::milliseconds(ms)); }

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
    bool wait_for_event(int ms = int(::test::PATIENCE.count())) {
        return loop.run_until([this] { return !events.empty(); }, ms);
    }
};

}  // namespace shadeloom::test
