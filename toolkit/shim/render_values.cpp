// Out-of-line parts of the renderer's value types, for builds without the renderer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/render/color.hpp"
#include "toolkit/render/geometry.hpp"
#include "toolkit/render/image.hpp"

namespace toolkit {

IntRect to_device_bounds(Rect r, float scale) {
    if (r.empty()) return {};
    const int x0 = int(std::floor(r.x * scale)), y0 = int(std::floor(r.y * scale));
    const int x1 = int(std::ceil(r.right() * scale)), y1 = int(std::ceil(r.bottom() * scale));
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
std::uint8_t to_byte(float v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Color Color::with_alpha(float alpha) const { return {r, g, b, to_byte(std::clamp(alpha, 0.0f, 1.0f) * 255)}; }
Color Color::faded(float factor) const { return {r, g, b, to_byte(a * std::clamp(factor, 0.0f, 1.0f))}; }

Color lerp_premultiplied(Color from, Color to, float t) {
    const float fa = from.a / 255.0f, ta = to.a / 255.0f;
    const float a = fa + (ta - fa) * t;
    if (a <= 0) return Color::transparent();
    auto ch = [&](std::uint8_t f, std::uint8_t g) { return to_byte((f * fa + (g * ta - f * fa) * t) / a); };
    return {ch(from.r, to.r), ch(from.g, to.g), ch(from.b, to.b), to_byte(a * 255)};
}

std::uint32_t premultiply(Color c) {
    auto m = [&](std::uint8_t v) { return std::uint32_t((v * c.a + 127) / 255); };
    return (std::uint32_t(c.a) << 24) | (m(c.r) << 16) | (m(c.g) << 8) | m(c.b);
}

Color unpremultiply(std::uint32_t argb) {
    const std::uint8_t a = std::uint8_t(argb >> 24);
    if (a == 0) return {};
    auto u = [&](int shift) { return std::uint8_t(std::min(255u, (((argb >> shift) & 0xFF) * 255 + a / 2) / a)); };
    return {u(16), u(8), u(0), a};
}

struct Image::Data {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

Image Image::from_rgba(int width, int height, std::span<const std::uint8_t> rgba) {
    Image img;
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) return img;
    auto d = std::make_shared<Data>();
    d->width = width;
    d->height = height;
    d->pixels.resize(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < d->pixels.size(); ++i)
        d->pixels[i] = premultiply({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]});
    img.data_ = std::move(d);
    return img;
}

int Image::width() const { return data_ ? data_->width : 0; }
int Image::height() const { return data_ ? data_->height : 0; }
std::span<const std::uint32_t> Image::pixels() const {
    if (!data_) return {};
    return data_->pixels;
}

}  // namespace toolkit
