#pragma once
// The command stored in the Run value, built in UTF-16 so any file name survives.

#include <optional>
#include <string>
#include <string_view>

namespace shadeloom {

// "\"<exe>\"" or "\"<exe>\" --tray"; nothing when the path is unknown (empty).
std::optional<std::u16string> run_command(std::u16string_view exe_path, bool with_tray);

}  // namespace shadeloom
