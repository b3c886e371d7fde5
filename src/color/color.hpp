#pragma once
// The colour model: the colour value, its spaces and text formats.
// Pure functions without state; every real-to-integer conversion saturates.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.hpp"

namespace shadeloom {

// One opaque sRGB colour, red first.
struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 24-bit form 0xRRGGBB.
std::uint32_t rgb_to_int(Rgb c);
Rgb rgb_from_int(std::uint32_t value);

struct LinearRgb {
    double r, g, b;
};
// sRGB channels as reals, nominally 0 to 1, before rounding to bytes.
struct UnitRgb {
    double r, g, b;
};
// Hue in degrees [0, 360), saturation and lightness in percent.
struct Hsl {
    double h, s, l;
};
// Hue in degrees [0, 360), saturation and value in percent.
struct Hsv {
    double h, s, v;
};
// CIE Lab relative to D50: L 0 to 100.
struct Lab {
    double l, a, b;
};
struct Oklab {
    double l, a, b;
};
// Lightness 0 to 1, chroma, hue in degrees [0, 360).
struct Oklch {
    double l, c, h;
};

LinearRgb srgb_to_linear(Rgb c);
// The sRGB transfer function of one channel (0 to 1) and its inverse.
double srgb_channel_to_linear(double x);
double linear_channel_to_srgb(double x);
// r, g, b are channels / 255; delta = max - min, not 0.
double hue_degrees(double r, double g, double b, double max, double delta);
Hsl rgb_to_hsl(Rgb c);
Hsv rgb_to_hsv(Rgb c);
// Any reals: the hue wraps, saturation and lightness (percent) are clamped.
Rgb hsl_to_rgb(double h, double s, double l);
// Hue in degrees (it wraps), saturation and value 0 to 1, unrounded.
UnitRgb hsv_to_unit_rgb(double h, double s, double v);
Lab rgb_to_lab(Rgb c);
Oklab rgb_to_oklab(Rgb c);
Oklch oklab_to_oklch(Oklab lab);
// oklab_to_oklch of rgb_to_oklab.
Oklch rgb_to_oklch(Rgb c);
// Unclamped: points outside the sRGB gamut give values outside 0 to 1.
LinearRgb oklab_to_linear_srgb(Oklab lab);
Rgb oklab_to_rgb8(Oklab lab);

// Linear interpolation in OKLab; t is not clamped.
Rgb mix_oklab(Rgb from, Rgb to, double t);
// Turns the OKLCH hue at the same lightness, shrinking the chroma into gamut.
// Colours with chroma below 0.015 come back unchanged.
Rgb rotate_hue_oklch(Rgb c, double degrees);
// The same with the colour's OKLCH computed once by the caller.
Rgb rotate_hue_oklch(Rgb c, const Oklch& lch, double degrees);
// WCAG 2 contrast ratio, 1 to 21, symmetric.
double contrast_ratio(Rgb a, Rgb b);

// The thirteen format ids in canonical order.
inline constexpr std::array<std::string_view, 13> FORMAT_ORDER = {
    "hex", "rgb", "hsl", "hsv", "hwb", "cmyk", "lab", "oklch", "hex0x", "delphi", "int", "float", "custom",
};

// The colour in the format `id`; an id outside FORMAT_ORDER gives "".
std::string format_color(Rgb c, std::string_view id, const FormatSettings& fs);
// Six hex digits, red first, with an optional leading "#".
std::string hex_string(Rgb c, bool upper, bool hash);
// Fixed decimals (ties to even), then trailing zeros and point removed; "-0" prints "0".
std::string format_number(double value, int decimals);
// Stable sort by position in FORMAT_ORDER; unknown ids first.
void sort_format_ids(std::vector<std::string>& ids);

// One row of the Values page.
struct FormatRow {
    std::string id;
    std::string label;
    std::string value;

    bool operator==(const FormatRow&) const = default;
};

// Display label of a format id (translated for some ids by the caller).
using FormatLabelFn = std::function<std::string(std::string_view id)>;

// A walk over FORMAT_ORDER yielding one row per id in settings.visible.
struct FormatRowWalk {
    Rgb color;
    const FormatSettings& settings;
    FormatLabelFn label;
    std::size_t position = 0;
};

// The next row of the walk, or nothing when FORMAT_ORDER is exhausted.
std::optional<FormatRow> next_format_row(FormatRowWalk& walk);

// The text without Unicode White_Space at either end (the set colour texts are trimmed of).
std::string_view trim_white_space(std::string_view text);

// Hex, rgb()/rgba(), hsl()/hsla(), a bare list of numbers or a colour name.
std::optional<Rgb> parse_color(std::string_view text);
// The inside of "first(...)" or "second(...)", closing parentheses optional.
std::optional<std::string_view> strip_function_call(std::string_view text, std::string_view first,
                                                    std::string_view second);
// Numbers separated by white space, "," or "/"; empty when any piece is not a number.
std::vector<double> parse_number_list(std::string_view text);
// The text without U+0020 (other white space stays).
std::string remove_spaces(std::string_view text);

struct NamedColor {
    std::string_view name;  // words with initial capitals, e.g. "Alice Blue"
    std::uint32_t value;    // 0xRRGGBB
};

// The 139 colour names in alphabetical order.
extern const std::array<NamedColor, 139> NAMED_COLORS;

}  // namespace shadeloom
