/*
 * Converts 8-bit sRGB colours to and from HSL, HSV, CIE Lab, Oklab and Oklch, and mixes,
 * hue-rotates and compares colours. Most paths decode each channel to linear light with
 * srgb_channel_to_linear first, then apply matrix products. Results headed back to 8 bits are
 * clamped to [0, 1] and rounded by unit_to_channel. rotate_hue_oklch keeps lightness and hue fixed
 * and shrinks chroma by bisection with in_gamut until the colour fits.
 */
#include <algorithm>
#include <cmath>

#include "color/color.hpp"
#include "color/rounding.hpp"

namespace shadeloom {

namespace {

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;

// Remainder with the sign of the dividend, moved into [0, m).
double wrap(double x, double m) {
    // fmod keeps the dividend's sign, so wrap(-30, 360) takes -30 and returns 330.
    const double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

double decode_srgb(std::uint8_t channel) { return srgb_channel_to_linear(channel / 255.0); }

Oklab linear_srgb_to_oklab(LinearRgb c) {
    const double l = 0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b;
    const double m = 0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b;
    const double s = 0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b;
    // cbrt accepts negative inputs where pow with 1/3 would give NaN.
    const double l_ = std::cbrt(l);
    const double m_ = std::cbrt(m);
    const double s_ = std::cbrt(s);
    return {
        0.2104542553 * l_ + 0.7936177850 * m_ - 0.0040720468 * s_,
        1.9779984951 * l_ - 2.4285922050 * m_ + 0.4505937099 * s_,
        0.0259040371 * l_ + 0.7827717662 * m_ - 0.8086757660 * s_,
    };
}

// Both ends count as inside; NaN fails every comparison and so counts as outside.
bool in_gamut(Oklab lab) {
    const LinearRgb c = oklab_to_linear_srgb(lab);
    // The 0.0001 margin on both sides lets rounding noise at a gamut edge still count as inside.
    const auto inside = [](double v) { return v >= -0.0001 && v <= 1.0001; };
    return inside(c.r) && inside(c.g) && inside(c.b);
}

double relative_luminance(Rgb c) {
    const LinearRgb v = srgb_to_linear(c);
    return 0.2126 * v.r + 0.7152 * v.g + 0.0722 * v.b;
}

}  // namespace

std::uint32_t rgb_to_int(Rgb c) {
    // Example: (255, 128, 0) packs to 0xFF8000, which is 16744448.
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

Rgb rgb_from_int(std::uint32_t value) {
    // The casts keep only the low 8 bits of each shift, so bits above 23 are dropped.
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

double srgb_channel_to_linear(double x) {
    // Below the threshold the curve is linear; above it is the power segment.
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

double linear_channel_to_srgb(double x) {
    // The exponent is the reciprocal of the 2.4 in srgb_channel_to_linear, making this its
    // inverse.
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 0.4166666666666667) - 0.055;
}

LinearRgb srgb_to_linear(Rgb c) {
    return {decode_srgb(c.r), decode_srgb(c.g), decode_srgb(c.b)};
}

// The sector follows the largest channel, and ties prefer r, then g. For r = 1, g = 0, b = 0.5: (0
// - 0.5) / 1 = -0.5, lifted to 5.5, gives 330 degrees.
double hue_degrees(double r, double g, double b, double max, double delta) {
    double h;
    if (r == max) {
        h = std::fmod((g - b) / delta, 6.0);
        if (h < 0) h += 6.0;
    } else if (g == max) {
        h = (b - r) / delta + 2.0;
    } else {
        h = (r - g) / delta + 4.0;
    }
    return wrap(h * 60.0, 360.0);
}

Hsl rgb_to_hsl(Rgb c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    const double l = (max + min) / 2.0;
    // Greys get hue and saturation 0, which also avoids dividing by a zero delta.
    if (delta == 0) return {0.0, 0.0, l * 100.0};
    // A positive delta puts l strictly between 0 and 1, so the saturation denominator is never
    // zero.
    return {hue_degrees(r, g, b, max, delta), delta / (1.0 - std::abs(2.0 * l - 1.0)) * 100.0, l * 100.0};
}

Hsv rgb_to_hsv(Rgb c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    // delta == 0 covers black, so delta / max below never divides by zero.
    if (delta == 0) return {0.0, 0.0, max * 100.0};
    return {hue_degrees(r, g, b, max, delta), delta / max * 100.0, max * 100.0};
}

Rgb hsl_to_rgb(double h, double s, double l) {
    // After wrapping, hp falls in [0, 6); for h = 390, hp = 0.5.
    const double hp = wrap(h, 360.0) / 60.0;
    s = detail::clamp_keep_nan(s / 100.0, 0.0, 1.0);
    l = detail::clamp_keep_nan(l / 100.0, 0.0, 1.0);
    const double chroma = (1.0 - std::abs(2.0 * l - 1.0)) * s;
    const double x = chroma * (1.0 - std::abs(std::fmod(hp, 2.0) - 1.0));
    const double m = l - chroma / 2.0;
    double r = 0, g = 0, b = 0;
    // The default takes sector 5 and any value outside 0 to 4.
    switch (detail::saturate<int>(hp)) {
        case 0: r = chroma, g = x; break;
        case 1: r = x, g = chroma; break;
        case 2: g = chroma, b = x; break;
        case 3: g = x, b = chroma; break;
        case 4: r = x, b = chroma; break;
        default: r = chroma, b = x; break;
    }
    // Adding m lifts every channel so the average of the largest and smallest equals l.
    return {detail::unit_to_channel(r + m), detail::unit_to_channel(g + m), detail::unit_to_channel(b + m)};
}

UnitRgb hsv_to_unit_rgb(double h, double s, double v) {
    double hue = wrap(h, 360.0);
    // A tiny negative remainder plus 360 rounds to exactly 360, which would be sector 6.
    if (hue >= 360.0) hue = 0.0;
    const double hh = hue / 60.0;
    const int sector = detail::saturate<int>(hh);
    // f is the position within the 60-degree sector, from 0 to just under 1.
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

Lab rgb_to_lab(Rgb c) {
    const LinearRgb v = srgb_to_linear(c);
    const double x65 = 0.41239079926595934 * v.r + 0.357584339383878 * v.g + 0.1804807884018343 * v.b;
    const double y65 = 0.21263900587151027 * v.r + 0.715168678767756 * v.g + 0.07219231536073371 * v.b;
    const double z65 = 0.01933081871559182 * v.r + 0.11919477979462598 * v.g + 0.9505321522496607 * v.b;
    const double x = 1.0479297925449969 * x65 + 0.022946870601609652 * y65 - 0.05019226628920524 * z65;
    const double y = 0.02962780877005599 * x65 + 0.9904344267538799 * y65 - 0.017073799063418826 * z65;
    const double z = -0.009243040646204504 * x65 + 0.015055191490298152 * y65 + 0.7518742814281371 * z65;
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const auto f = [](double t) { return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0; };
    const double fx = f(x / 0.9642956764295677);
    const double fy = f(y);
    const double fz = f(z / 0.8251046025104602);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Oklab rgb_to_oklab(Rgb c) {
    return linear_srgb_to_oklab(srgb_to_linear(c));
}

Oklch oklab_to_oklch(Oklab lab) {
    const double chroma = std::sqrt(lab.a * lab.a + lab.b * lab.b);
    // Below 0.0001 chroma the angle is rounding noise, so near-greys get hue 0.
    const double hue = chroma < 0.0001 ? 0.0 : wrap(std::atan2(lab.b, lab.a) * DEGREES_PER_RADIAN, 360.0);
    return {lab.l, chroma, hue};
}

Oklch rgb_to_oklch(Rgb c) {
    return oklab_to_oklch(rgb_to_oklab(c));
}

LinearRgb oklab_to_linear_srgb(Oklab lab) {
    const double l_ = lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const double m_ = lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const double s_ = lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    const double l = l_ * l_ * l_;
    const double m = m_ * m_ * m_;
    const double s = s_ * s_ * s_;
    return {
        4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
        -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
        -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s,
    };
}

Rgb oklab_to_rgb8(Oklab lab) {
    const LinearRgb v = oklab_to_linear_srgb(lab);
    return {detail::unit_to_channel(linear_channel_to_srgb(v.r)), detail::unit_to_channel(linear_channel_to_srgb(v.g)),
            detail::unit_to_channel(linear_channel_to_srgb(v.b))};
}

Rgb mix_oklab(Rgb from, Rgb to, double t) {
    const Oklab a = rgb_to_oklab(from);
    const Oklab b = rgb_to_oklab(to);
    // t is not clamped. Values outside [0, 1] extrapolate, and oklab_to_rgb8 clamps each channel.
    return oklab_to_rgb8({a.l + (b.l - a.l) * t, a.a + (b.a - a.a) * t, a.b + (b.b - a.b) * t});
}

Rgb rotate_hue_oklch(Rgb c, double degrees) {
    return rotate_hue_oklch(c, rgb_to_oklch(c), degrees);
}

Rgb rotate_hue_oklch(Rgb c, const Oklch& lch, double degrees) {
    // Near-grey input is returned as given, without the Oklab round trip.
    if (lch.c < 0.015) return c;
    const double angle = (lch.h + degrees) * RADIANS_PER_DEGREE;
    const double cos_a = std::cos(angle);
    const double sin_a = std::sin(angle);
    const auto at = [&](double chroma) { return Oklab{lch.l, chroma * cos_a, chroma * sin_a}; };
    // Lightness and hue stay fixed; the full chroma is used whenever it lands inside the gamut.
    if (in_gamut(at(lch.c))) return oklab_to_rgb8(at(lch.c));
    double lo = 0.0, hi = lch.c;
    // lo moves only to a chroma that passed in_gamut, or stays 0. After 24 halvings the gap is
    // lch.c / 2^24.
    for (int i = 0; i < 24; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (in_gamut(at(mid))) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return oklab_to_rgb8(at(lo));
}

double contrast_ratio(Rgb a, Rgb b) {
    const double ya = relative_luminance(a);
    const double yb = relative_luminance(b);
    // The maximum and minimum make argument order irrelevant and the ratio at least 1. White
    // against black gives 1.05 / 0.05 = 21.
    return (std::max(ya, yb) + 0.05) / (std::min(ya, yb) + 0.05);
}

}  // namespace shadeloom
