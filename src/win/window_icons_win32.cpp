#include <windows.h>

#include <algorithm>

#include "win/detail/native_win32.hpp"
#include "win/window_icons.hpp"

namespace shadeloom {

namespace {

// The icons this program set last on a window, kept on the window itself.
constexpr const wchar_t* OWN_ICON_PROP[2] = {L"Shadeloom.IconSmall", L"Shadeloom.IconBig"};

}  // namespace

void set_window_icons(HWND hwnd) {
    const UINT dpi = std::max<UINT>(GetDpiForWindow(hwnd), 96);
    struct Kind {
        WPARAM which;
        int metric;
        const wchar_t* prop;
    };
    const Kind kinds[] = {{ICON_SMALL, SM_CXSMICON, OWN_ICON_PROP[0]}, {ICON_BIG, SM_CXICON, OWN_ICON_PROP[1]}};
    for (const Kind& k : kinds) {
        const int size = GetSystemMetricsForDpi(k.metric, dpi);
        auto icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        if (!icon) continue;
        auto old = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_SETICON, k.which, reinterpret_cast<LPARAM>(icon)));
        // Only our own icon is destroyed: the one replaced may be the class's or a shared one.
        const auto own = static_cast<HICON>(GetPropW(hwnd, k.prop));
        if (old && old == own && old != icon) DestroyIcon(old);
        SetPropW(hwnd, k.prop, icon);
    }
}

namespace detail {

void release_window_icons(HWND hwnd) {
    for (const wchar_t* prop : OWN_ICON_PROP)
        if (auto icon = static_cast<HICON>(RemovePropW(hwnd, prop))) DestroyIcon(icon);
}

}  // namespace detail

}  // namespace shadeloom
