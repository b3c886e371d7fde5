#pragma once
// Time for timers, animations and the frame clock: an abstract, injectable clock.

#include <chrono>

namespace toolkit {

// Durations and instants; an instant is the time since the clock's own start.
using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::nanoseconds;

using namespace std::chrono_literals;

class Clock {
public:
    virtual ~Clock() = default;
    // The current instant; never goes backwards.
    virtual TimePoint now() const = 0;
};

// The monotonic system clock (std::chrono::steady_clock), from its first use.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    TimePoint now() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

// A clock that moves only when told to (tests, the headless backend).
class VirtualClock final : public Clock {
public:
    TimePoint now() const override { return now_; }
    void advance(Duration d) { now_ += d; }
    void set(TimePoint t) {
        if (t > now_) now_ = t;
    }

private:
    TimePoint now_{0};
};

}  // namespace toolkit
