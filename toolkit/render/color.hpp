#pragma once
// The toolkit's colour value: 8-bit RGBA with straight (not premultiplied) alpha.

#include <cstdint>

namespace toolkit {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    // From 0xRRGGBBAA.
    static constexpr Color from_rgba(std::uint32_t rrggbbaa) {
        return {std::uint8_t(rrggbbaa >> 24), std::uint8_t(rrggbbaa >> 16), std::uint8_t(rrggbbaa >> 8),
                std::uint8_t(rrggbbaa)};
    }
    // From 0xRRGGBB, opaque.
    static constexpr Color from_rgb(std::uint32_t rrggbb) { return from_rgba((rrggbb << 8) | 0xFF); }
    static constexpr Color transparent() { return {}; }
    static constexpr Color black() { return {0, 0, 0, 255}; }
    static constexpr Color white() { return {255, 255, 255, 255}; }

    // The same colour with alpha replaced by `alpha` (0 to 1).
    Color with_alpha(float alpha) const;
    // The same colour with alpha multiplied by `factor` (0 to 1).
    Color faded(float factor) const;
    bool is_transparent() const { return a == 0; }
    friend bool operator==(const Color&, const Color&) = default;
};

// Interpolates in premultiplied space, so a fade from a transparent colour shows no grey on the way.
Color lerp_premultiplied(Color from, Color to, float t);

// The colour as one premultiplied pixel 0xAARRGGBB (BGRA bytes in memory on little-endian machines).
std::uint32_t premultiply(Color c);
// The straight-alpha colour of a premultiplied pixel.
Color unpremultiply(std::uint32_t argb);

}  // namespace toolkit
