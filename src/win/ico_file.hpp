#pragma once
// Writing icon files whose images are stored as PNG.

#include <cstdint>
#include <span>
#include <vector>

#include "win/app_icon.hpp"

namespace shadeloom {

// A 32-bit RGBA PNG of the image.
std::vector<std::uint8_t> encode_png(const RgbaImage& image);

// An .ico file holding each image as PNG, in the given order. Images must be 1 to 256 pixels square.
std::vector<std::uint8_t> write_ico(std::span<const RgbaImage> images);

// The program's icon file: draw_app_icon at every size of APP_ICON_SIZES.
std::vector<std::uint8_t> app_icon_file();

}  // namespace shadeloom
