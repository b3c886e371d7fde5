// SVG path data and the stroker on arbitrary text and stroke widths, as an icon
// draws it (a 24 x 24 view box fitted into a small canvas). Nothing may crash or
// hang, and no pixel outside the path's bounds grown by half the width may change
// (give or take float precision).
//
// Input: a width byte, a scale byte, then the path data.

#include <algorithm>
#include <cmath>
#include <limits>

#include "fuzz/fuzz.hpp"
#include "toolkit/render/canvas.hpp"
#include "toolkit/render/path.hpp"
#include "toolkit/render/pixel_buffer.hpp"

using namespace toolkit;
namespace fuzz = shadeloom::fuzz;

namespace {

float stroke_width(std::uint8_t b) {
    switch (b) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return -1.0f;
        case 3: return 1e30f;
        case 4: return 0.0f;
        default: return static_cast<float>(b) / 16.0f;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const float width = stroke_width(in.byte());
    constexpr float scales[] = {1.0f, 1.25f, 1.5f, 2.0f, 3.0f};
    const float scale = scales[in.byte() % 5];
    const std::string_view text = in.rest();

    const SvgPathParse parsed = parse_svg_path(text);
    FUZZ_CHECK(!parsed.error || *parsed.error <= text.size());
    FUZZ_CHECK(parsed.path.points().size() <= 3 * parsed.path.verbs().size());

    constexpr int side = 48;
    PixelBuffer pixels(side, side);
    const PathTransform transform = PathTransform::fit({0, 0, 24, 24}, {4, 4, 24, 24});
    {
        Canvas canvas(pixels, scale);
        canvas.stroke_path(parsed.path, transform, width, Color::black());
    }

    // Device-pixel bounds the stroke may touch, when they are finite.
    const Rect bounds = parsed.path.control_bounds();
    const float half = width / 2 * transform.scale_x;
    const Point a = transform.apply({bounds.x, bounds.y});
    const Point b = transform.apply({bounds.right(), bounds.y + bounds.height});
    // One pixel of anti-aliasing, plus what float precision loses far from the origin.
    const float reach = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y), std::fabs(half)});
    const float slack = 1 + reach * scale * 1e-5f;
    const float left = (std::min(a.x, b.x) - half) * scale - slack, right = (std::max(a.x, b.x) + half) * scale + slack;
    const float top = (std::min(a.y, b.y) - half) * scale - slack, bottom = (std::max(a.y, b.y) + half) * scale + slack;
    if (parsed.path.empty() || !std::isfinite(left + right + top + bottom)) return 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (x + 1 < left || x > right || y + 1 < top || y > bottom) FUZZ_CHECK(pixels.row(y)[x] == 0);
        }
    }
    return 0;
}
