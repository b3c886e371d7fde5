#pragma once
// File names as text for the language loader.

#include <filesystem>
#include <optional>
#include <string>

namespace shadeloom::detail {

// A path as UTF-8 text; nothing when it is not valid text (an unpaired
// surrogate in a Windows name, invalid UTF-8 in a POSIX one).
std::optional<std::string> path_text(const std::filesystem::path& path);

}  // namespace shadeloom::detail
