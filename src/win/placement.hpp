#pragma once
// The main window's height fitted to its content (at once or animated), its geometry kept for
// the next start, showing it from the tray and raising it.

#include <memory>

#include "settings/settings.hpp"
#include "win/desktop_window.hpp"

namespace shadeloom {

// The toolkit window of the link, or null when it is gone.
toolkit::Window* main_window(const DesktopWindow& desktop);

// Fits the height to `preferred-height` (at least the window's minimum height, capped at the
// work area once the native window is known, moving the window up when it would end below it).
// Animated only while shown.
void fit_window_height(const std::shared_ptr<DesktopWindow>& desktop, bool animated);

// Body of `height_timer`: one 8 ms step of the 0.14 s ease-out; stops the timer at the target.
void animate_height_step(const std::weak_ptr<DesktopWindow>& desktop);

// Stores position and logical width (never the height) while the window is shown and not
// minimised. A position the toolkit cannot report leaves the stored one alone.
void remember_window_geometry(DesktopWindow& desktop, WindowState& window_state);

// Shows the window, raises it once styled, and schedules the (short) styling.
void show_main_window(const std::shared_ptr<DesktopWindow>& desktop);

// Windows only: restores a minimised window, then asks for the foreground (may be refused).
void bring_to_front(HWND hwnd);

}  // namespace shadeloom
