#pragma once
// Drives copies of shadeloom.exe from a Windows test: start one in a folder of its own, wait for
// its windows and exit, and look at windows, the screen, files and the clipboard as a user would.

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/backends/win32/tests/pump.hpp"

namespace e2e {

namespace fs = std::filesystem;

inline constexpr const wchar_t* HOST_CLASS = L"Larkwell.Shadeloom.Host";

// The most a check waits for what the program does: far more than it needs, so that a loaded
// machine slows a run down instead of failing it. Exact delays are tested on the virtual clock.
inline constexpr int PATIENCE_MS = int(::test::PATIENCE.count());

// A new empty folder under the test's root (removed by the caller's TempRoot).
inline fs::path new_folder(const fs::path& root, const std::wstring& name) {
    std::error_code ec;
    const fs::path dir = root / name;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

// A started copy: its process, its id and the read end of its error output.
struct Child {
    HANDLE process = nullptr;
    DWORD pid = 0;
    HANDLE error_read = nullptr;
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child(Child&& o) noexcept : process(o.process), pid(o.pid), error_read(o.error_read) {
        o.process = o.error_read = nullptr;
    }
    ~Child() {
        if (process) {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 99);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        if (error_read) CloseHandle(error_read);
    }
};

// The environment of this process with `changes` applied (an empty value removes the name).
inline std::wstring environment_with(const std::map<std::wstring, std::wstring>& changes) {
    std::map<std::wstring, std::wstring> vars;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
            const std::wstring entry = p;
            const std::size_t eq = entry.find(L'=', 1);
            if (eq != std::wstring::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : changes) {
        if (value.empty()) vars.erase(name);
        else vars[name] = value;
    }
    std::wstring out;
    for (const auto& [name, value] : vars) out += name + L"=" + value + L'\0';
    out += L'\0';
    return out;
}

// Starts `exe` with `args` (after the quoted program path) and the changed environment; its
// error output goes into a pipe.
inline Child start(const fs::path& exe, const std::wstring& args = {},
                   const std::map<std::wstring, std::wstring>& env = {}) {
    Child child;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&child.error_read, &write, &sa, 1 << 16)) return child;
    SetHandleInformation(child.error_read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = write;
    si.hStdError = write;
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    if (!args.empty()) command += L" " + args;
    std::wstring environment = environment_with(env);
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       environment.data(), exe.parent_path().c_str(), &si, &pi)) {
        CloseHandle(pi.hThread);
        child.process = pi.hProcess;
        child.pid = pi.dwProcessId;
    }
    CloseHandle(write);
    return child;
}

// The exit code once the process has ended within `ms`.
inline std::optional<DWORD> wait_exit(Child& child, DWORD ms) {
    if (!child.process || WaitForSingleObject(child.process, ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(child.process, &code);
    return code;
}

// What the child wrote to its error output (read after it ended).
inline std::string error_output(Child& child) {
    std::string out;
    char buffer[4096];
    DWORD n = 0;
    DWORD available = 0;
    while (child.error_read && PeekNamedPipe(child.error_read, nullptr, 0, nullptr, &available, nullptr) &&
           available > 0 && ReadFile(child.error_read, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        out.append(buffer, n);
    }
    return out;
}

inline std::wstring window_title(HWND hwnd) {
    wchar_t title[256] = {};
    GetWindowTextW(hwnd, title, 256);
    return title;
}

// A visible top-level window with exactly this title (of the process, when given).
inline HWND find_window(const std::wstring& title, DWORD pid = 0) {
    struct Search {
        const std::wstring* title;
        DWORD pid;
        HWND found;
    } search{&title, pid, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (IsWindowVisible(hwnd) && window_title(hwnd) == *s->title && (s->pid == 0 || owner == s->pid)) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits up to `ms` for `done`, dispatching this thread's messages meanwhile so the test's own
// windows keep painting; false when the time is up.
inline bool wait_until(const std::function<bool()>& done, int ms) {
    return ::test::pump_messages_until(done, std::chrono::milliseconds(ms));
}

// Waits up to `ms` for the pointer to be at screen pixel (x, y), give or take the one pixel the
// absolute input units round to.
inline bool wait_pointer_at(int x, int y, int ms = PATIENCE_MS) {
    return wait_until(
        [x, y] {
            POINT at{};
            return GetCursorPos(&at) && std::abs(at.x - x) <= 1 && std::abs(at.y - y) <= 1;
        },
        ms);
}

// The display's pixel at a screen point, 0xRRGGBB.
inline std::uint32_t screen_pixel(int x, int y) {
    const HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// The display's pixels of a screen rectangle, row by row, 0xRRGGBB; empty when it cannot be read.
inline std::vector<std::uint32_t> screen_picture(RECT r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<std::uint32_t> out;
    if (w <= 0 || h <= 0) return out;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    if (HBITMAP bitmap = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0)) {
        const HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY)) {
            GdiFlush();
            const auto* p = static_cast<const std::uint32_t*>(bits);
            out.assign(p, p + std::size_t(w) * std::size_t(h));
            for (std::uint32_t& px : out) px &= 0xFFFFFF;
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return out;
}

// Waits up to `ms` until the rectangle's picture has stayed the same for `still_ms` and, with
// `before`, differs from it: what moved there (a page, a list, a window's first frames) is at
// rest. False when the time is up.
inline bool wait_still(RECT r, int ms, const std::vector<std::uint32_t>* before = nullptr, int still_ms = 200) {
    std::vector<std::uint32_t> last = screen_picture(r);
    DWORD since = GetTickCount();
    return wait_until(
        [&] {
            std::vector<std::uint32_t> now = screen_picture(r);
            if (now.empty() || now != last || (before && now == *before)) {
                last = std::move(now);
                since = GetTickCount();
                return false;
            }
            return GetTickCount() - since >= DWORD(still_ms);
        },
        ms);
}

// A file's bytes, or nothing when it cannot be opened.
inline std::optional<std::string> read_file(const fs::path& file) {
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string out;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
    CloseHandle(h);
    return out;
}

// Waits up to `ms` for the text of a file the program writes to satisfy `ok`; the last text read.
// It is read only after its size or write time changed: while anyone holds the file open, the
// program's replacement of it fails and that save is lost.
inline std::string wait_for_text(const fs::path& file, const std::function<bool(const std::string&)>& ok,
                                 int ms = PATIENCE_MS) {
    std::string text;
    std::optional<std::array<DWORD, 4>> read_at;
    wait_until(
        [&] {
            WIN32_FILE_ATTRIBUTE_DATA a{};
            if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &a)) return false;
            const std::array<DWORD, 4> stamp{a.ftLastWriteTime.dwLowDateTime, a.ftLastWriteTime.dwHighDateTime,
                                             a.nFileSizeLow, a.nFileSizeHigh};
            if (read_at == stamp) return false;
            const std::optional<std::string> now = read_file(file);
            if (!now) return false;
            read_at = stamp;
            text = *now;
            return ok(text);
        },
        ms);
    return text;
}

// Waits up to `ms` for the window to appear; null when it did not.
inline HWND wait_window(const std::wstring& title, DWORD pid, int ms) {
    for (int waited = 0; waited <= ms; waited += 20) {
        if (HWND hwnd = find_window(title, pid)) return hwnd;
        sleep_ms(20);
    }
    return nullptr;
}

// Waits up to `ms` for no such window to be visible.
inline bool wait_window_gone(const std::wstring& title, DWORD pid, int ms) {
    for (int waited = 0; waited <= ms; waited += 20) {
        if (!find_window(title, pid)) return true;
        sleep_ms(20);
    }
    return false;
}

// The host window of the running instance, waiting up to `ms` for it.
inline HWND wait_host(int ms) {
    for (int waited = 0; waited <= ms; waited += 20) {
        if (HWND hwnd = FindWindowW(HOST_CLASS, nullptr)) return hwnd;
        sleep_ms(20);
    }
    return nullptr;
}

// The visible popup menu window ("#32768") of a process, if one is open.
inline HWND open_menu(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            wchar_t name[16] = {};
            if (owner == s->pid && IsWindowVisible(hwnd) && GetClassNameW(hwnd, name, 16) &&
                std::wstring(name) == L"#32768") {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline bool post_close(HWND hwnd) { return PostMessageW(hwnd, WM_CLOSE, 0, 0) != 0; }
inline bool post_to_host(UINT message, WPARAM w = 0, LPARAM l = 0) {
    HWND host = FindWindowW(HOST_CLASS, nullptr);
    return host && PostMessageW(host, message, w, l) != 0;
}

inline RECT window_rect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// The client area in screen coordinates.
inline RECT client_rect(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

inline std::wstring foreground_title() {
    HWND hwnd = GetForegroundWindow();
    return hwnd ? window_title(hwnd) : std::wstring();
}

inline bool topmost(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

inline std::optional<std::wstring> clipboard_text() {
    for (int i = 0; i < 50 && !OpenClipboard(nullptr); ++i) sleep_ms(20);
    std::optional<std::wstring> out;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            out = text;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return out;
}

inline bool set_clipboard_text(const std::wstring& text) {
    for (int i = 0; i < 50 && !OpenClipboard(nullptr); ++i) sleep_ms(20);
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    bool ok = false;
    if (memory) {
        memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!ok) GlobalFree(memory);
    }
    CloseClipboard();
    return ok;
}

// Waits up to `ms` for a window's toast to be in and at rest: the pill, centred, with its final
// top 60 logical px above the client's bottom, in the light or the dark theme's colour 3 px lower
// (where no text reaches), and the bottom of the window still.
inline bool wait_toast(HWND window, int ms = PATIENCE_MS) {
    const UINT dpi = GetDpiForWindow(window);
    const double scale = dpi ? dpi / 96.0 : 1.0;
    const RECT c = client_rect(window);
    const POINT p{(c.left + c.right) / 2, c.bottom - LONG(57 * scale + 0.5)};
    auto close_to = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 6) return false;
        return true;
    };
    const DWORD start = GetTickCount();
    const bool in = wait_until(
        [&] {
            const std::uint32_t at = screen_pixel(p.x, p.y);
            return close_to(at, 0x1B1C1F) || close_to(at, 0xECECEF);
        },
        ms);
    const RECT bottom{c.left, c.bottom - LONG(80 * scale + 0.5), c.right, c.bottom};
    return in && wait_still(bottom, std::max(0, ms - int(GetTickCount() - start)), nullptr, 150);
}

}  // namespace e2e
