#pragma once
// Real-to-integer conversions. A plain cast of NaN or of an out-of-range real is
// undefined behaviour, so every such conversion goes through here.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace toolkit {

// Truncates toward zero; below the range gives the lowest value, above the highest, NaN 0.
template <std::integral T>
inline T saturate(double x) {
    constexpr T lo = std::numeric_limits<T>::min();
    constexpr T hi = std::numeric_limits<T>::max();
    if (std::isnan(x)) return 0;
    if (x <= static_cast<double>(lo)) return lo;
    // double(hi) may round up past hi (for 64-bit types), so test with >=.
    if (x >= static_cast<double>(hi)) return hi;
    return static_cast<T>(x);
}

// Half away from zero. Not std::round: MinGW's rounds 0.49999999999999994 up to 1.
// The fraction x - trunc(x) is exact, so the test against 0.5 is too.
inline double round_half_away(double x) {
    const double whole = std::trunc(x);
    return std::abs(x - whole) >= 0.5 ? whole + std::copysign(1.0, x) : whole;
}

// Rounds half away from zero, then saturates. Use it instead of saturating after
// std::lround, whose long is 32 bits on Windows and overflows first. Equal to
// saturate<T>(round_half_away(x)), without trunc: the magnifier rounds every channel.
template <std::integral T>
inline T round_saturate(double x) {
    constexpr T lo = std::numeric_limits<T>::min();
    constexpr T hi = std::numeric_limits<T>::max();
    // Not for bool, whose cast is no truncation (0.3 gives true).
    if constexpr (std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
        // The same results in fewer tests, for per-pixel loops. NaN fails x > 0, so it
        // gives 0 like every x <= 0 (-0.0 too). Between 0 and hi the fraction is exact and
        // never negative; adding the compare keeps the loops free of a branch that the
        // halves would mispredict.
        if (!(x > 0)) return 0;
        if (x >= static_cast<double>(hi)) return hi;
        const T whole = static_cast<T>(x);
        return static_cast<T>(whole + (x - static_cast<double>(whole) >= 0.5));
    }
    if (std::isnan(x)) return 0;
    if (x <= static_cast<double>(lo)) return lo;
    if (x >= static_cast<double>(hi)) return hi;
    // Strictly inside the range, so the truncation fits T and whole +- 1 does too; the
    // fraction is exact.
    const T whole = static_cast<T>(x);
    const double fraction = x - static_cast<double>(whole);
    if (fraction >= 0.5) return static_cast<T>(whole + 1);
    if (fraction <= -0.5) return static_cast<T>(whole - 1);
    return whole;
}

// A float on the 0..255 scale to a byte, half up by adding 0.5f: one add and a truncation in the
// renderer's per-pixel loops. Below 0 and NaN give 0, from 255 on 255. The add rounds the float
// just below 0.5 up to 1, where round_saturate gives 0; the rendered images are made with this rule.
inline std::uint8_t float_to_byte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint8_t>(v + 0.5f);
}

// Clamps to [lo, hi]; NaN passes through so that the final conversion turns it into 0.
constexpr double clamp_keep_nan(double x, double lo, double hi) {
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}

}  // namespace toolkit
