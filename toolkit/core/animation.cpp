/*
 * Implements the easing curves and the per-thread list of running animations behind animated
 * bindings. Easing solves the cubic Bézier for x(u) = t with Newton steps and falls back to
 * bisection. Animations keeps unordered pointers to running animations, and each entry stores its
 * own slot so it can be removed in constant time. tick bumps the frame property so bindings
 * reading it evaluate again, then retires every animation whose end has passed.
 */
#include "toolkit/core/animation.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/core/event_loop.hpp"

namespace toolkit {

Easing Easing::cubic_bezier(float x1, float y1, float x2, float y2) {
    Easing e;
    e.linear_ = false;
    e.x1_ = std::clamp(x1, 0.0f, 1.0f);
    e.y1_ = y1;
    e.x2_ = std::clamp(x2, 0.0f, 1.0f);
    e.y2_ = y2;
    return e;
}

float Easing::operator()(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    if (linear_) return t;
    // Solve x(u) = t for the curve parameter u, then return y(u).
    auto bez = [](double u, double p1, double p2) {
        const double v = 1 - u;
        return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
    };
    auto dbez = [](double u, double p1, double p2) {
        const double v = 1 - u;
        return 3 * v * v * p1 + 6 * v * u * (p2 - p1) + 3 * u * u * (1 - p2);
    };
    double u = t;
    // Up to 8 Newton steps from u = t. A near-flat derivative, or a step leaving 0..1, sets u to
    // -1 so that bisection takes over.
    for (int i = 0; i < 8; ++i) {
        const double x = bez(u, x1_, x2_) - t;
        const double d = dbez(u, x1_, x2_);
        if (std::fabs(x) < 1e-7) break;
        if (std::fabs(d) < 1e-6) {
            u = -1;
            break;
        }
        u -= x / d;
        if (u < 0 || u > 1) {
            u = -1;
            break;
        }
    }
    // Bisection is valid because clamping x1 and x2 to 0..1 keeps x(u) non-decreasing. Sixty
    // halvings shrink the interval below double precision.
    if (u < 0 || std::fabs(bez(u, x1_, x2_) - t) > 1e-6) {
        double lo = 0, hi = 1;
        u = t;
        for (int i = 0; i < 60; ++i) {
            u = (lo + hi) / 2;
            if (bez(u, x1_, x2_) < t)
                lo = u;
            else
                hi = u;
        }
    }
    return float(bez(u, y1_, y2_));
}

Animations& Animations::instance() {
    // The instance is thread_local, so each thread has its own running list and frame property.
    thread_local Animations animations;
    return animations;
}

TimePoint Animations::now() const {
    if (clock_) return clock_->now();
    if (EventLoop* loop = EventLoop::current()) return loop->now();
    static const SteadyClock steady;
    return steady.now();
}

void Animations::started(detail::RunningAnimation& a, TimePoint end) {
    a.end = end;
    // Calling this again for an entry already in the list only moves its end.
    if (a.slot != detail::RunningAnimation::none) return;
    a.slot = running_.size();
    running_.push_back(&a);
}

void Animations::finished(detail::RunningAnimation& a) {
    if (a.slot == detail::RunningAnimation::none) return;
    // Swap-remove. With [A, B, C], finishing A (slot 0) moves C into slot 0 and updates its slot,
    // leaving [C, B]. Finishing the last entry assigns it to itself and pops it.
    running_[a.slot] = running_.back();
    running_[a.slot]->slot = a.slot;
    running_.pop_back();
    a.slot = detail::RunningAnimation::none;
}

void Animations::tick() {
    if (running_.empty()) return;
    // Writing the frame property marks every binding that read it while running.
    frame_ = frame_() + 1;
    // Ended animations retire by time: nobody need read them (hidden elements).
    const TimePoint t = now();
    // Walks backwards because finished() moves the last entry into slot i, and that entry has
    // already been checked.
    for (std::size_t i = running_.size(); i-- > 0;)
        if (running_[i]->end <= t) finished(*running_[i]);
}

}  // namespace toolkit
