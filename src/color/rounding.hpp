#pragma once
// Real-to-integer conversions of the colour model: the toolkit's saturating
// conversions, and the one from a unit real to an 8-bit channel.

#include <cstdint>

#include "toolkit/core/rounding.hpp"

namespace shadeloom::detail {

using toolkit::clamp_keep_nan;
using toolkit::round_half_away;
using toolkit::round_saturate;
using toolkit::saturate;

// A real nominally in [0, 1] to an 8-bit channel.
inline std::uint8_t unit_to_channel(double x) {
    return round_saturate<std::uint8_t>(clamp_keep_nan(x, 0.0, 1.0) * 255.0);
}

}  // namespace shadeloom::detail
