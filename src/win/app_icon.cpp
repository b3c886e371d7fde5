#include "win/app_icon.hpp"

#include <algorithm>
#include <cmath>

namespace shadeloom {

namespace {

constexpr int SAMPLES = 8;

struct Rgb3 {
    double r, g, b;
};

double to_linear(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }

double to_srgb(double x) { return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055; }

Rgb3 linear(Rgb3 c) { return {to_linear(c.r), to_linear(c.g), to_linear(c.b)}; }

Rgb3 hsv_to_rgb(double h, double s, double v) {
    const double hh = h / 60.0;
    const int sector = static_cast<int>(hh);
    const double f = hh - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

Rgb3 ring_color(double dx, double dy, double r, const AppIconParams& p) {
    constexpr double PI = 3.14159265358979323846;
    double hue = std::fmod(std::atan2(dy, dx) * 180.0 / PI + 90.0, 360.0);
    if (hue < 0) {
        hue += 360.0;
    }
    // A tiny negative remainder plus 360 rounds to exactly 360, which is sector 6.
    if (hue >= 360.0) {
        hue = 0.0;
    }
    const double k = (r - p.u) / p.w;
    return hsv_to_rgb(hue, 0.78 - 0.12 * k, 0.94 + 0.06 * k);
}

std::uint8_t to_byte(double unit) { return static_cast<std::uint8_t>(std::round(std::clamp(unit, 0.0, 1.0) * 255.0)); }

}  // namespace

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

    const Rgb3 gap_linear = linear({0.06, 0.065, 0.085});
    // The body gradient depends on the sample row only; the disc likewise.
    std::vector<Rgb3> body_linear(static_cast<std::size_t>(m) * SAMPLES);
    std::vector<Rgb3> disc_linear(body_linear.size());
    std::vector<double> offsets(body_linear.size());
    for (int row = 0; row < m * SAMPLES; ++row) {
        const double pos = (row / SAMPLES + (row % SAMPLES + 0.5) / SAMPLES) / m;
        const double d = pos - 0.5;
        const double y = std::min(d + 0.5, 1.0);
        offsets[row] = d;
        body_linear[row] = linear({0.2 - 0.122 * y, 0.208 - 0.126 * y, 0.265 - 0.155 * y});
        const double g = 1 - 0.08 * (d + p.c) / (2 * p.c);
        disc_linear[row] = linear({g, g, g + 0.01});
    }

    const double inv_t5 = 1.0 / std::pow(p.t, 5);
    std::uint8_t* out = image.rgba.data();
    for (int y = 0; y < m; ++y) {
        for (int x = 0; x < m; ++x, out += 4) {
            Rgb3 sum{0, 0, 0};
            int covered = 0;
            for (int j = 0; j < SAMPLES; ++j) {
                const int row = y * SAMPLES + j;
                const double dy = offsets[row];
                const double ay = std::abs(dy);
                const double ey = ay * ay * ay * ay * ay * inv_t5;
                for (int i = 0; i < SAMPLES; ++i) {
                    const double dx = offsets[x * SAMPLES + i];
                    const double ax = std::abs(dx);
                    if (ax * ax * ax * ax * ax * inv_t5 + ey > 1.0) {
                        continue;
                    }
                    const double r = std::sqrt(dx * dx + dy * dy);
                    Rgb3 c;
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
            if (covered > 0) {
                out[0] = to_byte(to_srgb(sum.r / covered));
                out[1] = to_byte(to_srgb(sum.g / covered));
                out[2] = to_byte(to_srgb(sum.b / covered));
            }
            out[3] = to_byte(covered / 64.0);
        }
    }
    return image;
}

}  // namespace shadeloom
