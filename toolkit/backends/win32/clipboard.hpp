#pragma once
// Plain text on the Windows clipboard (CF_UNICODETEXT), for text inputs and application code.

#include <optional>
#include <string>
#include <string_view>

namespace toolkit::win32 {

// Puts `utf8` on the clipboard, owned by `owner` (an HWND, or null). Opening is tried up to 10
// times 15 ms apart; the memory is filled before the clipboard is emptied, so a failure leaves
// the old content in place. True on success.
bool set_clipboard_text(void* owner, std::string_view utf8);
// The clipboard's text, or nothing when it holds none or cannot be opened (same retries).
std::optional<std::string> clipboard_text(void* owner);

}  // namespace toolkit::win32
