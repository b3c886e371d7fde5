#pragma once
// The main window's native frame: styling once the native window exists (retried from a timer),
// the caption hit test, the theme and the frame colours.

#include <memory>

#include "win/desktop_window.hpp"

namespace shadeloom {

// Runs style_main_window with `attempt` from a new single-shot timer: 0 ms for attempt 0,
// else 15 ms. The timer holds the record weakly.
void schedule_window_styling(const std::shared_ptr<DesktopWindow>& desktop, int attempt);

// The timer's body. Styles the window once it has a native handle (icons, caption subclass,
// sizing frame, DWM frame, round corners, icon images, theme, height); a window styled before
// only gets the theme and the height. Without a handle it retries, 201 attempts in all.
void style_main_window(const std::weak_ptr<DesktopWindow>& desktop, int attempt);

// Resolves the `theme` setting, hands the flag to the UI and, once styled, to the native frame.
void apply_theme(DesktopWindow& desktop);

// Windows only: the immersive dark flag and the caption, text and border colours of the theme.
// Failures are ignored (attributes 33 to 36 exist only on Windows 11).
void apply_window_colors(HWND hwnd, bool dark);

}  // namespace shadeloom
