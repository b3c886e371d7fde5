#pragma once
// Extended grapheme cluster boundaries (Unicode UAX #29): the characters as the user sees
// them, where the caret stops and what Delete removes. Offsets are bytes into UTF-8 text.

#include <cstddef>
#include <string_view>

namespace toolkit {

// The first boundary after `offset` (text.size() at most).
std::size_t grapheme_next(std::string_view text, std::size_t offset);
// The last boundary before `offset` (0 at least).
std::size_t grapheme_previous(std::string_view text, std::size_t offset);
// Whether a cluster begins or ends at `offset` (0 and text.size() always do).
bool is_grapheme_boundary(std::string_view text, std::size_t offset);
// `offset` when it is a boundary, else the boundary after it.
std::size_t grapheme_at_or_after(std::string_view text, std::size_t offset);

// Where Backspace at the boundary `offset` starts deleting: the last code point of a letter
// with marks or a jamo sequence, the whole cluster of an emoji sequence, a flag or CRLF.
std::size_t backspace_start(std::string_view text, std::size_t offset);

// The Unicode version the property table was generated from.
std::string_view grapheme_unicode_version();

}  // namespace toolkit
