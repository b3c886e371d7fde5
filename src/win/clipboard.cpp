#include <windows.h>

#include <cstring>
#include <memory>

#include "win/winutil.hpp"

namespace shadeloom {

namespace {

constexpr int OPEN_ATTEMPTS = 10;
constexpr DWORD OPEN_RETRY_MS = 15;

struct GlobalDeleter {
    void operator()(void* memory) const { GlobalFree(memory); }
};
using GlobalOwner = std::unique_ptr<void, GlobalDeleter>;

bool open_clipboard(HWND owner) {
    for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
        if (OpenClipboard(owner)) {
            return true;
        }
        Sleep(OPEN_RETRY_MS);
    }
    return false;
}

}  // namespace

bool set_clipboard_text(HWND owner_or_null, std::string_view text) {
    const std::wstring wide = to_wide(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);

    // The memory is filled before the clipboard is emptied, so a failed allocation leaves the
    // user's clipboard as it was.
    GlobalOwner memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) {
        return false;
    }
    void* locked = GlobalLock(memory.get());
    if (!locked) {
        return false;
    }
    std::memcpy(locked, wide.c_str(), bytes);
    GlobalUnlock(memory.get());

    if (!open_clipboard(owner_or_null)) {
        return false;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr;
    if (set) {
        memory.release();  // the system owns it now
    }
    CloseClipboard();
    return set;
}

}  // namespace shadeloom
