#include "toolkit/backends/win32/window.hpp"

#include <windows.h>
#include <windowsx.h>
#include <imm.h>
#include <timeapi.h>

#include <algorithm>
#include <cmath>

#include "toolkit/backends/win32/clipboard.hpp"
#include "toolkit/backends/win32/detail/gdi.hpp"
#include "toolkit/backends/win32/dib_section.hpp"
#include "toolkit/backends/win32/detail/uia.hpp"
#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/backends/win32/utf16.hpp"
#include "toolkit/core/rounding.hpp"
#include "toolkit/render/pixel_buffer.hpp"
#include "toolkit/text/utf8.hpp"
#include "toolkit/window/window.hpp"

// MinGW's winuser.h declares it only for NTDDI_WIN10_RS3 and later; the program targets plain
// Windows 10, and older systems fail the call.
#ifndef SPI_GETCARETTIMEOUT
#define SPI_GETCARETTIMEOUT 0x2022
#endif

namespace toolkit {

namespace {

constexpr wchar_t CLASS_NAME[] = L"toolkit.Window";
constexpr DWORD WINDOW_STYLE = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
// About 60 Hz; animations are time-based, so a late frame shows the right values.
constexpr Duration FRAME_INTERVAL = std::chrono::microseconds(16667);
// Logical px scrolled per wheel notch (three lines of 16 px).
constexpr float WHEEL_STEP = 48.0f;

Key key_from_vk(WPARAM vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return Key(std::uint16_t(vk));
    if (vk >= VK_F1 && vk <= VK_F12) return Key(std::uint16_t(std::uint16_t(Key::f1) + (vk - VK_F1)));
    switch (vk) {
    case VK_SPACE: return Key::space;
    case VK_BACK: return Key::backspace;
    case VK_TAB: return Key::tab;
    case VK_RETURN: return Key::enter;
    case VK_ESCAPE: return Key::escape;
    case VK_INSERT: return Key::insert;
    case VK_DELETE: return Key::delete_key;
    case VK_LEFT: return Key::left;
    case VK_RIGHT: return Key::right;
    case VK_UP: return Key::up;
    case VK_DOWN: return Key::down;
    case VK_HOME: return Key::home;
    case VK_END: return Key::end;
    case VK_PRIOR: return Key::page_up;
    case VK_NEXT: return Key::page_down;
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: return Key::shift;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return Key::control;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return Key::alt;
    case VK_LWIN: case VK_RWIN: return Key::meta;
    case VK_APPS: return Key::menu;
    default: return Key::unknown;
    }
}

Modifiers current_modifiers() {
    auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
    Modifiers m;
    m.shift = down(VK_SHIFT);
    m.control = down(VK_CONTROL);
    m.alt = down(VK_MENU);
    m.meta = down(VK_LWIN) || down(VK_RWIN);
    return m;
}

LPCWSTR cursor_resource(CursorShape shape) {
    switch (shape) {
    case CursorShape::pointing_hand: return IDC_HAND;
    case CursorShape::ibeam: return IDC_IBEAM;
    case CursorShape::move: return IDC_SIZEALL;
    case CursorShape::resize_horizontal: return IDC_SIZEWE;
    case CursorShape::resize_vertical: return IDC_SIZENS;
    case CursorShape::not_allowed: return IDC_NO;
    case CursorShape::arrow: break;
    }
    return IDC_ARROW;
}

// A top-down 32-bit frame of width x height, as the pixel buffer lays it out.
BITMAPINFO frame_info(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

detail::GdiApi& detail::gdi_api() {
    static GdiApi api;
    return api;
}

struct Win32Window::Impl {
    Win32Window& owner;
    WindowHost& host;
    Win32EventLoop& loop;
    HWND hwnd = nullptr;
    UINT dpi = 96;
    Size min_logical{0, 0};
    Size max_logical{1e9f, 1e9f};
    bool positioned = false;
    bool shown_once = false;

    PixelBuffer buffer;
    std::optional<win32::DibSection> dib;
    bool dib_fresh = false;  // created since the last paint

    TimerId frame_timer = 0;
    TimePoint last_frame{-FRAME_INTERVAL};
    // While animations run the system timer ticks every millisecond, or a 16.7 ms frame timer
    // would wait for the second 15.6 ms tick; idle, the default resolution comes back.
    bool fine_timer = false;

    CursorShape cursor = CursorShape::arrow;
    bool tracking_leave = false;
    unsigned buttons_held = 0;
    wchar_t high_surrogate = 0;
    std::optional<Rect> caret;
    bool ime_enabled = true;

    std::unique_ptr<detail::UiaBridge> uia;
    int uia_hook = 0;

    Impl(Win32Window& o, WindowHost& h, Win32EventLoop& l) : owner(o), host(h), loop(l) {
        buffer.set_storage([this](int width, int height) { return dib_storage(width, height); });
    }

    float scale() const { return float(dpi) / 96.0f; }

    Point logical(LPARAM lparam) const {
        const float s = scale();
        return {float(GET_X_LPARAM(lparam)) / s, float(GET_Y_LPARAM(lparam)) / s};
    }

    // The physical size for a logical one, held within the limits.
    SIZE physical_for(Size logical_size) const {
        const float s = scale();
        const double w = std::clamp(double(logical_size.width), double(min_logical.width), double(max_logical.width));
        const double h = std::clamp(double(logical_size.height), double(min_logical.height), double(max_logical.height));
        return {std::max(1, round_saturate<int>(w * s)), std::max(1, round_saturate<int>(h * s))};
    }

    SIZE clamp_physical(SIZE size) const {
        const float s = scale();
        const int min_w = saturate<int>(std::ceil(double(min_logical.width) * s));
        const int min_h = saturate<int>(std::ceil(double(min_logical.height) * s));
        const int max_w = saturate<int>(std::floor(double(max_logical.width) * s));
        const int max_h = saturate<int>(std::floor(double(max_logical.height) * s));
        return {std::max(1, std::clamp(int(size.cx), min_w, std::max(min_w, max_w))),
                std::max(1, std::clamp(int(size.cy), min_h, std::max(min_h, max_h)))};
    }

    void resize_physical(SIZE size) {
        size = clamp_physical(size);
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void client_resized() {
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (rc.right <= 0 || rc.bottom <= 0) return;
        const float s = scale();
        host.handle_resize({float(rc.right) / s, float(rc.bottom) / s});
        request_redraw();
    }

    void request_redraw() {
        // A one-pixel invalidation is enough to get a WM_PAINT; what is blitted is the damage
        // the toolkit reports plus whatever the system asks to be repainted.
        RECT one{0, 0, 1, 1};
        InvalidateRect(hwnd, &one, FALSE);
    }

    bool ensure_dib(HDC dc, int width, int height) {
        if (dib && dib->width() == width && dib->height() == height) return true;
        dib.reset();
        dib = win32::DibSection::create(dc, width, height, detail::gdi_api().create_dib_section);
        if (!dib) return false;
        dib_fresh = true;
        return true;
    }

    // The pixel buffer's memory: the DIB itself, so the frame is drawn once and never copied.
    std::span<std::uint32_t> dib_storage(int width, int height) {
        HDC screen = GetDC(hwnd);
        const bool have_dib = ensure_dib(screen, width, height);
        ReleaseDC(hwnd, screen);
        if (!have_dib) return {};
        return {dib->pixels(), std::size_t(width) * std::size_t(height)};
    }

    void paint() {
        RECT rc;
        GetClientRect(hwnd, &rc);
        IntRect copy;
        if (rc.right > 0 && rc.bottom > 0) {
            // GDI may still be reading the DIB for an earlier blit.
            GdiFlush();
            if (buffer.width() != rc.right || buffer.height() != rc.bottom) {
                buffer.resize(rc.right, rc.bottom);
            } else {
                // A DIB that could not be made (GDI objects or memory ran out) is tried again.
                buffer.move_to_storage();
            }
            // The host may size the buffer to its own rounding of the logical size.
            const IntRect damage = host.render(buffer);
            const bool in_dib = dib && buffer.width() > 0 && buffer.pixels().data() == dib->pixels();
            // A new DIB holds nothing shown yet, and a frame outside any DIB is shown whole: both are
            // presented entirely.
            copy = in_dib && !dib_fresh ? intersect(damage, buffer.bounds()) : buffer.bounds();
            if (in_dib) dib_fresh = false;
            make_opaque(copy);
            // The paint DC is clipped to the update region: the damage joins it first.
            if (!copy.empty()) {
                RECT r{copy.x, copy.y, copy.right(), copy.bottom()};
                InvalidateRect(hwnd, &r, FALSE);
            }
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dib) {
            const IntRect exposed{int(ps.rcPaint.left), int(ps.rcPaint.top), int(ps.rcPaint.right - ps.rcPaint.left),
                                  int(ps.rcPaint.bottom - ps.rcPaint.top)};
            const IntRect blit = intersect(unite(copy, exposed), {0, 0, dib->width(), dib->height()});
            if (!blit.empty()) BitBlt(dc, blit.x, blit.y, blit.width, blit.height, dib->dc(), blit.x, blit.y, SRCCOPY);
        } else if (!copy.empty()) {
            // Without a DIB the frame goes straight from the buffer's memory, which needs no GDI object.
            const BITMAPINFO info = frame_info(buffer.width(), buffer.height());
            SetDIBitsToDevice(dc, 0, 0, DWORD(buffer.width()), DWORD(buffer.height()), 0, 0, 0, UINT(buffer.height()),
                              buffer.pixels().data(), &info, DIB_RGB_COLORS);
        }
        EndPaint(hwnd, &ps);
    }

    // Forces alpha to 255 in the DIB: every presented pixel is opaque (premultiplied colour over
    // black), or the desktop's frame shows through.
    void make_opaque(IntRect area) {
        if (area.empty()) return;
        for (int y = area.y; y < area.bottom(); ++y) {
            std::uint32_t* row = buffer.row(y) + area.x;
            for (int x = 0; x < area.width; ++x) row[x] |= 0xFF000000u;
        }
    }

    void frame_tick() {
        frame_timer = 0;
        last_frame = loop.now();
        host.handle_frame();
        loop.after_dispatch();
        // Paint now rather than when the queue runs dry, so animation frames keep their pace,
        // also inside the move/size loop.
        UpdateWindow(hwnd);
        if (!frame_timer) set_fine_timer(false);
    }

    void set_fine_timer(bool on) {
        if (on == fine_timer) return;
        fine_timer = on;
        if (on) {
            timeBeginPeriod(1);
        } else {
            timeEndPeriod(1);
        }
    }

    void request_frame() {
        if (frame_timer) return;
        set_fine_timer(true);
        const TimePoint due = std::max(loop.now(), last_frame + FRAME_INTERVAL);
        frame_timer = loop.schedule(due, [this] { frame_tick(); });
    }

    void pointer(PointerEvent::Kind kind, PointerButton button, Point at, Point delta = {}) {
        PointerEvent e;
        e.kind = kind;
        e.button = button;
        e.position = at;
        e.delta = delta;
        e.modifiers = current_modifiers();
        host.handle_pointer(e);
    }

    void button_down(PointerButton button, LPARAM lparam) {
        if (buttons_held == 0) SetCapture(hwnd);
        buttons_held |= 1u << unsigned(button);
        pointer(PointerEvent::Kind::press, button, logical(lparam));
    }

    void button_up(PointerButton button, LPARAM lparam) {
        const bool was_held = (buttons_held & (1u << unsigned(button))) != 0;
        buttons_held &= ~(1u << unsigned(button));
        if (buttons_held == 0 && GetCapture() == hwnd) ReleaseCapture();
        if (!was_held) return;
        const Point at = logical(lparam);
        pointer(PointerEvent::Kind::release, button, at);
        // Released outside after a captured drag: the pointer has left.
        RECT rc;
        GetClientRect(hwnd, &rc);
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        if (buttons_held == 0 && !PtInRect(&rc, p)) {
            tracking_leave = false;
            pointer(PointerEvent::Kind::leave, PointerButton::none, at);
        }
    }

    void key(KeyEvent::Kind kind, WPARAM vk, LPARAM lparam) {
        KeyEvent e;
        e.kind = kind;
        e.key = key_from_vk(vk);
        e.modifiers = current_modifiers();
        e.repeat = kind == KeyEvent::Kind::press && (lparam & (1 << 30)) != 0;
        host.handle_key(e);
    }

    void character(wchar_t unit) {
        char32_t c = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            high_surrogate = unit;
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (!high_surrogate) return;
            c = 0x10000 + ((char32_t(high_surrogate) - 0xD800) << 10) + (char32_t(unit) - 0xDC00);
        }
        high_surrogate = 0;
        // Control characters arrive as key presses already (Enter, Tab, Backspace, Ctrl+letter).
        if (c < 0x20 || c == 0x7F) return;
        KeyEvent e;
        e.kind = KeyEvent::Kind::text;
        utf8_append(e.text, c);
        e.modifiers = current_modifiers();
        host.handle_key(e);
    }

    // WM_CONTEXTMENU: (-1, -1) comes from the keyboard (Shift+F10, the Menu key); anything
    // else is the pointer's screen position, which is ours only over the client area.
    bool context_menu(LPARAM lparam) {
        const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
        if (x == -1 && y == -1) return host.handle_context_menu(std::nullopt);
        if (SendMessageW(hwnd, WM_NCHITTEST, 0, lparam) != HTCLIENT) return false;
        POINT p{x, y};
        ScreenToClient(hwnd, &p);
        const float s = scale();
        return host.handle_context_menu(Point{float(p.x) / s, float(p.y) / s});
    }

    void place_ime() {
        if (!caret) return;
        HIMC imc = ImmGetContext(hwnd);
        if (!imc) return;
        const float s = scale();
        COMPOSITIONFORM composition{};
        composition.dwStyle = CFS_POINT;
        composition.ptCurrentPos = {round_saturate<int>(caret->x * s), round_saturate<int>(caret->y * s)};
        ImmSetCompositionWindow(imc, &composition);
        CANDIDATEFORM candidate{};
        candidate.dwIndex = 0;
        candidate.dwStyle = CFS_EXCLUDE;
        candidate.ptCurrentPos = composition.ptCurrentPos;
        candidate.rcArea = {saturate<int>(std::floor(caret->x * s)), saturate<int>(std::floor(caret->y * s)),
                            saturate<int>(std::ceil(caret->right() * s)), saturate<int>(std::ceil(caret->bottom() * s))};
        ImmSetCandidateWindow(imc, &candidate);
        ImmReleaseContext(hwnd, imc);
    }

    void set_caret(std::optional<Rect> area) {
        if (area == caret) return;
        caret = area;
        // The IME is on only while a text input has focus, so keys elsewhere are not composed.
        const bool want = caret.has_value();
        if (want != ime_enabled) {
            ImmAssociateContextEx(hwnd, nullptr, want ? IACE_DEFAULT : 0);
            ime_enabled = want;
        }
        place_ime();
    }

    void center_on_cursor_monitor() {
        POINT pointer_at{};
        GetCursorPos(&pointer_at);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (!GetMonitorInfoW(MonitorFromPoint(pointer_at, MONITOR_DEFAULTTOPRIMARY), &mi)) return;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        const RECT& work = mi.rcWork;
        const int w = wr.right - wr.left, h = wr.bottom - wr.top;
        const int x = work.left + std::max(0L, ((work.right - work.left) - w) / 2);
        const int y = work.top + std::max(0L, ((work.bottom - work.top) - h) / 2);
        SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    LRESULT handle(UINT msg, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) noexcept;
};

LRESULT Win32Window::Impl::handle(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_NCCALCSIZE:
        // The client covers the whole window rectangle whatever frame style is added later. A
        // maximised window with a sizing frame overhangs its monitor, so it is inset to the work
        // area there.
        if (wparam && IsZoomed(hwnd)) {
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
            MONITORINFO mi{};
            mi.cbSize = sizeof mi;
            if (GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi)) {
                RECT& r = params->rgrc[0];
                r.left = std::max(r.left, mi.rcWork.left);
                r.top = std::max(r.top, mi.rcWork.top);
                r.right = std::min(r.right, mi.rcWork.right);
                r.bottom = std::min(r.bottom, mi.rcWork.bottom);
            }
        }
        return 0;
    case WM_NCACTIVATE:
        // No non-client area to repaint; -1 keeps DefWindowProc from drawing a caption.
        return DefWindowProcW(hwnd, msg, wparam, -1);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint();
        loop.after_dispatch();
        loop.run_due_timers();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        const float s = scale();
        info->ptMinTrackSize.x = std::max(1, saturate<int>(std::ceil(double(min_logical.width) * s)));
        info->ptMinTrackSize.y = std::max(1, saturate<int>(std::ceil(double(min_logical.height) * s)));
        const int max_w = saturate<int>(std::floor(double(max_logical.width) * s));
        const int max_h = saturate<int>(std::floor(double(max_logical.height) * s));
        if (max_w < info->ptMaxTrackSize.x) info->ptMaxTrackSize.x = std::max(max_w, int(info->ptMinTrackSize.x));
        if (max_h < info->ptMaxTrackSize.y) info->ptMaxTrackSize.y = std::max(max_h, int(info->ptMinTrackSize.y));
        return 0;
    }
    case WM_SIZE:
        if (wparam == SIZE_MINIMIZED)
            host.handle_pointer_lost();  // the taskbar or the system menu minimised it
        else
            client_resized();
        break;
    case WM_DPICHANGED: {
        dpi = std::max<UINT>(LOWORD(wparam), 1);
        host.handle_scale_factor(scale());
        const auto* r = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        client_resized();
        place_ime();
        break;
    }
    case WM_CLOSE:
        if (host.handle_close_request() == CloseResponse::hide_window) ShowWindow(hwnd, SW_HIDE);
        break;
    case WM_ACTIVATE:
        host.handle_activation(LOWORD(wparam) != WA_INACTIVE);
        break;
    case WM_SETCURSOR:
        if (LOWORD(lparam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, cursor_resource(cursor)));
            return TRUE;
        }
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_MOUSEMOVE:
        if (!tracking_leave) {
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
            tracking_leave = TrackMouseEvent(&tme) != FALSE;
        }
        pointer(PointerEvent::Kind::move, PointerButton::none, logical(lparam));
        break;
    case WM_MOUSELEAVE:
        tracking_leave = false;
        // While a button is held the capture keeps the pointer ours; the release reports leaving.
        if (buttons_held == 0) pointer(PointerEvent::Kind::leave, PointerButton::none, {});
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        button_down(PointerButton::left, lparam);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        button_down(PointerButton::right, lparam);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        button_down(PointerButton::middle, lparam);
        break;
    case WM_LBUTTONUP:
        button_up(PointerButton::left, lparam);
        break;
    case WM_RBUTTONUP:
        button_up(PointerButton::right, lparam);
        loop.after_dispatch();
        // DefWindowProc answers with WM_CONTEXTMENU at the pointer.
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_CONTEXTMENU:
        if (context_menu(lparam)) break;
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_MBUTTONUP:
        button_up(PointerButton::middle, lparam);
        break;
    case WM_CAPTURECHANGED:
        // Someone else took the capture (a menu, a drag loop): the held buttons are gone.
        // Our own release clears the held buttons first, so this is a loss, not a click.
        if (reinterpret_cast<HWND>(lparam) != hwnd && buttons_held != 0) {
            buttons_held = 0;
            host.handle_pointer_lost();
        }
        break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        ScreenToClient(hwnd, &p);
        const float notches = float(GET_WHEEL_DELTA_WPARAM(wparam)) / float(WHEEL_DELTA);
        const float s = scale();
        // Wheel forward scrolls towards the start; tilt right scrolls towards the right.
        const Point delta = msg == WM_MOUSEWHEEL ? Point{0, -notches * WHEEL_STEP} : Point{notches * WHEEL_STEP, 0};
        pointer(PointerEvent::Kind::wheel, PointerButton::none, {float(p.x) / s, float(p.y) / s}, delta);
        break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
        key(msg == WM_KEYDOWN ? KeyEvent::Kind::press : KeyEvent::Kind::release, wparam, lparam);
        if (wparam != VK_APPS) break;
        loop.after_dispatch();
        // DefWindowProc answers the Menu key's release with WM_CONTEXTMENU (lParam -1).
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        key(msg == WM_SYSKEYDOWN ? KeyEvent::Kind::press : KeyEvent::Kind::release, wparam, lparam);
        loop.after_dispatch();
        // Alt+F4, Alt+Space and the other system keys keep working.
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_CHAR:
        character(wchar_t(wparam));
        break;
    case WM_SYSCHAR:
        // Alt+Backspace is the text fields' undo key (its press came as WM_SYSKEYDOWN); the system
        // would take its character for a menu mnemonic and beep.
        if (wparam == VK_BACK) return 0;
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_SYSCOMMAND:
        // Releasing a lone Alt or F10 (Shift+F10 included) asks for the window menu's keyboard
        // loop (lParam 0), which would swallow the next key. Alt+Space (lParam ' ') still opens
        // the window menu. The low four bits of wParam are the system's own.
        if ((wparam & 0xFFF0) == SC_KEYMENU && lparam == 0) return 0;
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_GETOBJECT:
        if (uia) {
            if (LRESULT r = uia->get_object(wparam, lparam)) return r;
        }
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_IME_STARTCOMPOSITION:
        place_ime();
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    default:
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    // Each handled event ends a dispatch: watchers, layout and paint requests run now, also when
    // the message came from a modal loop (the move/size loop dispatches WM_SIZE itself).
    loop.after_dispatch();
    return 0;
}

LRESULT CALLBACK Win32Window::Impl::window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) noexcept {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* impl = static_cast<Impl*>(create->lpCreateParams);
        impl->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl));
    }
    auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wparam, lparam);
    return self->handle(msg, wparam, lparam);
}

Win32Window::Win32Window(WindowHost& host, Win32EventLoop& loop) : impl_(std::make_unique<Impl>(*this, host, loop)) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(instance, CLASS_NAME, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &Impl::window_proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = CLASS_NAME;
        RegisterClassExW(&wc);
    }
    CreateWindowExW(WS_EX_APPWINDOW, CLASS_NAME, L"", WINDOW_STYLE, 0, 0, 400, 300, nullptr, nullptr, instance,
                    impl_.get());
    if (impl_->hwnd) impl_->dpi = std::max<UINT>(GetDpiForWindow(impl_->hwnd), 1);
}

Win32Window::~Win32Window() {
    auto& d = *impl_;
    if (d.frame_timer) d.loop.cancel(d.frame_timer);
    d.set_fine_timer(false);
    if (d.uia_hook) d.loop.remove_after_dispatch_hook(d.uia_hook);
    d.uia.reset();
    if (d.hwnd) {
        // Detached before destruction: messages sent while the window goes away (deactivation,
        // capture loss) must not reach a host that may already be half destroyed.
        SetWindowLongPtrW(d.hwnd, GWLP_USERDATA, 0);
        DestroyWindow(d.hwnd);
    }
    d.dib.reset();
}

void Win32Window::set_visible(bool visible) {
    auto& d = *impl_;
    if (visible) {
        if (!d.shown_once && !d.positioned) d.center_on_cursor_monitor();
        d.shown_once = true;
        if (!IsWindowVisible(d.hwnd)) ShowWindow(d.hwnd, SW_SHOW);
    } else {
        ShowWindow(d.hwnd, SW_HIDE);
    }
}

void Win32Window::set_title(const std::string& utf8) { SetWindowTextW(impl_->hwnd, win32::to_utf16(utf8).c_str()); }

void Win32Window::set_size(Size logical) { impl_->resize_physical(impl_->physical_for(logical)); }

void Win32Window::set_size_limits(Size min_logical, Size max_logical) {
    auto& d = *impl_;
    d.min_logical = {std::max(0.0f, min_logical.width), std::max(0.0f, min_logical.height)};
    d.max_logical = {std::max(d.min_logical.width, max_logical.width), std::max(d.min_logical.height, max_logical.height)};
    // A size outside the new limits is brought within them at once.
    const PhysicalSize now = physical_size();
    const SIZE held = d.clamp_physical({now.width, now.height});
    if (held.cx != now.width || held.cy != now.height) d.resize_physical(held);
}

void Win32Window::set_always_on_top(bool on_top) {
    SetWindowPos(impl_->hwnd, on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

float Win32Window::scale_factor() const { return impl_->scale(); }

void Win32Window::request_redraw() { impl_->request_redraw(); }

void Win32Window::request_frame() { impl_->request_frame(); }

void Win32Window::set_cursor(CursorShape shape) {
    auto& d = *impl_;
    if (d.cursor == shape) return;
    d.cursor = shape;
    // Change it now when the pointer is over the client, not only at the next move.
    POINT p;
    RECT rc;
    if (GetCursorPos(&p) && WindowFromPoint(p) == d.hwnd) {
        ScreenToClient(d.hwnd, &p);
        GetClientRect(d.hwnd, &rc);
        if (PtInRect(&rc, p)) SetCursor(LoadCursorW(nullptr, cursor_resource(shape)));
    }
}

void Win32Window::set_text_input_area(std::optional<Rect> caret) { impl_->set_caret(caret); }

std::optional<Duration> Win32Window::caret_blink_time() const {
    // INFINITE: the user turned blinking off; 0: the call failed.
    const UINT ms = GetCaretBlinkTime();
    if (ms == INFINITE || ms == 0) return std::nullopt;
    return std::chrono::milliseconds(ms);
}

std::optional<Duration> Win32Window::caret_timeout() const {
    // Windows' own default, also where the call fails (older systems, Wine).
    DWORD ms = 5000;
    DWORD asked = 0;
    if (SystemParametersInfoW(SPI_GETCARETTIMEOUT, 0, &asked, 0)) ms = asked;
    return std::chrono::milliseconds(ms);
}

bool Win32Window::menu_underlines_always() const {
    BOOL always = FALSE;
    return SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &always, 0) && always;
}

std::optional<std::string> Win32Window::clipboard_text() { return win32::clipboard_text(impl_->hwnd); }

void Win32Window::set_clipboard_text(std::string_view utf8) { win32::set_clipboard_text(impl_->hwnd, utf8); }

std::optional<Rect> Win32Window::work_area() const {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    POINT origin{0, 0};
    if (!GetMonitorInfoW(MonitorFromWindow(impl_->hwnd, MONITOR_DEFAULTTONEAREST), &mi) ||
        !ClientToScreen(impl_->hwnd, &origin))
        return std::nullopt;
    const RECT& work = mi.rcWork;
    const float s = impl_->scale();
    return Rect{float(work.left - origin.x) / s, float(work.top - origin.y) / s, float(work.right - work.left) / s,
                float(work.bottom - work.top) / s};
}

std::optional<PhysicalPoint> Win32Window::position() const {
    RECT r;
    if (!GetWindowRect(impl_->hwnd, &r)) return std::nullopt;
    return PhysicalPoint{int(r.left), int(r.top)};
}

void Win32Window::set_position(PhysicalPoint physical) {
    impl_->positioned = true;
    SetWindowPos(impl_->hwnd, nullptr, physical.x, physical.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::minimize() { ShowWindow(impl_->hwnd, SW_MINIMIZE); }

void Win32Window::restore() { ShowWindow(impl_->hwnd, SW_RESTORE); }

void Win32Window::bring_to_front() {
    HWND hwnd = impl_->hwnd;
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    BringWindowToTop(hwnd);
    SetForegroundWindow(hwnd);
}

void* Win32Window::native_handle() const { return impl_->hwnd; }

Win32Window::PhysicalSize Win32Window::physical_size() const {
    RECT r;
    if (!GetWindowRect(impl_->hwnd, &r)) return {};
    return {int(r.right - r.left), int(r.bottom - r.top)};
}

void Win32Window::set_physical_size(PhysicalSize size) { impl_->resize_physical({size.width, size.height}); }

bool Win32Window::visible() const { return IsWindowVisible(impl_->hwnd) != FALSE; }

bool Win32Window::minimized() const { return IsIconic(impl_->hwnd) != FALSE; }

void Win32Window::attach_accessibility(Window& window) {
    auto& d = *impl_;
    if (d.uia) return;
    d.uia = std::make_unique<detail::UiaBridge>(d.hwnd, window);
    d.uia_hook = d.loop.add_after_dispatch_hook([&d] {
        if (d.uia) d.uia->after_dispatch();
    });
}

void* Win32Window::accessibility_root() { return impl_->uia ? impl_->uia->root_provider() : nullptr; }

bool enable_ui_automation(Window& window) {
    auto* backend = dynamic_cast<Win32Window*>(&window.backend());
    if (!backend) return false;
    backend->attach_accessibility(window);
    return true;
}

}  // namespace toolkit
