/*
 * Checks the colour-space arithmetic behind the formats: 24-bit packing, sRGB decoding, hue, HSL
 * and HSV, the inverse HSL, CIE Lab, OKLab and OKLCH with their way back to 8-bit channels, mixing
 * in OKLab, hue rotation in OKLCH with gamut reduction, and WCAG contrast. The helpers hex and
 * text let expected colours be written as hex literals and compared as "#RRGGBB" strings, so a
 * failed check prints readable colours. NaN and infinity are fed in where a conversion must still
 * return a defined colour.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <limits>
#include <string>

#include "color/color.hpp"

using namespace shadeloom;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

Rgb hex(std::uint32_t v) {
    return rgb_from_int(v);
}

// Comparing text rather than Rgb values makes doctest print both colours as "#RRGGBB" on failure.
std::string text(Rgb c) {
    return hex_string(c, true, true);
}

}  // namespace

TEST_CASE("24-bit form") {
    CHECK(rgb_to_int({0xFF, 0x6B, 0x35}) == 0xFF6B35u);
    CHECK(rgb_from_int(0xFF6B35) == Rgb{0xFF, 0x6B, 0x35});
    CHECK(rgb_from_int(0xFFFFFFFF) == Rgb{0xFF, 0xFF, 0xFF});  // bits above 23 are ignored
}

TEST_CASE("sRGB decoding") {
    const LinearRgb v = srgb_to_linear({0, 10, 255});
    CHECK(v.r == 0.0);
    // 10/255 ≈ 0.0392 is below the threshold, so the linear segment applies and the power curve is
    // skipped.
    CHECK(v.g == doctest::Approx(10.0 / 255.0 / 12.92));  // below the 0.04045 threshold
    CHECK(v.b == doctest::Approx(1.0));
    // 128/255 ≈ 0.502 lies on the power curve and decodes to about 0.2159.
    CHECK(srgb_to_linear({128, 128, 128}).r == doctest::Approx(0.21586).epsilon(1e-4));
}

TEST_CASE("hue, HSL and HSV") {
    // Red decides when it shares the maximum; the negative remainder is lifted by 6.
    CHECK(hue_degrees(1.0, 0.0, 2.0 / 255.0, 1.0, 1.0) == doctest::Approx(359.53).epsilon(1e-4));
    CHECK(hue_degrees(1.0, 1.0, 0.0, 1.0, 1.0) == doctest::Approx(60.0));
    CHECK(hue_degrees(0.0, 1.0, 1.0, 1.0, 1.0) == doctest::Approx(180.0));

    const Hsl orange = rgb_to_hsl(hex(0xFF6B35));
    CHECK(orange.h == doctest::Approx(16.04).epsilon(1e-3));
    CHECK(orange.s == doctest::Approx(100.0));
    CHECK(orange.l == doctest::Approx(60.39).epsilon(1e-3));

    const Hsl grey = rgb_to_hsl(hex(0x808080));
    // A grey has zero chroma, so hue and saturation come out as exactly 0 rather than a division
    // result. Lightness is 128/255 × 100 ≈ 50.196.
    CHECK(grey.h == 0.0);
    CHECK(grey.s == 0.0);
    CHECK(grey.l == doctest::Approx(50.196).epsilon(1e-4));

    const Hsv hsv = rgb_to_hsv(hex(0xFF6B35));
    CHECK(hsv.h == doctest::Approx(16.04).epsilon(1e-3));
    // For 0xFF6B35 the HSV saturation is (255 − 53)/255 ≈ 79.22. The HSL saturation is 100 because
    // the chroma 202/255 equals 1 − |2l − 1| at l ≈ 0.6039.
    CHECK(hsv.s == doctest::Approx(79.22).epsilon(1e-3));
    CHECK(hsv.v == doctest::Approx(100.0));
    const Hsv black = rgb_to_hsv(hex(0x000000));
    // With a maximum of 0, saturation is 0 and no division by zero takes place.
    CHECK(black.h == 0.0);
    CHECK(black.s == 0.0);
    CHECK(black.v == 0.0);
}

TEST_CASE("HSL to RGB wraps, clamps and saturates") {
    struct Case {
        double h, s, l;
        std::uint32_t expected;
    };
    // -30 and 330 give the same colour, and 480 wraps to 120. A saturation of 150 clamps to 100, a
    // lightness of -5 clamps to 0, and a lightness of 150 clamps to white.
    const Case cases[] = {
        {-30, 50, 50, 0xBF4080},  {330, 50, 50, 0xBF4080}, {0, 150, 50, 0xFF0000},
        {0, 100, -5, 0x000000},   {360, 100, 50, 0xFF0000}, {120, 100, 50, 0x00FF00},
        {480, 100, 50, 0x00FF00}, {240, 100, 50, 0x0000FF}, {0, 0, 100, 0xFFFFFF},
        {0, 0, 150, 0xFFFFFF},    {300, 100, 25, 0x800080},
        // A hue that is not a number gives sextant 0 and a green channel of 0.
        {NaN, 50, 50, 0xBF0040},  {INF, 50, 50, 0xBF0040}, {-INF, 50, 50, 0xBF0040},
        {0, NaN, 50, 0x000000},   {0, 100, NaN, 0x000000}, {1e300, 100, 50, 0xFF0000},
        // A tiny negative hue wraps to exactly 360, which counts as sextant 6 and stays red.
        {-1e-20, 100, 50, 0xFF0000},
    };
    for (const Case& c : cases) {
        CAPTURE(c.h);
        CAPTURE(c.s);
        CAPTURE(c.l);
        CHECK(text(hsl_to_rgb(c.h, c.s, c.l)) == text(hex(c.expected)));
    }
}

TEST_CASE("CIE Lab") {
    const Lab red = rgb_to_lab(hex(0xFF0000));
    CHECK(red.l == doctest::Approx(54.29).epsilon(1e-3));
    CHECK(red.a == doctest::Approx(80.80).epsilon(1e-3));
    CHECK(red.b == doctest::Approx(69.89).epsilon(1e-3));
    const Lab white = rgb_to_lab(hex(0xFFFFFF));
    // White lands on L 100 with a and b within 1e-9 of zero, so the white point and the matrices
    // agree.
    CHECK(std::abs(white.l - 100.0) < 1e-9);
    CHECK(std::abs(white.a) < 1e-9);
    CHECK(std::abs(white.b) < 1e-9);
    const Lab black = rgb_to_lab(hex(0x000000));  // the linear branch below epsilon
    CHECK(black.l == 0.0);
}

TEST_CASE("OKLab and OKLCH") {
    const Oklch red = rgb_to_oklch(hex(0xFF0000));
    CHECK(red.l == doctest::Approx(0.628).epsilon(1e-3));
    CHECK(red.c == doctest::Approx(0.258).epsilon(1e-3));
    CHECK(red.h == doctest::Approx(29.23).epsilon(1e-3));

    const Oklch from_lab = oklab_to_oklch(rgb_to_oklab(hex(0xFF0000)));
    // Exact equality shows that rgb_to_oklch takes the same path as converting to OKLab first.
    CHECK(from_lab.l == red.l);
    CHECK(from_lab.h == red.h);

    for (const std::uint32_t grey : {0x000000u, 0x010101u, 0x808080u, 0xFEFEFEu, 0xFFFFFFu}) {
        CAPTURE(grey);
        // Greys get a hue of exactly 0 rather than the angle of whatever tiny a and b rounding
        // leaves.
        CHECK(rgb_to_oklch(hex(grey)).h == 0.0);
    }
    // Negative b lands in [0, 360).
    CHECK(rgb_to_oklch(hex(0x0000FF)).h == doctest::Approx(264.05).epsilon(1e-4));

    // The inverse is unclamped and round-trips every channel.
    const LinearRgb back = oklab_to_linear_srgb(rgb_to_oklab(hex(0xFF6B35)));
    const LinearRgb linear = srgb_to_linear(hex(0xFF6B35));
    CHECK(back.r == doctest::Approx(linear.r).epsilon(1e-6));
    CHECK(back.g == doctest::Approx(linear.g).epsilon(1e-6));
    CHECK(back.b == doctest::Approx(linear.b).epsilon(1e-6));
    // The inverse does not clamp, so a linear channel above 1 is returned as it is.
    CHECK(oklab_to_linear_srgb({0.7, 0.3, 0.0}).r > 1.0);
    for (const std::uint32_t v : {0x000000u, 0xFFFFFFu, 0xFF6B35u, 0x123456u, 0x00FF00u, 0x7F7F80u}) {
        CAPTURE(v);
        // Converting to OKLab and back to 8-bit channels reproduces each sample exactly.
        CHECK(oklab_to_rgb8(rgb_to_oklab(hex(v))) == hex(v));
    }
}

TEST_CASE("oklab_to_rgb8 saturates every channel") {
    CHECK(oklab_to_rgb8({2.0, 0.0, 0.0}) == hex(0xFFFFFF));
    CHECK(oklab_to_rgb8({-1.0, 0.0, 0.0}) == hex(0x000000));
    CHECK(oklab_to_rgb8({NaN, 0.0, 0.0}) == hex(0x000000));
    // Huge or non-numeric inputs still give channels in range, mostly black.
    CHECK(oklab_to_rgb8({INF, 0.0, 0.0}) == hex(0x000000));  // inf - inf is not a number
    CHECK(oklab_to_rgb8({1e300, 1e300, -1e300}).r == 0);
}

TEST_CASE("mix in OKLab") {
    struct Case {
        std::uint32_t from, to;
        double t;
        std::uint32_t expected;
    };
    // At t = 0 the result is the first colour and at t = 1 the second. A t of 0.85 toward white
    // gives 0xFFEAE2, and NaN gives black.
    const Case cases[] = {
        {0xFF6B35, 0xFFFFFF, 0.85, 0xFFEAE2},
        {0xFF6B35, 0xFFFFFF, 0.25, 0xFF946F},
        {0xFF6B35, 0x000000, 0.2, 0xBE4E25},
        {0xFF6B35, 0x000000, 0.68, 0x330F04},
        {0xFF6B35, 0xFFFFFF, 0.0, 0xFF6B35},
        {0xFF6B35, 0xFFFFFF, 1.0, 0xFFFFFF},
        // t is not clamped: it extrapolates past either end.
        {0xFF6B35, 0xFFFFFF, -0.5, 0xED0000},
        {0xFF6B35, 0xFFFFFF, 1.5, 0xE4FFFF},
        {0xFF6B35, 0xFFFFFF, 2.0, 0xA2FFFF},
        {0xFF6B35, 0x000000, -0.5, 0xFFBB61},
        {0xFF6B35, 0x000000, 1.5, 0x000000},
        {0xFF6B35, 0xFFFFFF, 1e6, 0x00FFFF},
        {0xFF6B35, 0xFFFFFF, -1e6, 0xFF0000},
        {0xFF6B35, 0x000000, 1e300, 0x000000},
        {0xFF6B35, 0xFFFFFF, NaN, 0x000000},
    };
    for (const Case& c : cases) {
        CAPTURE(c.t);
        CHECK(text(mix_oklab(hex(c.from), hex(c.to), c.t)) == text(hex(c.expected)));
    }
}

TEST_CASE("hue rotation in OKLCH") {
    struct Case {
        std::uint32_t color;
        double degrees;
        std::uint32_t expected;
    };
    // Angles are taken modulo a full turn: 360 returns the colour unchanged, and -180, 540 and 900
    // match 180.
    const Case cases[] = {
        // In gamut as rotated.
        {0xFF6B35, -30, 0xFE6186},
        {0xFF6B35, 360, 0xFF6B35},
        {0x807070, 180, 0x677879},
        {0x608090, 120, 0x90707E},
        // Out of gamut: the chroma is bisected at the same lightness and hue.
        {0xFF6B35, 180, 0x00B2D6},
        {0xFF6B35, 30, 0xDC8B00},
        {0xFF0000, 180, 0x009AAC},
        {0x0000FF, 180, 0x6E5000},
        {0xFFFF00, 120, 0xE8F7FF},
        // Any angle, negative or beyond a turn.
        {0xFF6B35, -180, 0x00B2D6},
        {0xFF6B35, 540, 0x00B2D6},
        {0xFF6B35, 900, 0x00B2D6},
        // Greys and near-greys (chroma below 0.015) come back unchanged.
        {0x808080, 90, 0x808080},
        {0x808082, 90, 0x808082},
        {0x000000, 180, 0x000000},
        {0xFFFFFF, 180, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        CAPTURE(c.color);
        CAPTURE(c.degrees);
        const Rgb color = hex(c.color);
        CHECK(text(rotate_hue_oklch(color, c.degrees)) == text(hex(c.expected)));
        // The overload that takes a precomputed OKLCH must agree exactly with the one that
        // computes it.
        CHECK(rotate_hue_oklch(color, rgb_to_oklch(color), c.degrees) == rotate_hue_oklch(color, c.degrees));
    }
    const Rgb orange = hex(0xFF6B35);
    // A non-numeric or infinite angle gives black.
    CHECK(rotate_hue_oklch(orange, NaN) == hex(0x000000));
    CHECK(rotate_hue_oklch(orange, INF) == hex(0x000000));
}

TEST_CASE("WCAG contrast") {
    // The ratio is (lighter + 0.05)/(darker + 0.05), so black against white is 1.05/0.05 = 21 in
    // either order, and a colour against itself is exactly 1.
    CHECK(contrast_ratio(hex(0x000000), hex(0xFFFFFF)) == doctest::Approx(21.0));
    CHECK(contrast_ratio(hex(0xFFFFFF), hex(0x000000)) == doctest::Approx(21.0));
    CHECK(contrast_ratio(hex(0xFF6B35), hex(0xFFFFFF)) == doctest::Approx(2.835).epsilon(1e-3));
    CHECK(contrast_ratio(hex(0xFF6B35), hex(0x000000)) == doctest::Approx(7.406).epsilon(1e-3));
    CHECK(contrast_ratio(hex(0x123456), hex(0x123456)) == 1.0);
    CHECK(contrast_ratio(hex(0x777777), hex(0xFF6B35)) == contrast_ratio(hex(0xFF6B35), hex(0x777777)));
}
