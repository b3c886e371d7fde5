/*
 * Fits the main window's height to the UI's preferred height, either at once or through
 * timer-driven animation, and stores and shows the window. Sizes move between physical pixels and
 * the toolkit's logical units: physical pixels come from the native rect when it is available,
 * otherwise from the logical size times the scale from usable_scale. fit_window_height asks
 * plan_height whether to move or resize. It then either sets the size or stores a HeightAnimation
 * in the shared DesktopWindow and starts height_timer, whose ticks reach animate_height_step
 * through a weak pointer. Native calls run only when main_hwnd is set and the matching NativeFrame
 * function exists.
 */
#include "win/placement.hpp"

#include <cmath>
#include <limits>

#include "color/rounding.hpp"
#include "toolkit/core/event_loop.hpp"
#include "toolkit/window/window.hpp"
#include "win/frame.hpp"

namespace shadeloom {

namespace {

struct PhysicalSize {
    int width = 0, height = 0;
};

// The native window's outer size once it is known, else the toolkit's logical size scaled.
PhysicalSize physical_size(const DesktopWindow& d, toolkit::Window& window, double scale) {
    // The native rect is preferred once the handle is known; otherwise a logical 400 at scale 1.5
    // gives round(600) = 600 pixels.
    if (d.main_hwnd && d.native.window_rect) {
        if (const auto rect = d.native.window_rect(*d.main_hwnd)) return {rect->width(), rect->height()};
    }
    return {detail::round_saturate<int>(window.root().width() * scale),
            detail::round_saturate<int>(window.root().height() * scale)};
}

toolkit::TimePoint now() {
    const toolkit::EventLoop* loop = toolkit::EventLoop::current();
    // Without a current event loop every call returns zero, so elapsed time reads as zero.
    return loop ? loop->now() : toolkit::TimePoint{0};
}

float to_length(double logical) {
    // Saturating: a huge target must not overflow the float the toolkit takes.
    constexpr double most = std::numeric_limits<float>::max();
    // NaN becomes 0, and 1e300 becomes the largest float instead of infinity.
    return float(std::isnan(logical) ? 0.0 : std::max(-most, std::min(logical, most)));
}

}  // namespace

toolkit::Window* main_window(const DesktopWindow& d) { return d.link.window ? d.link.window() : nullptr; }

void fit_window_height(const std::shared_ptr<DesktopWindow>& desktop, bool animated) {
    DesktopWindow& d = *desktop;
    toolkit::Window* window = main_window(d);
    if (!window) return;
    const double s = usable_scale(window->scale_factor());
    std::optional<PixelRect> work, rect;
    if (d.main_hwnd) {
        if (d.native.work_area) work = d.native.work_area(*d.main_hwnd);
        if (d.native.window_rect) rect = d.native.window_rect(*d.main_hwnd);
    }
    const PhysicalSize size = physical_size(d, *window, s);
    // The window's own minimum, which the UI sets: a lower target would be refused.
    const double min_height = window->min_height();
    // Without a preferred-height callback, the minimum height is the target.
    const double preferred = d.link.preferred_height ? d.link.preferred_height() : min_height;
    const HeightPlan plan = plan_height(preferred, min_height, size.height, s, work, rect);
    if (plan.move) window->set_position({plan.move->x, plan.move->y});
    if (!plan.resize) return;
    if (animated && d.window_visible) {
        // The animation starts from the current logical height, so a fit that arrives
        // mid-animation continues from where the window is now.
        d.height_animation = {now(), size.height / s, plan.target};
        // The timer holds only a weak pointer, so it never keeps the record alive; after the
        // record is dropped, the next tick returns at once.
        std::weak_ptr<DesktopWindow> weak = desktop;
        using namespace std::chrono_literals;
        d.height_timer.start(toolkit::Timer::Mode::repeated, 8ms, [weak] { animate_height_step(weak); });
        return;
    }
    // A running animation would carry the window on to its old target afterwards.
    d.height_timer.stop();
    // The width is written back unchanged in logical units; only the height moves.
    window->set_size({to_length(size.width / s), to_length(plan.target)});
}

void animate_height_step(const std::weak_ptr<DesktopWindow>& weak) {
    const std::shared_ptr<DesktopWindow> desktop = weak.lock();
    if (!desktop) return;
    DesktopWindow& d = *desktop;
    toolkit::Window* window = main_window(d);
    if (!window) {
        d.height_timer.stop();
        return;
    }
    const HeightAnimation& a = d.height_animation;
    // Elapsed time is measured from the stored start, so each height depends on the clock and not
    // on how many ticks ran.
    const auto elapsed = std::chrono::duration<double>(now() - a.start).count();
    const EasedHeight step = eased_height(a.start_height, a.target_height, elapsed);
    const double s = usable_scale(window->scale_factor());
    const PhysicalSize size = physical_size(d, *window, s);
    window->set_size({to_length(size.width / s), to_length(step.height)});
    // The timer is stopped only after the final height is set, so the target is always reached
    // exactly.
    if (step.done) d.height_timer.stop();
}

void remember_window_geometry(DesktopWindow& d, WindowState& state) {
    if (!d.window_visible) return;
    toolkit::Window* window = main_window(d);
    if (!window) return;
    const std::optional<toolkit::PhysicalPoint> position = window->position();
    // A minimised window stores nothing: neither position nor width.
    if (d.main_hwnd && d.native.is_minimized && d.native.is_minimized(*d.main_hwnd)) return;
    // Without a reported position the saved place is kept: (0, 0) would overwrite a good one.
    if (position) {
        state.x = position->x;
        state.y = position->y;
    }
    const double s = usable_scale(window->scale_factor());
    // Physical width over scale, kept logical: 500 pixels at scale 1.25 is stored as 400.
    state.w = float(stored_width(physical_size(d, *window, s).width, s));
    // The height is never kept; the next fit derives it from the content.
    state.h.reset();
}

void show_main_window(const std::shared_ptr<DesktopWindow>& desktop) {
    DesktopWindow& d = *desktop;
    if (toolkit::Window* window = main_window(d)) {
        window->show();
        d.window_visible = true;
        // Raising needs the native handle, so on the first show it waits for styling; later shows
        // raise at once.
        if (d.main_hwnd && d.native.bring_to_front) d.native.bring_to_front(*d.main_hwnd);
    }
    // Styling is scheduled on every show; once the handle is known it takes the short form.
    schedule_window_styling(desktop, 0);
}

}  // namespace shadeloom
