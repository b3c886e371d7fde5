#pragma once
// UTF-8 and UTF-16 at the Windows edge, where the API wants wchar_t: toolkit/text/utf8's
// conversions, so each maximal subpart of ill-formed UTF-8 and each lone surrogate is one U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace toolkit::win32 {

// c_str() is the NUL-terminated buffer every Windows call takes.
std::wstring to_utf16(std::string_view utf8);
// Into `out`, which has room for utf8.size() units; returns the count. For texts drawn on every
// mouse move, without allocating.
std::size_t to_utf16(std::string_view utf8, wchar_t* out);
std::string to_utf8(std::wstring_view utf16);

}  // namespace toolkit::win32
