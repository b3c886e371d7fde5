#include <windows.h>

#include "win/detail/native_win32.hpp"
#include "win/placement.hpp"

namespace shadeloom {

namespace detail {

std::optional<PixelRect> work_area(HWND hwnd) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // No monitor information: no cap and no move.
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info)) return std::nullopt;
    const RECT& r = info.rcWork;
    return PixelRect{int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

std::optional<PixelRect> window_rect(HWND hwnd) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return std::nullopt;
    return PixelRect{int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

}  // namespace detail

void bring_to_front(HWND hwnd) {
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);  // Windows may refuse; nothing follows from that
}

}  // namespace shadeloom
