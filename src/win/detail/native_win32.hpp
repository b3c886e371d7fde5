#pragma once
// The Win32 side of the main window's frame (Windows build only).

#include <windows.h>
#include <uxtheme.h>

#include <optional>

#include "win/window_rules.hpp"

namespace shadeloom::detail {

// The DWM calls styling makes, replaceable so a test can make every one of them fail.
struct DwmCalls {
    HRESULT (*set_attribute)(HWND, DWORD attribute, LPCVOID value, DWORD size);
    HRESULT (*extend_frame)(HWND, const MARGINS*);
};
DwmCalls& dwm_calls();

// Steps of styling in their order: icons, subclass, sizing frame, DWM frame, frame change, corners.
void style_window(HWND hwnd);
std::optional<std::uint32_t> read_apps_use_light_theme();

// Destroys the icons set_window_icons left on a window that goes away.
void release_window_icons(HWND hwnd);

std::optional<PixelRect> work_area(HWND hwnd);
std::optional<PixelRect> window_rect(HWND hwnd);

// The subclass id of the caption hit test.
inline constexpr UINT_PTR CAPTION_SUBCLASS_ID = 0xC010;

}  // namespace shadeloom::detail
