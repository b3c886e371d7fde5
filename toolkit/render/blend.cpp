#include "toolkit/render/detail/blend.hpp"

#include <algorithm>

namespace toolkit::detail {

void blend_solid(const Target& t, int y, int x0, int x1, std::uint32_t color, std::uint32_t alpha) {
    if (y < t.clip.y || y >= t.clip.bottom() || alpha == 0) return;
    x0 = std::max(x0, t.clip.x);
    x1 = std::min(x1, t.clip.right());
    if (x0 >= x1) return;
    std::uint32_t* out = t.row(y);
    if (t.mask) {
        const std::uint8_t* m = t.mask->row(y);
        std::uint32_t a = widen(alpha);
        for (int x = x0; x < x1; ++x) {
            std::uint32_t c = m[x];
            if (c == 0) continue;
            out[x] = over(scale_pixel(color, (widen(c) * a) >> 8), out[x]);
        }
        return;
    }
    if (alpha == 255 && (color >> 24) == 255) {
        std::fill(out + x0, out + x1, color);
        return;
    }
    std::uint32_t src = alpha == 255 ? color : scale_pixel(color, widen(alpha));
    std::uint32_t inv = 256 - widen(src >> 24);
    for (int x = x0; x < x1; ++x) out[x] = src + scale_pixel(out[x], inv);
}

void blend_coverage(const Target& t, int y, int x, int len, const std::uint8_t* coverage, std::uint32_t color) {
    if (y < t.clip.y || y >= t.clip.bottom()) return;
    int x0 = std::max(x, t.clip.x), x1 = std::min(x + len, t.clip.right());
    if (x0 >= x1) return;
    std::uint32_t* out = t.row(y);
    const std::uint8_t* cov = coverage - x;
    const std::uint8_t* m = t.mask ? t.mask->row(y) : nullptr;
    bool opaque = (color >> 24) == 255;
    for (int i = x0; i < x1; ++i) {
        std::uint32_t c = cov[i];
        if (m) c = (c * widen(m[i])) >> 8;
        if (c == 0) continue;
        if (c == 255 && opaque) {
            out[i] = color;
        } else {
            out[i] = over(scale_pixel(color, widen(c)), out[i]);
        }
    }
}

void blend_pixels(const Target& t, int y, int x, int len, const std::uint32_t* pixels, std::uint32_t alpha) {
    if (y < t.clip.y || y >= t.clip.bottom()) return;
    int x0 = std::max(x, t.clip.x), x1 = std::min(x + len, t.clip.right());
    if (x0 >= x1) return;
    std::uint32_t* out = t.row(y);
    const std::uint32_t* src = pixels - x;
    const std::uint8_t* m = t.mask ? t.mask->row(y) : nullptr;
    for (int i = x0; i < x1; ++i) {
        std::uint32_t a = alpha;
        if (m) a = (a * widen(m[i])) >> 8;
        std::uint32_t s = src[i];
        if (s == 0 || a == 0) continue;
        if (a < 256) s = scale_pixel(s, a);
        out[i] = over(s, out[i]);
    }
}

}  // namespace toolkit::detail
