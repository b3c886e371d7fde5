#pragma once
// Animated bindings: a property bound to animate(target, duration, easing) moves
// from the value shown now to each new target over `duration`. A change mid-way
// restarts from the current value. The first evaluation, and any change made
// while animations are held (before a window is first shown), jumps.
//
//   thumb_x = animate([this] { return item_width() * current_index() + 2; }, 180ms,
//                     cubic_bezier(0.2, 0.8, 0.2, 1));

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "toolkit/core/clock.hpp"
#include "toolkit/core/property.hpp"

namespace toolkit {

// An easing curve from progress 0..1 to eased progress.
class Easing {
public:
    static Easing linear() { return Easing(); }
    // CSS cubic-bezier(x1, y1, x2, y2); x1 and x2 are clamped to 0..1.
    static Easing cubic_bezier(float x1, float y1, float x2, float y2);
    float operator()(float t) const;

private:
    bool linear_ = true;
    float x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
};

inline Easing linear() { return Easing::linear(); }
inline Easing cubic_bezier(float x1, float y1, float x2, float y2) { return Easing::cubic_bezier(x1, y1, x2, y2); }

// Linear interpolation of plain numbers; other types (colours) provide their own
// animation_lerp(a, b, t) found by argument-dependent lookup.
inline float animation_lerp(float a, float b, float t) { return a + (b - a) * t; }

// The frame clock that drives running animations (one per thread).
class Animations {
public:
    static Animations& instance();

    // The clock animations read (the event loop's; a steady clock when there is none).
    void set_clock(const Clock* clock) { clock_ = clock; }
    TimePoint now() const;
    // Advances the frame clock: every running animation evaluates again.
    void tick();
    // Number of animations in flight; a backend requests frames while it is above 0.
    int running() const { return running_; }
    // While held, every change jumps to its target (windows hold until first shown).
    void hold() { ++holds_; }
    void release() {
        if (holds_ > 0) --holds_;
    }
    bool held() const { return holds_ > 0; }

    // For animated bindings: the frame property read while running.
    const Property<long long>& frame() const { return frame_; }
    void started() { ++running_; }
    void finished() {
        if (running_ > 0) --running_;
    }

private:
    const Clock* clock_ = nullptr;
    Property<long long> frame_{0};
    int running_ = 0;
    int holds_ = 0;
};

namespace detail {

// The animation's target binding; remembers when it was last marked, so an
// animation starts when its target changed, not when somebody next reads it.
template <class T>
class AnimationTarget final : public Node {
public:
    template <class F>
    explicit AnimationTarget(F f) : binding_(std::move(f)) {
        mark_dirty();
    }
    const T& get() const {
        track();
        return value_;
    }
    TimePoint marked_at() const { return marked_at_; }

private:
    void on_marked() override { marked_at_ = Animations::instance().now(); }
    void evaluate() override {
        evaluate_tracked([this] {
            T v = binding_();
            if (!(v == value_)) {
                value_ = std::move(v);
                bump_version();
            }
        });
    }
    std::function<T()> binding_;
    T value_{};
    TimePoint marked_at_{0};
};

template <class T>
struct AnimationState {
    template <class F>
    explicit AnimationState(F f) : target(std::move(f)) {}
    ~AnimationState() {
        if (running) Animations::instance().finished();
    }
    AnimationTarget<T> target;
    T from{}, to{}, shown{};
    TimePoint start{0};
    bool initialized = false;
    bool running = false;
};

}  // namespace detail

// A binding that animates towards the value of `target`.
template <class F>
    requires std::invocable<F&>
auto animate(F target, Duration duration, Easing easing = Easing::linear()) {
    using T = std::decay_t<std::invoke_result_t<F&>>;
    auto state = std::make_shared<detail::AnimationState<T>>(std::move(target));
    return [state, duration, easing]() -> T {
        auto& s = *state;
        auto& anim = Animations::instance();
        const TimePoint now = anim.now();
        auto progress = [&](TimePoint t) {
            return float(double((t - s.start).count()) / double(duration.count()));
        };
        auto value_at = [&](TimePoint t) -> T {
            const float p = progress(t);
            if (p >= 1) return s.to;
            using toolkit::animation_lerp;
            return animation_lerp(s.from, s.to, easing(p < 0 ? 0 : p));
        };
        const T goal = s.target.get();
        if (!s.initialized || !(goal == s.to)) {
            const TimePoint changed_at = std::min(s.target.marked_at(), now);
            if (!s.initialized || anim.held() || duration <= Duration{0}) {
                if (s.running) anim.finished();
                s.running = false;
                s.from = s.to = s.shown = goal;
                s.initialized = true;
            } else {
                s.from = s.running ? value_at(changed_at) : s.shown;
                s.to = goal;
                s.start = changed_at;
                if (!s.running) anim.started();
                s.running = true;
            }
        }
        if (s.running) {
            anim.frame().get();  // a dependency only while running: idle means idle
            s.shown = value_at(now);
            if (progress(now) >= 1) {
                s.running = false;
                anim.finished();
            }
        }
        return s.shown;
    };
}

}  // namespace toolkit
