#include "toolkit/render/color.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/core/rounding.hpp"

namespace toolkit {

Color Color::with_alpha(float alpha) const { return {r, g, b, float_to_byte(alpha * 255.0f)}; }

Color Color::faded(float factor) const { return {r, g, b, float_to_byte(a * factor)}; }

Color lerp_premultiplied(Color from, Color to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float fa = from.a / 255.0f, ta = to.a / 255.0f;
    float a = fa + (ta - fa) * t;
    if (a <= 0) return {};
    auto channel = [&](std::uint8_t f, std::uint8_t s) { return float_to_byte((f * fa + (s * ta - f * fa) * t) / a); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), float_to_byte(a * 255.0f)};
}

std::uint32_t premultiply(Color c) {
    auto mul = [&](std::uint32_t v) { return (v * c.a + 127) / 255; };
    return (std::uint32_t(c.a) << 24) | (mul(c.r) << 16) | (mul(c.g) << 8) | mul(c.b);
}

Color unpremultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 0) return {};
    auto div = [&](std::uint32_t v) { return std::uint8_t(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a)); };
    return {div((argb >> 16) & 0xFF), div((argb >> 8) & 0xFF), div(argb & 0xFF), std::uint8_t(a)};
}

}  // namespace toolkit
