#pragma once
// UTF-8 helpers for layout and text editing; caret stops are code point boundaries.

#include <cstddef>
#include <string>
#include <string_view>

namespace toolkit {

// Decodes the code point at `offset` and advances `offset` past it; invalid bytes give U+FFFD one
// byte at a time. `offset` must be below text.size().
char32_t utf8_decode(std::string_view text, std::size_t& offset);
// Appends the UTF-8 form of `c` to `out`.
void utf8_append(std::string& out, char32_t c);
// The caret stop after / before `offset` (clamped to the text).
std::size_t utf8_next(std::string_view text, std::size_t offset);
std::size_t utf8_prev(std::string_view text, std::size_t offset);

}  // namespace toolkit
