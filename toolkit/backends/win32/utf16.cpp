#include "toolkit/backends/win32/utf16.hpp"

#include "toolkit/text/utf8.hpp"

namespace toolkit::win32 {

// Windows' wchar_t is a UTF-16 unit.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring to_utf16(std::string_view utf8) {
    std::wstring out(utf8.size(), L'\0');
    out.resize(to_utf16(utf8, out.data()));
    return out;
}

std::size_t to_utf16(std::string_view utf8, wchar_t* out) {
    return utf8_to_utf16(utf8, reinterpret_cast<char16_t*>(out));
}

std::string to_utf8(std::wstring_view utf16) {
    return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()));
}

}  // namespace toolkit::win32
