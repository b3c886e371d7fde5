#pragma once
// Plain geometry in logical pixels (floats) and device pixels (ints).

#include <algorithm>
#include <cmath>

#include "toolkit/core/rounding.hpp"

namespace toolkit {

// A point in logical pixels.
struct Point {
    float x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A size in logical pixels.
struct Size {
    float width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// An axis-aligned rectangle in logical pixels; empty when width or height is not positive.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool empty() const { return !(width > 0) || !(height > 0); }
    Rect translated(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
    // Grown by d on every side (shrunk when d is negative).
    Rect inflated(float d) const { return {x - d, y - d, width + 2 * d, height + 2 * d}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// An axis-aligned rectangle of whole device pixels; x and y inclusive, right and bottom exclusive.
struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

// The common part of two rectangles (empty when they do not overlap).
inline IntRect intersect(IntRect a, IntRect b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest rectangle holding both (an empty one counts as nothing).
inline IntRect unite(IntRect a, IntRect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

// Float to device pixel: saturated to +-2^24 (far beyond any surface, and differences of two
// stay in range), NaN gives 0.
inline int saturate_to_int(float v) {
    constexpr double LIMIT = 16777216.0;
    return saturate<int>(clamp_keep_nan(v, -LIMIT, LIMIT));
}
inline int device_floor(float v) { return saturate_to_int(std::floor(v)); }
inline int device_ceil(float v) { return saturate_to_int(std::ceil(v)); }
// Rounds to the nearest pixel edge, halves upwards rather than away from zero: a shape moved by
// whole pixels snaps the same on either side of the origin.
inline int device_round(float v) { return saturate_to_int(std::floor(v + 0.5f)); }

// The device pixels a logical rectangle touches at a scale factor (rounded outwards).
IntRect to_device_bounds(Rect logical, float scale);

// Corner radii in logical pixels, clockwise from the top left.
struct CornerRadii {
    float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;

    constexpr CornerRadii() = default;
    constexpr CornerRadii(float all) : top_left(all), top_right(all), bottom_right(all), bottom_left(all) {}
    constexpr CornerRadii(float tl, float tr, float br, float bl)
        : top_left(tl), top_right(tr), bottom_right(br), bottom_left(bl) {}
    bool is_zero() const { return top_left <= 0 && top_right <= 0 && bottom_right <= 0 && bottom_left <= 0; }
    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

}  // namespace toolkit
