#include "toolkit/render/detail/rasterizer.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/core/rounding.hpp"

namespace toolkit::detail {

void Rasterizer::reset(IntRect area) {
    area_ = area;
    stride_ = area.width + 2;
    std::size_t n = std::size_t(stride_) * std::size_t(std::max(area.height, 0));
    cells_.assign(n, 0.0f);
}

void Rasterizer::polygon(const Point* p, std::size_t n) {
    if (n < 3) return;
    for (std::size_t i = 0; i < n; ++i) line(p[i], p[(i + 1) % n]);
}

void Rasterizer::line(Point p0, Point p1) {
    if (area_.empty()) return;
    // Local coordinates; the area spans x in [0, width].
    p0 = {p0.x - float(area_.x), p0.y - float(area_.y)};
    p1 = {p1.x - float(area_.x), p1.y - float(area_.y)};
    if (!(std::isfinite(p0.x) && std::isfinite(p0.y) && std::isfinite(p1.x) && std::isfinite(p1.y))) return;
    // Split at the left and right borders: left of the area an edge still counts for every pixel to
    // its right (it moves onto x = 0); right of it, it counts for nothing visible.
    float w = float(area_.width);
    auto split = [&](Point a, Point b, float x) {
        float t = (x - a.x) / (b.x - a.x);
        return Point{x, a.y + (b.y - a.y) * t};
    };
    Point seq[4];
    int n = 0;
    seq[n++] = p0;
    float xs[2];
    int nx = 0;
    if ((p0.x < 0) != (p1.x < 0)) xs[nx++] = 0;
    if ((p0.x < w) != (p1.x < w)) xs[nx++] = w;
    if (nx == 2 && p0.x > p1.x) std::swap(xs[0], xs[1]);
    for (int i = 0; i < nx; ++i) seq[n++] = split(p0, p1, xs[i]);
    seq[n++] = p1;
    for (int i = 0; i + 1 < n; ++i) {
        Point a = seq[i], b = seq[i + 1];
        a.x = std::clamp(a.x, 0.0f, w);
        b.x = std::clamp(b.x, 0.0f, w);
        clipped_line(a, b);
    }
}

void Rasterizer::clipped_line(Point p0, Point p1) {
    if (p0.y == p1.y) return;
    float dir = 1;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        dir = -1;
    }
    float h = float(area_.height);
    if (p1.y <= 0 || p0.y >= h) return;
    float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    float x = p0.x;
    if (p0.y < 0) {
        x -= p0.y * dxdy;
        p0.y = 0;
    }
    float end_y = std::min(p1.y, h);
    int y0 = int(p0.y);
    int y1 = int(std::ceil(end_y));
    // Stepping x row by row drifts by rounding; a cell outside [0, width] is outside the buffer.
    const float w = float(area_.width);
    x = std::clamp(x, 0.0f, w);
    for (int y = y0; y < y1; ++y) {
        float* cell = cells_.data() + std::size_t(y) * std::size_t(stride_);
        float dy = std::min(float(y + 1), end_y) - std::max(float(y), p0.y);
        float xnext = std::clamp(x + dxdy * dy, 0.0f, w);
        float d = dy * dir;
        float xa = std::min(x, xnext), xb = std::max(x, xnext);
        float xa_floor = std::floor(xa);
        int xa_i = int(xa_floor);
        float xb_ceil = std::ceil(xb);
        int xb_i = int(xb_ceil);
        if (xb_i <= xa_i + 1) {
            float xmf = 0.5f * (x + xnext) - xa_floor;
            cell[xa_i] += d - d * xmf;
            cell[xa_i + 1] += d * xmf;
        } else {
            float s = 1.0f / (xb - xa);
            float xa_f = xa - xa_floor;
            float a0 = 0.5f * s * (1 - xa_f) * (1 - xa_f);
            float xb_f = xb - xb_ceil + 1;
            float am = 0.5f * s * xb_f * xb_f;
            cell[xa_i] += d * a0;
            if (xb_i == xa_i + 2) {
                cell[xa_i + 1] += d * (1 - a0 - am);
            } else {
                float a1 = s * (1.5f - xa_f);
                cell[xa_i + 1] += d * (a1 - a0);
                for (int xi = xa_i + 2; xi < xb_i - 1; ++xi) cell[xi] += d * s;
                float a2 = a1 + float(xb_i - xa_i - 3) * s;
                cell[xb_i - 1] += d * (1 - a2 - am);
            }
            cell[xb_i] += d * am;
        }
        x = xnext;
    }
}

void Rasterizer::fill(const Target& target, std::uint32_t color) {
    row_.resize(std::size_t(std::max(area_.width, 0)));
    for (int y = 0; y < area_.height; ++y) {
        float* cell = cells_.data() + std::size_t(y) * std::size_t(stride_);
        float acc = 0;
        int first = -1, last = -1;
        for (int x = 0; x < area_.width; ++x) {
            acc += cell[x];
            const std::uint8_t b = float_to_byte(std::fabs(acc) * 255.0f);
            row_[std::size_t(x)] = b;
            if (b) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first >= 0)
            blend_coverage(target, area_.y + y, area_.x + first, last - first + 1, row_.data() + first, color);
    }
}

void Rasterizer::coverage(std::vector<std::uint8_t>& out) {
    out.assign(std::size_t(std::max(area_.width, 0)) * std::size_t(std::max(area_.height, 0)), 0);
    for (int y = 0; y < area_.height; ++y) {
        float* cell = cells_.data() + std::size_t(y) * std::size_t(stride_);
        float acc = 0;
        for (int x = 0; x < area_.width; ++x) {
            acc += cell[x];
            out[std::size_t(y) * std::size_t(area_.width) + std::size_t(x)] = float_to_byte(std::fabs(acc) * 255.0f);
        }
    }
}

namespace {

void flatten_cubic(Point p0, Point p1, Point p2, Point p3, float tolerance, std::vector<Point>& out) {
    float ddx = std::max(std::fabs(p0.x - 2 * p1.x + p2.x), std::fabs(p1.x - 2 * p2.x + p3.x));
    float ddy = std::max(std::fabs(p0.y - 2 * p1.y + p2.y), std::fabs(p1.y - 2 * p2.y + p3.y));
    float dd = std::sqrt(ddx * ddx + ddy * ddy);
    int n = std::clamp(device_ceil(std::sqrt(0.75f * dd / tolerance)), 1, 100);
    for (int i = 1; i <= n; ++i) {
        float t = float(i) / float(n), u = 1 - t;
        float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

}  // namespace

void flatten(const Path& path, const PathTransform& tr, float scale, Point origin, float tolerance,
             std::vector<Polyline>& out) {
    auto map = [&](Point p) {
        Point q = tr.apply(p);
        return Point{q.x * scale + origin.x, q.y * scale + origin.y};
    };
    const auto& pts = path.points();
    std::size_t pi = 0;
    Polyline* cur = nullptr;
    for (Path::Verb v : path.verbs()) {
        switch (v) {
        case Path::Verb::move:
            out.push_back({});
            cur = &out.back();
            cur->points.push_back(map(pts[pi++]));
            break;
        case Path::Verb::line:
            cur->points.push_back(map(pts[pi++]));
            break;
        case Path::Verb::cubic: {
            Point p0 = cur->points.back();
            flatten_cubic(p0, map(pts[pi]), map(pts[pi + 1]), map(pts[pi + 2]), tolerance, cur->points);
            pi += 3;
            break;
        }
        case Path::Verb::close:
            if (cur) cur->closed = true;
            break;
        }
    }
}

}  // namespace toolkit::detail
