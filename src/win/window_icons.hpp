#pragma once
// The program icon in the UI (drawn at the scale factor's pixel size) and on the native window
// (icon resource 1 at the system metrics' sizes), and the watch that redraws both on a change.

#include <memory>

#include "toolkit/core/timer.hpp"
#include "win/desktop_window.hpp"

namespace shadeloom {

// Draws `icon-small` (18 px scaled) and `icon-large` (40 px scaled) for the scale factor.
void update_window_icons(const MainWindowLink& link, double scale);

// Windows only: small and big icons from icon resource 1 at the window's DPI. Only an icon this
// function set before is destroyed when replaced.
void set_window_icons(HWND hwnd);

// What the scale watch keeps between ticks.
struct ScaleWatch {
    MainWindowLink link;
    std::weak_ptr<DesktopWindow> desktop;
    double last_scale = 0;  // 0: the first tick always draws
};

// One tick: redraws the images and the native icons when the scale changed by more than 0.01.
void watch_scale_factor(ScaleWatch& watch);

// Starts the repeating 700 ms scale watch; the caller keeps the timer and stops it after the loop.
std::unique_ptr<toolkit::Timer> start_scale_watch(const std::shared_ptr<DesktopWindow>& desktop);

}  // namespace shadeloom
