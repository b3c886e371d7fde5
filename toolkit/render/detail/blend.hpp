#pragma once
// Premultiplied source-over blending of spans into a pixel target, through an optional clip mask.

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/render/geometry.hpp"
#include "toolkit/render/pixel_buffer.hpp"

namespace toolkit::detail {

// Multiplies the four 8-bit channels of p by a / 256 (a from 0 to 256).
inline std::uint32_t scale_pixel(std::uint32_t p, std::uint32_t a) {
    std::uint32_t rb = (((p & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * a) & 0xFF00FF00u;
    return rb | ag;
}

// a + (b - a) * w / 256 for each channel, rounded (w from 0 to 256).
inline std::uint32_t lerp_pixel(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    std::uint32_t iw = 256 - w;
    std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

// 0..255 to 0..256, so that 255 multiplies by exactly one.
inline std::uint32_t widen(std::uint32_t a8) { return a8 + (a8 >> 7); }

inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    return src + scale_pixel(dst, 256 - widen(src >> 24));
}

// Coverage of a clip in device pixels over its bounds (absolute device coordinates).
struct ClipMask {
    IntRect bounds;
    std::vector<std::uint8_t> coverage;
    const std::uint8_t* row(int y) const {
        return coverage.data() + std::size_t(y - bounds.y) * std::size_t(bounds.width) - bounds.x;
    }
};

// Where spans go: a buffer whose top-left pixel sits at (ox, oy) in device space, a clip rectangle
// and an optional clip mask.
struct Target {
    PixelBuffer* buffer = nullptr;
    int ox = 0, oy = 0;
    IntRect clip;
    const ClipMask* mask = nullptr;

    std::uint32_t* row(int y) const { return buffer->row(y - oy) - ox; }
};

// Blends `color` (premultiplied) over [x0, x1) of row y at coverage `alpha` (0 to 255).
void blend_solid(const Target& t, int y, int x0, int x1, std::uint32_t color, std::uint32_t alpha = 255);
// Blends `color` over `len` pixels from x with one coverage byte each.
void blend_coverage(const Target& t, int y, int x, int len, const std::uint8_t* coverage, std::uint32_t color);
// Blends premultiplied pixels over [x, x + len) of row y, scaled by `alpha` (0 to 256).
void blend_pixels(const Target& t, int y, int x, int len, const std::uint32_t* pixels, std::uint32_t alpha = 256);

}  // namespace toolkit::detail
