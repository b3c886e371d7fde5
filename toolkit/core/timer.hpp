#pragma once
// Timers on the current event loop: single-shot or repeating, restartable.
// A timer may be stopped or restarted from inside its own handler.

#include <functional>

#include "toolkit/core/clock.hpp"
#include "toolkit/core/event_loop.hpp"

namespace toolkit {

class Timer {
public:
    enum class Mode { single_shot, repeated };

    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Starts (or restarts, replacing the pending run) with a new interval and handler.
    void start(Mode mode, Duration interval, std::function<void()> handler);
    // Restarts with the current interval and handler: the next run is one interval from now.
    void restart();
    void stop();
    bool running() const { return id_ != 0; }
    Duration interval() const { return interval_; }

    // A single-shot run of `handler` after `delay` on the current loop.
    static void single_shot(Duration delay, std::function<void()> handler);

private:
    void arm(TimePoint due);
    void fire();

    EventLoop* loop_ = nullptr;
    TimerId id_ = 0;
    Mode mode_ = Mode::single_shot;
    Duration interval_{0};
    TimePoint due_{0};
    std::function<void()> handler_;
    unsigned generation_ = 0;
};

}  // namespace toolkit
