#pragma once
// The colour model: the colour value, its spaces and text formats.

#include <array>
#include <cstdint>
#include <string_view>

#include "settings/settings.hpp"

namespace shadeloom {

// One opaque sRGB colour, red first.
struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The thirteen format ids in canonical order.
inline constexpr std::array<std::string_view, 13> FORMAT_ORDER = {
    "hex", "rgb", "hsl", "hsv", "hwb", "cmyk", "lab", "oklch", "hex0x", "delphi", "int", "float", "custom",
};

}  // namespace shadeloom
