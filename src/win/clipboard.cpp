#include <windows.h>

#include <cstring>

#include "win/winutil.hpp"

namespace shadeloom {

namespace {

constexpr int OPEN_ATTEMPTS = 10;
constexpr DWORD OPEN_RETRY_MS = 15;

}  // namespace

bool set_clipboard_text(HWND owner_or_null, std::string_view text) {
    const std::wstring wide = to_wide(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);

    // The memory is filled before the clipboard is emptied, so a failed allocation leaves the
    // user's clipboard as it was.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) {
        return false;
    }
    void* locked = GlobalLock(memory);
    if (!locked) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(locked, wide.c_str(), bytes);
    GlobalUnlock(memory);

    bool open = false;
    for (int attempt = 0; attempt < OPEN_ATTEMPTS && !open; ++attempt) {
        open = OpenClipboard(owner_or_null) != FALSE;
        if (!open) {
            Sleep(OPEN_RETRY_MS);
        }
    }
    if (!open) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!set) {
        GlobalFree(memory);
    }
    CloseClipboard();
    return set;
}

}  // namespace shadeloom
