#include "toolkit/render/damage.hpp"

namespace toolkit {

namespace {
// Beyond this many separate rectangles the bounding box is cheaper to paint than the bookkeeping.
constexpr std::size_t MAX_RECTS = 8;

bool touches(IntRect a, IntRect b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}
}  // namespace

void Damage::add(Rect logical, float scale) {
    // One device pixel of margin covers anti-aliased edges and snapped borders.
    IntRect r = to_device_bounds(logical, scale);
    if (r.empty()) return;
    add(IntRect{r.x - 1, r.y - 1, r.width + 2, r.height + 2});
}

void Damage::add(IntRect r) {
    if (r.empty()) return;
    // Merge with everything it touches until nothing else touches the grown rectangle.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            if (touches(rects_[i], r)) {
                r = unite(r, rects_[i]);
                rects_.erase(rects_.begin() + std::ptrdiff_t(i));
                merged = true;
                break;
            }
        }
    }
    rects_.push_back(r);
    if (rects_.size() > MAX_RECTS) {
        IntRect all = bounds();
        rects_.assign(1, all);
    }
}

IntRect Damage::bounds() const {
    IntRect all;
    for (const IntRect& r : rects_) all = unite(all, r);
    return all;
}

std::vector<IntRect> Damage::take(IntRect area) {
    std::vector<IntRect> out;
    for (const IntRect& r : rects_) {
        IntRect c = intersect(r, area);
        if (!c.empty()) out.push_back(c);
    }
    rects_.clear();
    return out;
}

}  // namespace toolkit
