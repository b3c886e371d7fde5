// Round-capped, round-joined strokes as a union of simple contours: one quadrilateral per segment,
// the outer wedge of a circle at every join and a circle at each open end. Each contour is wound
// the same way, so overlaps add up and the non-zero fill covers their union exactly.
#include <cmath>
#include <numbers>

#include "toolkit/render/detail/rasterizer.hpp"

namespace toolkit::detail {

namespace {

float signed_area(const std::vector<Point>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

// Steps that keep an arc of radius r within a tenth of a device pixel of the true circle.
float arc_step(float r) {
    if (r <= 0.1f) return float(std::numbers::pi) / 2;
    return std::max(2.0f * std::acos(std::max(0.0f, 1.0f - 0.1f / r)), 0.05f);
}

struct Emitter {
    Rasterizer& raster;
    float hw;
    float step;
    std::vector<Point> poly;

    // Positive winding for every contour.
    void emit() {
        if (poly.size() < 3) return;
        if (signed_area(poly) < 0) {
            for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
                raster.line(poly[(n - i) % n], poly[(n - i - 1) % n]);
            }
        } else {
            raster.polygon(poly.data(), poly.size());
        }
    }

    void circle(Point c) {
        poly.clear();
        int n = std::max(8, int(std::ceil(2 * std::numbers::pi / step)));
        for (int i = 0; i < n; ++i) {
            float a = float(2 * std::numbers::pi * i / n);
            poly.push_back({c.x + hw * std::cos(a), c.y + hw * std::sin(a)});
        }
        emit();
    }

    void segment(Point a, Point b) {
        float dx = b.x - a.x, dy = b.y - a.y;
        float len = std::sqrt(dx * dx + dy * dy);
        if (len <= 0) return;
        float nx = -dy / len * hw, ny = dx / len * hw;
        poly.assign({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
        emit();
    }

    // The round join at v between the segment arriving along d0 and the one leaving along d1.
    void join(Point v, Point d0, Point d1) {
        float cross = d0.x * d1.y - d0.y * d1.x;
        float dot = d0.x * d1.x + d0.y * d1.y;
        float turn = std::atan2(cross, dot);  // signed angle between the directions
        if (!(std::fabs(turn) >= 1e-4f)) return;  // also directions from points that are not finite
        // The gap is on the outside of the turn: the side opposite to where the path bends.
        float side = turn > 0 ? -1.0f : 1.0f;
        float a0 = std::atan2(d0.x * side, -d0.y * side);  // angle of the normal (-d.y, d.x) * side
        float a1 = a0 + turn;
        int n = std::max(1, int(std::ceil(std::fabs(turn) / step)));
        poly.clear();
        poly.push_back(v);
        for (int i = 0; i <= n; ++i) {
            float a = a0 + (a1 - a0) * float(i) / float(n);
            poly.push_back({v.x + hw * std::cos(a), v.y + hw * std::sin(a)});
        }
        emit();
    }
};

Point direction(Point a, Point b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    return len > 0 ? Point{dx / len, dy / len} : Point{};
}

}  // namespace

void stroke(const std::vector<Polyline>& lines, float hw, Rasterizer& raster) {
    if (!(hw > 0)) return;
    Emitter e{raster, hw, arc_step(hw), {}};
    std::vector<Point> pts;
    for (const Polyline& line : lines) {
        // Drop repeated points; they have no direction.
        pts.clear();
        for (Point p : line.points) {
            if (pts.empty() || std::fabs(p.x - pts.back().x) > 1e-4f || std::fabs(p.y - pts.back().y) > 1e-4f)
                pts.push_back(p);
        }
        bool closed = line.closed;
        if (closed && pts.size() > 1 && std::fabs(pts.front().x - pts.back().x) <= 1e-4f &&
            std::fabs(pts.front().y - pts.back().y) <= 1e-4f)
            pts.pop_back();
        if (pts.size() == 1) {
            e.circle(pts[0]);  // a zero-length sub-path still shows its round caps as a dot
            continue;
        }
        if (pts.empty()) continue;
        std::size_t n = pts.size();
        std::size_t segments = closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) e.segment(pts[i], pts[(i + 1) % n]);
        for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            Point prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
            e.join(pts[i], direction(prev, pts[i]), direction(pts[i], next));
        }
        if (!closed) {
            e.circle(pts.front());
            e.circle(pts.back());
        }
    }
}

}  // namespace toolkit::detail
