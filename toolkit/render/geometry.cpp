#include "toolkit/render/geometry.hpp"

#include <cmath>

namespace toolkit {

IntRect to_device_bounds(Rect r, float scale) {
    if (r.empty()) return {};
    int x0 = device_floor(r.x * scale), y0 = device_floor(r.y * scale);
    int x1 = device_ceil(r.right() * scale), y1 = device_ceil(r.bottom() * scale);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace toolkit
