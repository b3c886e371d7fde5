#include "toolkit/render/path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace toolkit {

void Path::move_to(Point p) {
    verbs_.push_back(Verb::move);
    points_.push_back(p);
    current_ = start_ = p;
}

void Path::line_to(Point p) {
    if (verbs_.empty() || verbs_.back() == Verb::close) move_to(current_);
    verbs_.push_back(Verb::line);
    points_.push_back(p);
    current_ = p;
}

void Path::quad_to(Point c, Point end) {
    Point p0 = current_;
    cubic_to({p0.x + (c.x - p0.x) * 2 / 3, p0.y + (c.y - p0.y) * 2 / 3},
             {end.x + (c.x - end.x) * 2 / 3, end.y + (c.y - end.y) * 2 / 3}, end);
}

void Path::cubic_to(Point c1, Point c2, Point end) {
    if (verbs_.empty() || verbs_.back() == Verb::close) move_to(current_);
    verbs_.push_back(Verb::cubic);
    points_.push_back(c1);
    points_.push_back(c2);
    points_.push_back(end);
    current_ = end;
}

void Path::close() {
    if (verbs_.empty() || verbs_.back() == Verb::close) return;
    verbs_.push_back(Verb::close);
    current_ = start_;
}

// Endpoint to centre parametrisation as in the SVG implementation notes (F.6.5), then cubics of at
// most a quarter turn each.
void Path::arc_to(float rx_in, float ry_in, float rotation_deg, bool large_arc, bool sweep, Point end) {
    Point p0 = current_;
    if (p0 == end) return;
    double rx = std::fabs(rx_in), ry = std::fabs(ry_in);
    if (rx == 0 || ry == 0) {
        line_to(end);
        return;
    }
    double phi = rotation_deg * std::numbers::pi / 180.0;
    double cos_phi = std::cos(phi), sin_phi = std::sin(phi);
    double dx2 = (p0.x - end.x) / 2.0, dy2 = (p0.y - end.y) / 2.0;
    double x1p = cos_phi * dx2 + sin_phi * dy2;
    double y1p = -sin_phi * dx2 + cos_phi * dy2;
    double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) {
        double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (large_arc == sweep) coef = -coef;
    double cxp = coef * rx * y1p / ry;
    double cyp = -coef * ry * x1p / rx;
    double cx = cos_phi * cxp - sin_phi * cyp + (p0.x + end.x) / 2.0;
    double cy = sin_phi * cxp + cos_phi * cyp + (p0.y + end.y) / 2.0;
    auto angle = [](double ux, double uy, double vx, double vy) {
        double a = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        return a;
    };
    double theta1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
    if (sweep && delta < 0) delta += 2 * std::numbers::pi;

    // Radii, rotation or ends too large or not numbers leave no centre: draw the chord, as for zero radii.
    if (!(std::isfinite(delta) && std::isfinite(theta1) && std::isfinite(cx) && std::isfinite(cy))) {
        line_to(end);
        return;
    }
    int segments = std::max(1, int(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-6)));
    double step = delta / segments;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    auto map = [&](double ux, double uy) {
        return Point{float(cx + rx * ux * cos_phi - ry * uy * sin_phi), float(cy + rx * ux * sin_phi + ry * uy * cos_phi)};
    };
    double t = theta1;
    for (int i = 0; i < segments; ++i) {
        double c0 = std::cos(t), s0 = std::sin(t);
        double c1 = std::cos(t + step), s1 = std::sin(t + step);
        Point e = i + 1 == segments ? end : map(c1, s1);
        cubic_to(map(c0 - k * s0, s0 + k * c0), map(c1 + k * s1, s1 - k * c1), e);
        t += step;
    }
}

Rect Path::control_bounds() const {
    if (points_.empty()) return {};
    float x0 = points_[0].x, y0 = points_[0].y, x1 = x0, y1 = y0;
    for (Point p : points_) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

PathTransform PathTransform::fit(Rect view_box, Rect box) {
    if (view_box.empty()) return {1, 1, box.x, box.y};
    float s = std::min(box.width / view_box.width, box.height / view_box.height);
    float dx = box.x + (box.width - view_box.width * s) / 2 - view_box.x * s;
    float dy = box.y + (box.height - view_box.height * s) / 2 - view_box.y * s;
    return {s, s, dx, dy};
}

}  // namespace toolkit
