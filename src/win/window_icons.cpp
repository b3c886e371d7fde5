/*
 * Keeps the program icon matched to the window's scale factor. A repeating timer polls the scale,
 * and on a change it redraws the UI icon images through the link. While the desktop window still
 * exists and has a native handle, it also resets the native window icons.
 */
#include "win/window_icons.hpp"

#include <cmath>

#include "toolkit/window/window.hpp"
#include "win/placement.hpp"

namespace shadeloom {

void update_window_icons(const MainWindowLink& link, double scale) {
    if (!link.set_icons) return;
    const IconSizes sizes = icon_sizes(scale);
    link.set_icons(draw_app_icon(sizes.small), draw_app_icon(sizes.large));
}

void watch_scale_factor(ScaleWatch& watch) {
    toolkit::Window* window = watch.link.window ? watch.link.window() : nullptr;
    if (!window) return;
    const double scale = window->scale_factor();
    // The negated comparison makes a NaN scale count as no change, so it is never stored.
    if (!(std::abs(scale - watch.last_scale) > 0.01)) return;
    watch.last_scale = scale;
    update_window_icons(watch.link, scale);
    // The desktop is held weakly, so once it is gone only the UI images are redrawn.
    if (auto desktop = watch.desktop.lock(); desktop && desktop->main_hwnd && desktop->native.set_window_icons)
        desktop->native.set_window_icons(*desktop->main_hwnd);
}

std::unique_ptr<toolkit::Timer> start_scale_watch(const std::shared_ptr<DesktopWindow>& desktop) {
    using namespace std::chrono_literals;
    auto timer = std::make_unique<toolkit::Timer>();
    // Shared: the timer runs a copy of its handler, so the last scale cannot live in the closure.
    auto watch = std::make_shared<ScaleWatch>(ScaleWatch{desktop->link, desktop, 0});
    timer->start(toolkit::Timer::Mode::repeated, 700ms, [watch] { watch_scale_factor(*watch); });
    return timer;
}

}  // namespace shadeloom
