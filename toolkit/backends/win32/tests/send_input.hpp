#pragma once
// SendInput in small steps, for tests that drive a real window as a user would.

#include <windows.h>

namespace send_input {

inline void send(INPUT input) { SendInput(1, &input, sizeof input); }

// Moves the pointer to screen pixel (x, y) of the primary monitor.
inline void mouse_to(int x, int y) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = LONG((x * 65536 + w / 2) / w);
    in.mi.dy = LONG((y * 65536 + h / 2) / h);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    send(in);
}

inline void mouse_button(DWORD flags, DWORD data = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    send(in);
}

inline void key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    send(in);
}

// One UTF-16 unit typed as a character (press and release).
inline void type_unit(wchar_t unit) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = unit;
    in.ki.dwFlags = KEYEVENTF_UNICODE;
    send(in);
    in.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    send(in);
}

}  // namespace send_input
