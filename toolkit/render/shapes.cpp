#include <algorithm>
#include <cmath>

#include "toolkit/render/detail/shapes.hpp"

namespace toolkit::detail {

RoundRect make_round_rect(float x0, float y0, float x1, float y1, CornerRadii r) {
    float w = x1 - x0, h = y1 - y0;
    float tl = std::max(r.top_left, 0.0f), tr = std::max(r.top_right, 0.0f);
    float br = std::max(r.bottom_right, 0.0f), bl = std::max(r.bottom_left, 0.0f);
    float f = 1;
    if (tl + tr > w) f = std::min(f, w / (tl + tr));
    if (bl + br > w) f = std::min(f, w / (bl + br));
    if (tl + bl > h) f = std::min(f, h / (tl + bl));
    if (tr + br > h) f = std::min(f, h / (tr + br));
    return {x0, y0, x1, y1, tl * f, tr * f, br * f, bl * f};
}

namespace {

float coverage(const RoundRect& r, float px, float py) {
    float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
    float hx = (r.x1 - r.x0) * 0.5f, hy = (r.y1 - r.y0) * 0.5f;
    float qx = px - cx, qy = py - cy;
    float rad = qx < 0 ? (qy < 0 ? r.tl : r.bl) : (qy < 0 ? r.tr : r.br);
    float ax = std::fabs(qx) - hx + rad, ay = std::fabs(qy) - hy + rad;
    float d;
    if (ax > 0 && ay > 0) {
        d = std::sqrt(ax * ax + ay * ay) - rad;
    } else {
        d = std::max(ax, ay) - rad;
    }
    if (d > -0.5f && d < 0.5f && !(ax > 0 && ay > 0)) {
        // Beside a straight edge: the exact share of the pixel inside the edges.
        float vx = std::clamp(std::min(px + 0.5f, r.x1) - std::max(px - 0.5f, r.x0), 0.0f, 1.0f);
        float vy = std::clamp(std::min(py + 0.5f, r.y1) - std::max(py - 0.5f, r.y0), 0.0f, 1.0f);
        return vx * vy;
    }
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Up to which x (from the left) and from which x (to the right) coverage depends on x in a row.
void bands(const RoundRect& r, float yc, float& left, float& right) {
    float rl = yc < r.y0 + r.tl ? r.tl : (yc > r.y1 - r.bl ? r.bl : 0);
    float rr = yc < r.y0 + r.tr ? r.tr : (yc > r.y1 - r.br ? r.br : 0);
    left = r.x0 + rl;
    right = r.x1 - rr;
}

std::uint8_t to_byte(float c) { return std::uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

RowSpans round_rect_row(const RoundRect& outer, const RoundRect* inner, int y, int bx0, int bx1, std::uint8_t* row) {
    float yc = float(y) + 0.5f;
    float l, r;
    bands(outer, yc, l, r);
    // Rows above or below the hole see none of it.
    if (inner && !(inner->y0 < yc + 0.5f && inner->y1 > yc - 0.5f)) inner = nullptr;
    if (inner) {
        float il, ir;
        bands(*inner, yc, il, ir);
        l = std::max({l, il, inner->x0});
        r = std::min({r, ir, inner->x1});
    }
    int mid0 = std::clamp(int(std::ceil(l)) + 1, bx0, bx1);
    int mid1 = std::clamp(int(std::floor(r)) - 1, bx0, bx1);
    if (mid1 <= mid0) mid0 = mid1 = bx1;
    auto cov = [&](int x) {
        float px = float(x) + 0.5f;
        float c = coverage(outer, px, yc);
        if (inner) c -= coverage(*inner, px, yc);
        return to_byte(c);
    };
    for (int x = bx0; x < mid0; ++x) row[x - bx0] = cov(x);
    for (int x = mid1; x < bx1; ++x) row[x - bx0] = cov(x);
    std::uint8_t mid = mid0 < mid1 ? cov((mid0 + mid1) / 2) : 0;
    return {mid0, mid1, mid};
}

namespace {

void box_sizes(float sigma, int out[3]) {
    float ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0) --wl;
    int wu = wl + 2;
    float m_ideal = (12 * sigma * sigma - 3.0f * float(wl * wl) - 12.0f * float(wl) - 9) / (-4.0f * float(wl) - 4);
    int m = int(std::lround(m_ideal));
    for (int i = 0; i < 3; ++i) out[i] = i < m ? wl : wu;
}

// One box pass of radius r along a line of n samples at `stride`, from src to dst.
void box_line(const float* src, float* dst, int n, int stride, int r) {
    float inv = 1.0f / float(2 * r + 1);
    float sum = 0;
    for (int i = -r; i <= r; ++i) {
        if (i >= 0 && i < n) sum += src[i * stride];
    }
    for (int i = 0; i < n; ++i) {
        dst[i * stride] = sum * inv;
        int add = i + r + 1, sub = i - r;
        if (add < n) sum += src[add * stride];
        if (sub >= 0) sum -= src[sub * stride];
    }
}

}  // namespace

void gaussian_blur(std::vector<std::uint8_t>& mask, int w, int h, float sigma) {
    if (sigma <= 0 || w <= 0 || h <= 0) return;
    int sizes[3];
    box_sizes(sigma, sizes);
    std::vector<float> a(mask.begin(), mask.end()), b(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        int r = (sizes[pass] - 1) / 2;
        if (r <= 0) continue;
        for (int y = 0; y < h; ++y) box_line(&a[std::size_t(y) * std::size_t(w)], &b[std::size_t(y) * std::size_t(w)], w, 1, r);
        for (int x = 0; x < w; ++x) box_line(&b[std::size_t(x)], &a[std::size_t(x)], h, w, r);
    }
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = std::uint8_t(std::clamp(a[i], 0.0f, 255.0f) + 0.5f);
}

}  // namespace toolkit::detail
