#pragma once
// What one pick gives its host: a colour, or nothing when the user cancelled. Portable, so the
// application core applies it without the picker's Windows half.

#include "color/color.hpp"

namespace shadeloom {

struct PickResult {
    bool picked = false;
    Rgb color{};
};

}  // namespace shadeloom
