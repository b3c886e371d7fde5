#pragma once
// The program icon, drawn procedurally with 8 x 8 supersampling.

#include <array>
#include <cstdint>
#include <vector>

namespace shadeloom {

// Straight-alpha RGBA bytes, rows top-down: what toolkit::Image::from_rgba takes.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The design's proportions, relative to the image size; chosen by the requested size.
struct AppIconParams {
    double t;  // superellipse half-extent
    double u;  // ring inner radius
    double v;  // ring outer radius
    double w;  // ring parameter width
    double c;  // disc radius
    bool gap;  // dark band just inside the ring
};

AppIconParams app_icon_params(int n);

// An image of n x n pixels (8 x 8 when n is below 9), drawn with the parameters of n.
RgbaImage draw_app_icon(int n);

// The sizes of icon resource 1.
inline constexpr std::array<int, 12> APP_ICON_SIZES = {16, 20, 24, 28, 32, 36, 40, 48, 64, 96, 128, 256};

}  // namespace shadeloom
