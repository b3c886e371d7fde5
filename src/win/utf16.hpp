#pragma once
// UTF-8 <-> UTF-16 without the Windows API, so the conversions build and test natively.

#include <string>
#include <string_view>

namespace shadeloom {

// Invalid UTF-8 (bad bytes, overlongs, surrogates, values past U+10FFFF) becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view utf16);

}  // namespace shadeloom
