/*
 * Draws the program icon in software: a superellipse body with a vertical gradient, a centre disc,
 * a hue ring around it and, from 25 px up, a dark band just inside the ring. app_icon_params picks
 * the proportions from the requested size. draw_app_icon first precomputes offsets and colours for
 * each sample row, then tests 8 x 8 samples per pixel, averages the covered samples in linear
 * light and turns the coverage into alpha.
 */
#include "win/app_icon.hpp"

#include <algorithm>
#include <cmath>

#include "color/color.hpp"
#include "color/rounding.hpp"

namespace shadeloom {

namespace {

// Samples per pixel side, so 64 per pixel, which is why alpha divides the coverage by 64.
constexpr int SAMPLES = 8;

LinearRgb linear(UnitRgb c) {
    return {srgb_channel_to_linear(c.r), srgb_channel_to_linear(c.g), srgb_channel_to_linear(c.b)};
}

// Hue runs clockwise from 0 at the top centre, because y grows downwards: dx = 0 and dy < 0 give
// atan2 = -90 degrees, plus 90. k goes from 0 at the inner radius u to 1 at u + w, which is v in
// every parameter set (0.19 + 0.21 = 0.40 and 0.205 + 0.15 = 0.355). Across the ring, saturation
// falls from 0.78 to 0.66 and value rises from 0.94 to 1.
UnitRgb ring_color(double dx, double dy, double r, const AppIconParams& p) {
    constexpr double PI = 3.14159265358979323846;
    const double hue = std::atan2(dy, dx) * 180.0 / PI + 90.0;
    const double k = (r - p.u) / p.w;
    return hsv_to_unit_rgb(hue, 0.78 - 0.12 * k, 0.94 + 0.06 * k);
}

std::uint8_t to_byte(double linear_value) { return detail::unit_to_channel(linear_channel_to_srgb(linear_value)); }

}  // namespace

// Sizes below 21 let the body fill the square (t = 0.5). Sizes 21 to 24 inset the body. Sizes from
// 25 up also narrow the ring and add the gap band.
AppIconParams app_icon_params(int n) {
    if (n < 21) {
        return {0.5, 0.19, 0.40, 0.21, 0.11, false};
    }
    if (n <= 24) {
        return {0.465, 0.19, 0.40, 0.21, 0.11, false};
    }
    return {0.465, 0.205, 0.355, 0.15, 0.10, true};
}

RgbaImage draw_app_icon(int n) {
    const AppIconParams p = app_icon_params(n);
    const int m = n < 9 ? 8 : n;
    RgbaImage image{m, m, std::vector<std::uint8_t>(static_cast<std::size_t>(m) * m * 4)};

    const LinearRgb gap_linear = linear({0.06, 0.065, 0.085});
    // The body gradient depends on the sample row only; the disc likewise.
    std::vector<LinearRgb> body_linear(static_cast<std::size_t>(m) * SAMPLES);
    std::vector<LinearRgb> disc_linear(body_linear.size());
    std::vector<double> offsets(body_linear.size());
    for (int row = 0; row < m * SAMPLES; ++row) {
        // This is the sample centre in image units. For m = 16, row 0 gives (0 + 0.5/8)/16 =
        // 0.0039, so d = -0.496. The same offsets serve for x, because the image is square.
        const double pos = (row / SAMPLES + (row % SAMPLES + 0.5) / SAMPLES) / m;
        const double d = pos - 0.5;
        const double y = std::min(d + 0.5, 1.0);
        offsets[row] = d;
        body_linear[row] = linear({0.2 - 0.122 * y, 0.208 - 0.126 * y, 0.265 - 0.155 * y});
        // The disc shade goes from 1 at its top edge (d = -c) to 0.92 at its bottom edge. Rows
        // outside the disc are filled but never read, because r <= c needs |dy| <= c.
        const double g = 1 - 0.08 * (d + p.c) / (2 * p.c);
        disc_linear[row] = linear({g, g, g + 0.01});
    }

    const double inv_t5 = 1.0 / std::pow(p.t, 5);
    std::uint8_t* out = image.rgba.data();
    for (int y = 0; y < m; ++y) {
        for (int x = 0; x < m; ++x, out += 4) {
            LinearRgb sum{0, 0, 0};
            int covered = 0;
            for (int j = 0; j < SAMPLES; ++j) {
                const int row = y * SAMPLES + j;
                const double dy = offsets[row];
                const double ay = std::abs(dy);
                const double ey = ay * ay * ay * ay * ay * inv_t5;
                for (int i = 0; i < SAMPLES; ++i) {
                    const double dx = offsets[x * SAMPLES + i];
                    const double ax = std::abs(dx);
                    // A sample outside the superellipse |dx|^5 + |dy|^5 <= t^5 adds no colour and
                    // lowers the coverage.
                    if (ax * ax * ax * ax * ax * inv_t5 + ey > 1.0) {
                        continue;
                    }
                    const double r = std::sqrt(dx * dx + dy * dy);
                    LinearRgb c;
                    // Regions are tested from the inside out, so the disc takes precedence over
                    // everything else, and the gap band covers only the 0.035 just below u.
                    if (r <= p.c) {
                        c = disc_linear[row];
                    } else if (r >= p.u && r <= p.v) {
                        c = linear(ring_color(dx, dy, r, p));
                    } else if (p.gap && r > p.u - 0.035 && r < p.u) {
                        c = gap_linear;
                    } else {
                        c = body_linear[row];
                    }
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    ++covered;
                }
            }
            // An uncovered pixel keeps RGB 0 from the zeroed vector. A covered pixel stores the
            // plain average of its covered samples, converted back to sRGB, which matches straight
            // alpha.
            if (covered > 0) {
                out[0] = to_byte(sum.r / covered);
                out[1] = to_byte(sum.g / covered);
                out[2] = to_byte(sum.b / covered);
            }
            out[3] = detail::unit_to_channel(covered / 64.0);
        }
    }
    return image;
}

}  // namespace shadeloom
