#pragma once
// Damage tracking: the device-pixel region a frame must paint again.

#include <vector>

#include "toolkit/render/geometry.hpp"

namespace toolkit {

class Damage {
public:
    // Marks a logical rectangle at a scale factor (anti-aliased edges included).
    void add(Rect logical, float scale);
    // Marks device pixels.
    void add(IntRect device);

    bool empty() const { return rects_.empty(); }
    // Disjoint-ish rectangles covering the damage; overlapping ones are merged, and many small ones
    // collapse into their bounding box, so painting stays cheap.
    const std::vector<IntRect>& rects() const { return rects_; }
    IntRect bounds() const;
    // Clips the damage to `area` (the window) and returns it, leaving this empty.
    std::vector<IntRect> take(IntRect area);
    void clear() { rects_.clear(); }

private:
    std::vector<IntRect> rects_;
};

}  // namespace toolkit
