#pragma once
// An event loop on virtual time, for tests and the headless backend: time moves
// only through advance() (or run(), which jumps from timer to timer).

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/core/event_loop.hpp"

namespace toolkit {

class VirtualEventLoop final : public EventLoop {
public:
    VirtualEventLoop();
    ~VirtualEventLoop() override;

    // Runs posted tasks and timers, jumping the clock to each next timer, until
    // quit() or until nothing is left to run.
    void run() override;
    void quit() override { quit_ = true; }
    void post(std::function<void()> task) override;
    const Clock& clock() const override { return clock_; }
    TimerId schedule(TimePoint due, std::function<void()> task) override;
    void cancel(TimerId id) override;

    // Moves time forward by `d`, running every task and timer due on the way in order.
    void advance(Duration d);
    // Runs posted tasks and timers due now.
    void run_pending();
    // The instant of the next timer, if any.
    std::optional<TimePoint> next_due() const;

private:
    bool run_one_posted();
    bool run_one_due(TimePoint limit);

    VirtualClock clock_;
    std::mutex posted_mutex_;
    std::vector<std::function<void()>> posted_;
    std::map<std::pair<TimePoint, TimerId>, std::function<void()>> timers_;
    std::map<TimerId, TimePoint> due_of_;
    TimerId next_id_ = 1;
    bool quit_ = false;
};

}  // namespace toolkit
