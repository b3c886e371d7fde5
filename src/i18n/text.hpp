#pragma once
// UTF-8 and UTF-16 checks shared by the language loader and the locale query.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shadeloom::detail {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

enum class Utf16Errors { fail, replace };

// UTF-16 to UTF-8; an unpaired surrogate fails or becomes U+FFFD.
std::optional<std::string> utf16_to_utf8(std::u16string_view units, Utf16Errors errors);

// A path as UTF-8 text; nothing when it is not valid text (an unpaired
// surrogate in a Windows name, invalid UTF-8 in a POSIX one).
std::optional<std::string> path_text(const std::filesystem::path& path);

}  // namespace shadeloom::detail
