#include "toolkit/core/timer.hpp"

#include <memory>

namespace toolkit {

Timer::~Timer() { stop(); }

void Timer::start(Mode mode, Duration interval, std::function<void()> handler) {
    mode_ = mode;
    interval_ = interval < Duration{0} ? Duration{0} : interval;
    handler_ = std::move(handler);
    restart();
}

void Timer::restart() {
    stop();
    loop_ = EventLoop::current();
    if (!loop_) return;
    arm(loop_->now() + interval_);
}

void Timer::stop() {
    if (id_ && loop_) loop_->cancel(id_);
    id_ = 0;
    ++generation_;
}

void Timer::arm(TimePoint due) {
    due_ = due;
    const unsigned gen = ++generation_;
    id_ = loop_->schedule(due, [this, gen] {
        if (gen == generation_) fire();
    });
}

void Timer::fire() {
    id_ = 0;
    if (mode_ == Mode::repeated) {
        // Keep the rate from the planned time; after a long stall start afresh.
        TimePoint next = due_ + (interval_ > Duration{0} ? interval_ : Duration{1});
        const TimePoint now = loop_->now();
        if (next + interval_ < now) next = now + interval_;
        arm(next);
    }
    auto handler = handler_;  // the handler may restart the timer with another one
    if (handler) handler();
}

void Timer::single_shot(Duration delay, std::function<void()> handler) {
    EventLoop* loop = EventLoop::current();
    if (!loop) return;
    loop->schedule(loop->now() + delay, std::move(handler));
}

}  // namespace toolkit
