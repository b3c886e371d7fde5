#pragma once
// Rectangles and points in physical pixels, as the desktop side and the picker pass them.

namespace shadeloom {

// A rectangle in physical pixels, right and bottom exclusive (as Win32's RECT).
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PixelPoint {
    int x = 0, y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

}  // namespace shadeloom
