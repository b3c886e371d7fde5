#include "toolkit/backends/win32/clipboard.hpp"

#include <windows.h>

#include <cstring>

#include "toolkit/backends/win32/handles.hpp"
#include "toolkit/backends/win32/utf16.hpp"

namespace toolkit::win32 {

namespace {

bool open_clipboard(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(15);
    }
    return false;
}

}  // namespace

bool set_clipboard_text(void* owner, std::string_view utf8) {
    const std::wstring text = to_utf16(utf8);
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // Filled before the clipboard is emptied, so that a failed allocation leaves the user's
    // clipboard as it was.
    GlobalOwner memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return false;
    void* locked = GlobalLock(memory.get());
    if (!locked) return false;
    std::memcpy(locked, text.c_str(), bytes);
    GlobalUnlock(memory.get());

    if (!open_clipboard(static_cast<HWND>(owner))) return false;
    EmptyClipboard();
    const bool ok = SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr;
    if (ok) memory.release();  // the system owns it now
    CloseClipboard();
    return ok;
}

std::optional<std::string> clipboard_text(void* owner) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
    if (!open_clipboard(static_cast<HWND>(owner))) return std::nullopt;
    std::optional<std::string> result;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Bounded by the block's size: a text without its NUL must not be read past the end.
            const std::size_t max_units = GlobalSize(data) / sizeof(wchar_t);
            std::size_t n = 0;
            while (n < max_units && units[n] != L'\0') ++n;
            result = to_utf8({units, n});
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return result;
}

}  // namespace toolkit::win32
