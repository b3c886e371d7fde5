#pragma once
// Drives copies of shadeloom.exe from a Windows test: start one in a folder of its own, wait for
// its windows and exit, and look at windows, files and the clipboard as a user would.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

inline constexpr const wchar_t* HOST_CLASS = L"Larkwell.Shadeloom.Host";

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

}  // namespace e2e
