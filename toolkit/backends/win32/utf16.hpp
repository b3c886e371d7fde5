#pragma once
// UTF-8 and UTF-16 at the Windows edge; invalid input and lone surrogates become U+FFFD.

#include <string>
#include <string_view>

namespace toolkit::win32 {

std::wstring to_utf16(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

}  // namespace toolkit::win32
