/*
 * Bridges UTF-8 and Windows wide strings through the portable UTF-16 converters. The unit-by-unit
 * copy and the pointer reinterpretation work only where wchar_t is 16 bits, as the static
 * assertion demands.
 */
#include <windows.h>

#include "win/utf16.hpp"
#include "win/winutil.hpp"

namespace shadeloom {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring to_wide(std::string_view utf8) {
    const std::u16string units = utf8_to_utf16(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string from_wide(std::wstring_view wide) {
    return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace shadeloom
