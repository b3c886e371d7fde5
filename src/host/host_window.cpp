#include "host/host.hpp"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "host/host_detail.hpp"
#include "host/host_state.hpp"
#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/backends/win32/handles.hpp"
#include "toolkit/backends/win32/utf16.hpp"
#include "toolkit/text/utf8.hpp"
#include "win/app_icon.hpp"
#include "win/winutil.hpp"

namespace shadeloom {

namespace detail {

HostState& host_state() {
    thread_local HostState state;
    return state;
}

}  // namespace detail

namespace {

using detail::host_state;

constexpr const wchar_t* HOST_CLASS = L"Larkwell.Shadeloom.Host";
constexpr const wchar_t* HOST_TITLE = L"Shadeloom Host";
constexpr int HOTKEY_ID = 1;
constexpr UINT TRAY_ID = 1;
constexpr UINT TRAY_MENU_FLAGS = TPM_RETURNCMD | TPM_NONOTIFY | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON;
static_assert(TRAY_MENU_FLAGS == 0x1A2);
static_assert(sizeof(NOTIFYICONDATAW) == 976, "the shell checks the structure size");

using toolkit::win32::BitmapOwner;
using toolkit::win32::MenuOwner;

BOOL tray_notify(HWND hwnd, DWORD operation) {
    detail::HostState& state = host_state();
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd;
    data.uID = TRAY_ID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_APP_TRAY;
    data.hIcon = state.tray_icon;
    const std::u16string tip = cut_tray_tip(toolkit::utf8_to_utf16(state.tip));
    std::copy(tip.begin(), tip.end(), data.szTip);
    const detail::NotifyIcon notify = state.notify;
    return notify ? notify(operation, &data) : Shell_NotifyIconW(operation, &data);
}

void stop_tray_retry(HWND hwnd) {
    if (host_state().tray_retries_left > 0) {
        host_state().tray_retries_left = 0;
        KillTimer(hwnd, detail::TRAY_RETRY_TIMER);
    }
}

// The shell may not be ready yet (sign-in with autostart): a failed add is retried from a
// timer of the host window itself, so the icon still appears.
void add_tray_icon(HWND hwnd) {
    if (tray_notify(hwnd, NIM_ADD)) {
        stop_tray_retry(hwnd);
        return;
    }
    if (host_state().tray_retries_left == 0) {
        SetTimer(hwnd, detail::TRAY_RETRY_TIMER, detail::TRAY_RETRY_MS, nullptr);
    }
    host_state().tray_retries_left = detail::TRAY_RETRY_COUNT;
}

void retry_tray_icon(HWND hwnd) {
    detail::HostState& state = host_state();
    if (!state.tray_visible || state.tray_retries_left <= 0) {
        state.tray_retries_left = 0;
        KillTimer(hwnd, detail::TRAY_RETRY_TIMER);
        return;
    }
    // An add that timed out may still have landed.
    if (tray_notify(hwnd, NIM_MODIFY) || tray_notify(hwnd, NIM_ADD)) {
        stop_tray_retry(hwnd);
        return;
    }
    if (--host_state().tray_retries_left == 0) {
        KillTimer(hwnd, detail::TRAY_RETRY_TIMER);
    }
}

void set_tray_visible_on(HWND hwnd, bool shown) {
    const bool was = host_state().tray_visible;
    host_state().tray_visible = shown;
    if (!was && shown) {
        add_tray_icon(hwnd);
    } else if (was && !shown) {
        stop_tray_retry(hwnd);
        tray_notify(hwnd, NIM_DELETE);
    }
}

void show_tray_menu(HWND hwnd) {
    // The menu's modal loop re-enters this procedure; a second click must not nest a menu.
    if (host_state().menu_open) {
        return;
    }
    host_state().menu_open = true;
    const std::array<std::string, 3> labels = host_state().menu_labels;
    const MenuOwner menu(detail::create_tray_menu(labels));
    int command = 0;
    if (menu) {
        POINT cursor{};
        GetCursorPos(&cursor);
        SetForegroundWindow(hwnd);
        command = static_cast<int>(TrackPopupMenu(menu.get(), TRAY_MENU_FLAGS, cursor.x, cursor.y, 0, hwnd, nullptr));
        // Closures and timers ran inside the menu's loop; the host may be gone by now.
        if (IsWindow(hwnd)) {
            PostMessageW(hwnd, WM_NULL, 0, 0);
        }
    }
    host_state().menu_open = false;
    if (const auto event = host_event_for_menu_command(command)) {
        post_host_event(*event);
    }
}

bool is_theme_change(LPARAM lparam) {
    if (lparam == 0) {
        return false;
    }
    const auto* text = reinterpret_cast<const wchar_t*>(lparam);
    std::size_t n = 0;
    while (n < 64 && text[n] != L'\0') {
        ++n;
    }
    return toolkit::win32::to_utf8(std::wstring_view(text, n)) == "ImmersiveColorSet";
}

void run_session_end() {
    const auto handler = host_state().session_end;
    if (handler && *handler) {
        (*handler)();
    }
}

LRESULT CALLBACK host_wnd_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) noexcept {
    switch (msg) {
    case WM_SETTINGCHANGE:
        if (is_theme_change(lparam)) {
            post_host_event(HostEvent::ThemeChanged);
        }
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_HOTKEY:
        if (wparam != HOTKEY_ID) {
            break;
        }
        post_host_event(HostEvent::Hotkey);
        return 0;
    case WM_APP_TRAY:
        if (lparam == WM_LBUTTONUP) {
            post_host_event(HostEvent::TrayClick);
        } else if (lparam == WM_RBUTTONUP || lparam == WM_CONTEXTMENU) {
            show_tray_menu(hwnd);
        }
        return 0;
    case WM_APP_SHOW:
        post_host_event(HostEvent::SecondInstance);
        return 0;
    case WM_TIMER:
        if (wparam != detail::TRAY_RETRY_TIMER) {
            break;
        }
        retry_tray_icon(hwnd);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // Windows may end the process as soon as this returns, so the save cannot be posted.
        if (wparam) {
            run_session_end();
        }
        return 0;
    default:
        if (const UINT taskbar = host_state().taskbar_created; taskbar != 0 && msg == taskbar) {
            if (!host_state().tray_visible) {
                break;
            }
            add_tray_icon(hwnd);
            return 0;
        }
        break;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void drop_host_window(HWND hwnd) {
    if (!hwnd) {
        return;
    }
    set_tray_visible_on(hwnd, false);
    stop_tray_retry(hwnd);
    UnregisterHotKey(hwnd, HOTKEY_ID);
    DestroyWindow(hwnd);
}

}  // namespace

namespace detail {

void set_notify_icon(NotifyIcon notify) { host_state().notify = std::move(notify); }

HICON load_tray_icon(HMODULE module) {
    const int cx = GetSystemMetrics(SM_CXSMICON);
    const int cy = GetSystemMetrics(SM_CYSMICON);
    // Not LR_SHARED: the handle is ours and lives as long as the process.
    if (HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR)) {
        return static_cast<HICON>(icon);
    }
    const RgbaImage image = draw_app_icon(32);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        pixels[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    const std::vector<std::uint8_t> mask_bits(static_cast<std::size_t>(image.height) * 4, 0);
    // The icon copies both bitmaps, which are deleted afterwards.
    const BitmapOwner color(CreateBitmap(image.width, image.height, 1, 32, pixels.data()));
    const BitmapOwner mask(CreateBitmap(image.width, image.height, 1, 1, mask_bits.data()));
    if (!color || !mask) {
        return nullptr;
    }
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask.get();
    info.hbmColor = color.get();
    return CreateIconIndirect(&info);
}

HICON tray_icon() { return host_state().tray_icon; }
bool tray_visible() { return host_state().tray_visible; }
bool tray_retry_pending() { return host_state().tray_retries_left > 0; }

HMENU create_tray_menu(const std::array<std::string, 3>& labels) {
    HMENU menu = CreatePopupMenu();
    if (!menu) {
        return nullptr;
    }
    AppendMenuW(menu, MF_STRING, 1, toolkit::win32::to_utf16(escape_menu_label(labels[0])).c_str());
    AppendMenuW(menu, MF_STRING, 2, toolkit::win32::to_utf16(escape_menu_label(labels[1])).c_str());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 3, toolkit::win32::to_utf16(escape_menu_label(labels[2])).c_str());
    SetMenuDefaultItem(menu, 2, FALSE);
    return menu;
}

}  // namespace detail

HostWindow& HostWindow::operator=(HostWindow&& other) noexcept {
    if (this != &other) {
        drop_host_window(hwnd_);
        hwnd_ = std::exchange(other.hwnd_, nullptr);
    }
    return *this;
}

HostWindow::~HostWindow() { drop_host_window(hwnd_); }

std::optional<HostWindow> create_host_window(std::function<void(HostEvent)> handler) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = host_wnd_proc;
    wc.hInstance = instance;
    wc.lpszClassName = HOST_CLASS;
    RegisterClassW(&wc);  // fails harmlessly when already registered

    // A top-level window, not message-only: FindWindowW and the broadcasts must reach it.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, HOST_CLASS, HOST_TITLE, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                instance, nullptr);
    if (!hwnd) {
        return std::nullopt;
    }
    detail::HostState& state = host_state();
    state.handler = std::make_shared<const std::function<void(HostEvent)>>(std::move(handler));
    if (!state.tray_icon) {
        state.tray_icon = detail::load_tray_icon(instance);
    }
    state.taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
    // A second launch and a restarted shell must still reach an elevated instance.
    ChangeWindowMessageFilterEx(hwnd, WM_APP_SHOW, MSGFLT_ALLOW, nullptr);
    if (state.taskbar_created != 0) {
        ChangeWindowMessageFilterEx(hwnd, state.taskbar_created, MSGFLT_ALLOW, nullptr);
    }
    return HostWindow(hwnd);
}

void set_tray_visible(const HostWindow& host, bool shown) { set_tray_visible_on(host.hwnd(), shown); }

void set_tray_texts(const HostWindow& host, std::string tip, std::array<std::string, 3> labels) {
    host_state().tip = std::move(tip);
    host_state().menu_labels = std::move(labels);
    if (host_state().tray_visible) {
        tray_notify(host.hwnd(), NIM_MODIFY);
    }
}

void post_host_event(HostEvent event) {
    // Goes through the loop's message window, so it also runs inside the tray menu's modal
    // loop; dropped while no loop exists.
    toolkit::Win32EventLoop::post_to_ui_thread([event] { dispatch_host_event(event); });
}

void dispatch_host_event(HostEvent event) {
    // A copy: the handler may drop the host and with it change the state.
    const auto handler = host_state().handler;
    if (handler && *handler) {
        (*handler)(event);
    }
}

void set_session_end_handler(std::function<void()> handler) {
    host_state().session_end = std::make_shared<const std::function<void()>>(std::move(handler));
}

}  // namespace shadeloom
