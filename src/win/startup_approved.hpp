#pragma once
// What the mark that Windows keeps beside a Run value means. Task Manager and the Settings app
// switch a start-up entry off by a value of the same name under
// HKCU\...\Explorer\StartupApproved\Run, leaving the Run value itself in place.

#include <cstdint>
#include <span>

namespace shadeloom {

// REG_BINARY, without the Windows headers.
inline constexpr std::uint32_t REGISTRY_BINARY = 3;

// A binary value whose first byte is odd (0x03 once switched off; 0x02 when on again). Any other
// type or an empty value is no mark of Windows' and disables nothing.
bool startup_approved_disabled(std::uint32_t value_type, std::span<const std::uint8_t> data);

}  // namespace shadeloom
