#pragma once
// Seams and read-outs of the host window for tests.

#include <array>
#include <functional>
#include <string>

#include <windows.h>

namespace shadeloom::detail {

// Replaces Shell_NotifyIconW (tests count and fail calls); an empty function restores it.
using NotifyIcon = std::function<BOOL(DWORD operation, NOTIFYICONDATAW* data)>;
void set_notify_icon(NotifyIcon notify);

// Icon resource 1 of `module` at the small-icon size, else the drawn fallback.
HICON load_tray_icon(HMODULE module);
HICON tray_icon();
bool tray_visible();
bool tray_retry_pending();

// The tray menu as shown: items 1 and 2, a separator, item 3; item 2 the default.
HMENU create_tray_menu(const std::array<std::string, 3>& labels);

inline constexpr UINT_PTR TRAY_RETRY_TIMER = 1;
inline constexpr UINT TRAY_RETRY_MS = 2000;
inline constexpr int TRAY_RETRY_COUNT = 30;

}  // namespace shadeloom::detail
