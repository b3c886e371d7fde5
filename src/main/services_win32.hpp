#pragma once
// The Windows build's services of the core, and the two Win32 helpers that only it needs.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "main/services.hpp"

namespace shadeloom {

// The monitor containing the point (or, with `nearest`, the one nearest to it): its work area
// (all zero when that query fails) and its effective DPI.
std::optional<MonitorInfo> monitor_info_at(std::int32_t x, std::int32_t y, bool nearest);
// The cursor position in physical px, nothing when it cannot be read.
std::optional<std::array<std::int32_t, 2>> cursor_position();
// CurrentBuildNumber as stored, without the NUL; nothing when the read fails.
std::optional<std::u16string> read_build_number();
// APPDATA, nothing when it is unset or empty.
std::optional<std::filesystem::path> appdata_folder();

std::shared_ptr<const CoreServices> make_win32_services();

}  // namespace shadeloom
