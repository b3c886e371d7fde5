#pragma once
// Rounded rectangles in device pixels: exact coverage on straight edges, a one-pixel distance ramp
// on the corners.

#include <cstdint>
#include <vector>

#include "toolkit/render/geometry.hpp"

namespace toolkit::detail {

struct RoundRect {
    float x0, y0, x1, y1;
    float tl, tr, br, bl;
};

// Scales radii down so that adjacent ones never overlap (the CSS rule).
RoundRect make_round_rect(float x0, float y0, float x1, float y1, CornerRadii radii_device);

// Coverage of one row y of the region [bx0, bx1): `outer` minus `inner` (when given). Pixels
// [mid0, mid1) all share `mid` and are not written; the others are written to row[x - bx0].
struct RowSpans {
    int mid0, mid1;
    std::uint8_t mid;
};
RowSpans round_rect_row(const RoundRect& outer, const RoundRect* inner, int y, int bx0, int bx1, std::uint8_t* row);

// Blurs an 8-bit mask of width x height in place with a Gaussian of `sigma` pixels (three box
// passes per axis).
void gaussian_blur(std::vector<std::uint8_t>& mask, int width, int height, float sigma);

}  // namespace toolkit::detail
