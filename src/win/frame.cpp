/*
 * Styles the main window's native frame once its handle exists, polling from single-shot timers
 * because the toolkit window can exist before its native window does. The timers hold the
 * DesktopWindow weakly, so a destroyed record ends the chain. main_hwnd marks that styling has
 * happened; after that, later calls only refresh the theme and the height.
 */
#include "win/frame.hpp"

#include "toolkit/core/timer.hpp"
#include "toolkit/window/window.hpp"
#include "win/placement.hpp"
#include "win/window_icons.hpp"

namespace shadeloom {

namespace {

constexpr int LAST_ATTEMPT = 200;  // attempts 0 to 200: 201 in all, about 3 s

}  // namespace

void schedule_window_styling(const std::shared_ptr<DesktopWindow>& desktop, int attempt) {
    using namespace std::chrono_literals;
    // A negative attempt is treated as the first one, so it runs at once.
    if (attempt < 0) attempt = 0;
    std::weak_ptr<DesktopWindow> weak = desktop;
    toolkit::Timer::single_shot(attempt == 0 ? 0ms : 15ms, [weak, attempt] { style_main_window(weak, attempt); });
}

void style_main_window(const std::weak_ptr<DesktopWindow>& weak, int attempt) {
    const std::shared_ptr<DesktopWindow> desktop = weak.lock();
    if (!desktop) return;
    DesktopWindow& d = *desktop;
    if (toolkit::Window* window = main_window(d)) {
        if (d.main_hwnd) {
            apply_theme(d);
            fit_window_height(desktop, false);
            return;
        }
        // On the first success the handle is stored before styling, so that apply_theme can colour
        // the native frame.
        if (const auto handle = d.native.window_handle ? d.native.window_handle(*window) : std::nullopt) {
            d.main_hwnd = *handle;
            if (d.native.style_window) d.native.style_window(*handle);
            update_window_icons(d.link, window->scale_factor());
            apply_theme(d);
            fit_window_height(desktop, false);
            return;
        }
        d.main_hwnd.reset();
    }
    // A missing toolkit window and a missing handle both lead to a retry, 15 ms apart, until
    // attempt 200.
    if (attempt < LAST_ATTEMPT) schedule_window_styling(desktop, attempt + 1);
}

void apply_theme(DesktopWindow& d) {
    const std::string theme = d.link.theme ? d.link.theme() : std::string();
    std::optional<std::uint32_t> light;
    // The registry is read only when the setting names neither light nor dark.
    if (theme != "light" && theme != "dark" && d.native.apps_use_light_theme) light = d.native.apps_use_light_theme();
    const bool dark = resolve_dark(theme, light);
    if (d.link.set_dark) d.link.set_dark(dark);
    if (d.main_hwnd && d.native.apply_window_colors) d.native.apply_window_colors(*d.main_hwnd, dark);
}

}  // namespace shadeloom
