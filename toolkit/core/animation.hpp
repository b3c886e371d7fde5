#pragma once
// Animated bindings: a property bound to animate(target, duration, easing) moves
// from the value shown now to each new target over `duration`. A change mid-way
// restarts from the current value. The first evaluation jumps, and so does any
// change made while animations are held: an element's values while its window
// has never been shown (or it is in none), every value during hold().
// An animation stops running once its end has passed, at the next frame, whether
// or not anyone reads it again (a later read gives the end value).
//
//   thumb_x = animate([this] { return item_width() * current_index() + 2; }, 180ms,
//                     cubic_bezier(0.2, 0.8, 0.2, 1));

#include <algorithm>
#include <concepts>
#include <functional>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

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

namespace detail {
// An animation's entry in the running list.
struct RunningAnimation {
    static constexpr std::size_t none = ~std::size_t(0);
    TimePoint end{0};
    std::size_t slot = none;
};
}  // namespace detail

// The frame clock that drives running animations (one per thread).
class Animations {
public:
    static Animations& instance();

    // The clock animations read (the event loop's; a steady clock when there is none).
    void set_clock(const Clock* clock) { clock_ = clock; }
    const Clock* clock() const { return clock_; }
    TimePoint now() const;
    // Advances the frame clock: every running animation evaluates again.
    void tick();
    // Number of animations in flight; a backend requests frames while it is above 0.
    int running() const { return int(running_.size()); }
    // While held, every change jumps to its target.
    void hold() { ++holds_; }
    void release() {
        if (holds_ > 0) --holds_;
    }
    bool held() const { return holds_ > 0; }
    // Whether changes of the value that `node` evaluates must jump (the element
    // layer answers for the values of elements whose window was never shown).
    using HeldQuery = bool (*)(const void* node);
    void set_held_query(HeldQuery q) { held_query_ = q; }
    bool held_for(const void* node) const { return held() || (held_query_ && node && held_query_(node)); }

    // For animated bindings: the frame property read while running.
    const Property<long long>& frame() const { return frame_; }
    // Enters `a` in the running list until `end` (again: moves its end).
    void started(detail::RunningAnimation& a, TimePoint end);
    // Leaves the list (nothing when not in it).
    void finished(detail::RunningAnimation& a);

private:
    const Clock* clock_ = nullptr;
    Property<long long> frame_{0};
    std::vector<detail::RunningAnimation*> running_;
    int holds_ = 0;
    HeldQuery held_query_ = nullptr;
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
    ~AnimationState() { Animations::instance().finished(run); }
    AnimationTarget<T> target;
    T from{}, to{}, shown{};
    TimePoint start{0};
    RunningAnimation run;
    bool initialized = false;
    bool moving = false;  // between a start and the end (or a jump)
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
        // The value being evaluated (an element's property, which tells the window).
        const void* owner = detail::current_evaluation();
        const T goal = s.target.get();
        if (!s.initialized || !(goal == s.to)) {
            const TimePoint changed_at = std::min(s.target.marked_at(), now);
            if (!s.initialized || duration <= Duration{0} || anim.held_for(owner)) {
                anim.finished(s.run);
                s.moving = false;
                s.from = s.to = s.shown = goal;
                s.initialized = true;
            } else {
                s.from = s.moving ? value_at(changed_at) : s.shown;
                s.to = goal;
                s.start = changed_at;
                s.moving = true;
                anim.started(s.run, changed_at + duration);
            }
        }
        if (s.moving) {
            // A dependency only while running: idle means idle.
            if (s.run.slot != detail::RunningAnimation::none) anim.frame().get();
            s.shown = value_at(now);
            if (progress(now) >= 1) {
                s.moving = false;
                anim.finished(s.run);
            }
        }
        return s.shown;
    };
}

}  // namespace toolkit
