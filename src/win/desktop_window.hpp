#pragma once
// The desktop side's share of the application state: the main window's native handle, whether
// it is shown, the height animation, the link to the main window and the thin Win32 layer.
// Portable: the native handle is an opaque value here, an HWND only in the Windows layer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/core/timer.hpp"
#include "win/app_icon.hpp"
#include "win/window_rules.hpp"

namespace toolkit {
class Window;
}

struct HWND__;
using HWND = HWND__*;

namespace shadeloom {

enum class NativeHandle : std::uintptr_t {};

inline HWND to_hwnd(NativeHandle h) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(h)); }
inline NativeHandle to_native_handle(const void* hwnd) {
    return static_cast<NativeHandle>(reinterpret_cast<std::uintptr_t>(hwnd));
}

// What the desktop side needs of the main window; the core fills it (or a test).
struct MainWindowLink {
    // The toolkit window, or null once the main window is gone.
    std::function<toolkit::Window*()> window;
    // `preferred-height` in logical px.
    std::function<double()> preferred_height;
    // The `theme` setting's text.
    std::function<std::string()> theme;
    std::function<void(bool dark)> set_dark;
    // Writes `icon-small` and `icon-large`.
    std::function<void(RgbaImage small, RgbaImage large)> set_icons;
};

// The Win32 calls the desktop side makes on the main window. The platform's set does nothing
// off Windows (no handle is ever a window there); tests put in their own.
struct NativeFrame {
    // The toolkit window's native handle once it names a live Win32 window.
    std::function<std::optional<NativeHandle>(toolkit::Window&)> window_handle;
    // Icons, caption subclass, sizing frame, DWM frame extension, frame change, round corners.
    std::function<void(NativeHandle)> style_window;
    // HKCU ...\Themes\Personalize AppsUseLightTheme as a DWORD, nothing when it cannot be read.
    std::function<std::optional<std::uint32_t>()> apps_use_light_theme;
    std::function<void(NativeHandle, bool dark)> apply_window_colors;
    // The work area of the monitor nearest to the window.
    std::function<std::optional<PixelRect>(NativeHandle)> work_area;
    // The window's outer rectangle.
    std::function<std::optional<PixelRect>(NativeHandle)> window_rect;
    std::function<bool(NativeHandle)> is_minimized;
    std::function<void(NativeHandle)> bring_to_front;
    std::function<void(NativeHandle)> set_window_icons;
};
NativeFrame platform_native_frame();

// The start and end of one height animation, in logical px.
struct HeightAnimation {
    toolkit::TimePoint start{0};
    double start_height = 0;
    double target_height = 0;
};

// Held by the core's state through a shared_ptr; every timer here holds it weakly.
struct DesktopWindow {
    MainWindowLink link;
    // Known from the first successful styling on.
    std::optional<NativeHandle> main_hwnd;
    bool window_visible = false;
    toolkit::Timer height_timer;
    HeightAnimation height_animation;
    NativeFrame native = platform_native_frame();
};

}  // namespace shadeloom
