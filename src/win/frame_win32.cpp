/*
 * Implements the Win32 half of the frame: window styling, the caption hit-test subclass, the frame
 * colours and the NativeFrame table that the portable code calls. Every DWM call goes through
 * dwm_calls, whose function pointers default to the system functions and can be swapped by a test;
 * the callers ignore the HRESULTs. platform_native_frame wraps each function in a lambda that
 * turns the NativeHandle back into an HWND.
 */
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <dwmapi.h>

#include "toolkit/window/window.hpp"
#include "win/detail/native_win32.hpp"
#include "win/frame.hpp"
#include "win/placement.hpp"
#include "win/window_icons.hpp"

namespace shadeloom {

namespace detail {

namespace {

constexpr DWORD ATTR_IMMERSIVE_DARK_MODE = 20;  // Windows 10 20H1 on
constexpr DWORD ATTR_CORNER_PREFERENCE = 33;    // Windows 11 on, as the three colours
constexpr DWORD ATTR_BORDER_COLOR = 34;
constexpr DWORD ATTR_CAPTION_COLOR = 35;
constexpr DWORD ATTR_TEXT_COLOR = 36;
constexpr DWORD CORNER_ROUND = 2;

HRESULT set_attribute_system(HWND hwnd, DWORD attribute, LPCVOID value, DWORD size) {
    return DwmSetWindowAttribute(hwnd, attribute, value, size);
}

HRESULT extend_frame_system(HWND hwnd, const MARGINS* margins) { return DwmExtendFrameIntoClientArea(hwnd, margins); }

// The value is a local variable and the result is dropped, so an attribute the system lacks leaves
// the window unchanged.
void set_dword(HWND hwnd, DWORD attribute, DWORD value) {
    dwm_calls().set_attribute(hwnd, attribute, &value, sizeof value);
}

// This is the subclass procedure installed by style_window. It stays on the window until
// WM_NCDESTROY removes it.
LRESULT CALLBACK caption_hit_test(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) noexcept {
    switch (msg) {
    case WM_NCLBUTTONDBLCLK:
        return 0;  // a double click on the caption neither maximises nor restores
    case WM_NCHITTEST: {
        RECT r;
        if (!GetWindowRect(hwnd, &r)) break;
        // Signed: monitors left of or above the primary have negative coordinates.
        const PixelPoint p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        const PixelRect w{int(r.left), int(r.top), int(r.right), int(r.bottom)};
        // caption_hit decides from the cursor, the window rectangle, the DPI and the zoom state.
        // Any result other than pass is returned as the hit-test code itself, using the enum's
        // value as it stands.
        const CaptionHit hit = caption_hit(p, w, int(GetDpiForWindow(hwnd)), IsZoomed(hwnd) != FALSE);
        if (hit != CaptionHit::pass) return LRESULT(hit);
        break;
    }
    case WM_NCDESTROY:
        // The subclass and the icons are released on the window's last message, and the message is
        // still passed on to the default procedure.
        RemoveWindowSubclass(hwnd, &caption_hit_test, CAPTION_SUBCLASS_ID);
        release_window_icons(hwnd);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, msg, wparam, lparam);
}

}  // namespace

DwmCalls& dwm_calls() {
    // There is one table for the whole process, so a test that changes its pointers affects every
    // later styling and colour call.
    static DwmCalls calls{&set_attribute_system, &extend_frame_system};
    return calls;
}

void style_window(HWND hwnd) {
    set_window_icons(hwnd);
    SetWindowSubclass(hwnd, &caption_hit_test, CAPTION_SUBCLASS_ID, 0);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    // The net effect is that the maximise box is removed and the sizing frame is set, whatever the
    // style held before.
    SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~LONG_PTR(WS_MAXIMIZEBOX | WS_THICKFRAME)) | WS_THICKFRAME);
    // One pixel of DWM frame inside the client brings back the shadow and the rounded corners.
    const MARGINS margins{0, 0, 1, 0};
    dwm_calls().extend_frame(hwnd, &margins);
    // SWP_FRAMECHANGED makes the system recompute the non-client area for the new style and
    // margins, without moving, sizing, activating or reordering the window.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    set_dword(hwnd, ATTR_CORNER_PREFERENCE, CORNER_ROUND);
}

std::optional<std::uint32_t> read_apps_use_light_theme() {
    DWORD value = 0;
    DWORD size = sizeof value;
    // REG_DWORD only: any other type counts as unreadable, so light.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::uint32_t(value);
}

}  // namespace detail

void apply_window_colors(HWND hwnd, bool dark) {
    const FrameColors c = frame_colors(dark);
    // The dark flag is set first. The three colour attributes follow and have no effect where the
    // system lacks them.
    detail::set_dword(hwnd, detail::ATTR_IMMERSIVE_DARK_MODE, c.immersive_dark ? 1 : 0);
    detail::set_dword(hwnd, detail::ATTR_CAPTION_COLOR, to_colorref(c.caption));
    detail::set_dword(hwnd, detail::ATTR_TEXT_COLOR, to_colorref(c.text));
    detail::set_dword(hwnd, detail::ATTR_BORDER_COLOR, to_colorref(c.border));
}

NativeFrame platform_native_frame() {
    NativeFrame f;
    f.window_handle = [](toolkit::Window& window) -> std::optional<NativeHandle> {
        auto* hwnd = static_cast<HWND>(window.native_handle());
        // A null or destroyed handle gives nothing, so style_main_window keeps retrying instead of
        // styling a dead window.
        if (!hwnd || !IsWindow(hwnd)) return std::nullopt;
        return to_native_handle(hwnd);
    };
    f.style_window = [](NativeHandle h) { detail::style_window(to_hwnd(h)); };
    f.apps_use_light_theme = [] { return detail::read_apps_use_light_theme(); };
    f.apply_window_colors = [](NativeHandle h, bool dark) { apply_window_colors(to_hwnd(h), dark); };
    f.work_area = [](NativeHandle h) { return detail::work_area(to_hwnd(h)); };
    f.window_rect = [](NativeHandle h) { return detail::window_rect(to_hwnd(h)); };
    f.is_minimized = [](NativeHandle h) { return IsIconic(to_hwnd(h)) != FALSE; };
    f.bring_to_front = [](NativeHandle h) { bring_to_front(to_hwnd(h)); };
    f.set_window_icons = [](NativeHandle h) { set_window_icons(to_hwnd(h)); };
    return f;
}

}  // namespace shadeloom
