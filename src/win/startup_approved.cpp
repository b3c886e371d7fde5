/*
 * Checks bit 0 of the first byte of a binary StartupApproved value.
 */
#include "win/startup_approved.hpp"

namespace shadeloom {

bool startup_approved_disabled(std::uint32_t value_type, std::span<const std::uint8_t> data) {
    return value_type == REGISTRY_BINARY && !data.empty() && (data.front() & 1) != 0;
}

}  // namespace shadeloom
