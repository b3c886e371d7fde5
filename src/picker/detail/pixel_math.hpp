#pragma once
// Per-channel colour operations of the magnifier, shared by the renderer and
// its tests. Every factor stays a double, so precomputed tables give the same
// bits as the formulas evaluated in place.

#include <cmath>
#include <cstdint>

#include "color/color.hpp"
#include "color/rounding.hpp"

namespace shadeloom::picker_detail {

inline double sq(double v) { return v * v; }

// Signed distance to a w x h rounded rectangle centred at (cx, cy).
inline double sdf_pill(double px, double py, double cx, double cy, double w, double h, double r) {
    const double qx = std::fabs(px - cx) - w / 2 + r;
    const double qy = std::fabs(py - cy) - h / 2 + r;
    return std::fmin(std::fmax(qx, qy), 0.0) + std::sqrt(sq(std::fmax(qx, 0.0)) + sq(std::fmax(qy, 0.0))) - r;
}

// Channels round half away from zero and clamp to 0..255.
inline std::uint32_t mix_channel(std::uint32_t a, std::uint32_t b, double t) {
    return detail::round_saturate<std::uint8_t>(a + (static_cast<double>(b) - a) * t);
}

inline std::uint32_t mix_px(std::uint32_t a, std::uint32_t b, double t) {
    return mix_channel((a >> 16) & 0xFF, (b >> 16) & 0xFF, t) << 16 |
           mix_channel((a >> 8) & 0xFF, (b >> 8) & 0xFF, t) << 8 | mix_channel(a & 0xFF, b & 0xFF, t);
}

inline std::uint32_t lighten_channel(std::uint32_t c, double k) {
    return detail::round_saturate<std::uint8_t>(c + (255.0 - c) * k);
}
inline std::uint32_t darken_channel(std::uint32_t c, double k) {
    return detail::round_saturate<std::uint8_t>(c - c * k);
}

inline std::uint32_t lighten_px(std::uint32_t c, double k) {
    return lighten_channel((c >> 16) & 0xFF, k) << 16 | lighten_channel((c >> 8) & 0xFF, k) << 8 |
           lighten_channel(c & 0xFF, k);
}

inline std::uint32_t darken_px(std::uint32_t c, double k) {
    return darken_channel((c >> 16) & 0xFF, k) << 16 | darken_channel((c >> 8) & 0xFF, k) << 8 |
           darken_channel(c & 0xFF, k);
}

inline std::uint32_t brightness_score(std::uint32_t c) {
    return (c & 0xFF) + 3 * ((c >> 16) & 0xFF) + 6 * ((c >> 8) & 0xFF);
}

inline std::uint32_t pack(Rgb c) { return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b; }

}  // namespace shadeloom::picker_detail
