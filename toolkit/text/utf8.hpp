#pragma once
// UTF-8 and UTF-16 for the whole program, without the Windows API. File readers reject
// ill-formed input; everything else replaces each maximal subpart of it (the longest start of a
// well-formed sequence, else one byte) and each lone surrogate by one U+FFFD, as Unicode advises.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, nothing cut short.
bool is_valid_utf8(std::string_view text);
// Decodes the code point at `offset` and advances `offset` past it; a maximal subpart gives
// U+FFFD. `offset` must be below text.size().
char32_t utf8_decode(std::string_view text, std::size_t& offset);
// Appends the UTF-8 form of `c` to `out`; U+FFFD for a surrogate or a value past U+10FFFF.
void utf8_append(std::string& out, char32_t c);
// The caret stop after / before `offset` (clamped to the text).
std::size_t utf8_next(std::string_view text, std::size_t offset);
std::size_t utf8_prev(std::string_view text, std::size_t offset);
// Where the code point (or ill-formed subpart) that holds byte `offset` begins, as a decode from
// the start of the text finds it. `offset` must be below text.size().
std::size_t utf8_start(std::string_view text, std::size_t offset);

// Each maximal subpart becomes one U+FFFD, as in utf8_decode.
std::u16string utf8_to_utf16(std::string_view utf8);
// The same into `out`, which has room for utf8.size() units (always enough); returns the count.
std::size_t utf8_to_utf16(std::string_view utf8, char16_t* out);
// Lone surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view utf16);
// Nothing when a surrogate is unpaired.
std::optional<std::string> utf16_to_utf8_strict(std::u16string_view utf16);

}  // namespace toolkit
