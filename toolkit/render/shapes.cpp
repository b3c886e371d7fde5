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

}  // namespace

namespace {

// Where, along one row, a shape's coverage is fractional: [l0, l1] on the left, [r0, r1] on the
// right. Left of l0 and right of r1 it is 0; between l1 and r0 it is `mid` (the row's vertical share).
struct RowEdges {
    float l0, l1, r0, r1, mid;
};

// The distance ramp runs from -0.5 to 0.5 pixel around the arc: the row crosses it between the
// circles of radius r + 0.5 and r - 0.5 about the corner's centre.
void side(float edge_x, float radius, float dy, float sign, float& a, float& b) {
    constexpr float EPS = 0.01f;
    if (radius > 0 && dy > 0) {
        float cx = edge_x + sign * radius;
        float out = radius + 0.5f, in = radius - 0.5f;
        float x_out = cx - sign * (out > dy ? std::sqrt(out * out - dy * dy) : 0.0f);
        float x_in = cx - sign * (in > dy ? std::sqrt(in * in - dy * dy) : 0.0f);
        a = std::min(x_out, x_in) - EPS;
        b = std::max(x_out, x_in) + EPS;
    } else {
        a = edge_x - 0.5f - EPS;
        b = edge_x + 0.5f + EPS;
    }
}

RowEdges row_edges(const RoundRect& r, float yc) {
    RowEdges e{};
    float top_l = r.y0 + r.tl, bottom_l = r.y1 - r.bl, top_r = r.y0 + r.tr, bottom_r = r.y1 - r.br;
    float dl = yc < top_l ? top_l - yc : (yc > bottom_l ? yc - bottom_l : 0);
    float dr = yc < top_r ? top_r - yc : (yc > bottom_r ? yc - bottom_r : 0);
    side(r.x0, yc < top_l ? r.tl : r.bl, dl, 1, e.l0, e.l1);
    side(r.x1, yc < top_r ? r.tr : r.br, dr, -1, e.r0, e.r1);
    e.mid = std::clamp(std::min(yc + 0.5f, r.y1) - std::max(yc - 0.5f, r.y0), 0.0f, 1.0f);
    return e;
}

float classified(const RoundRect& r, const RowEdges& e, float px, float yc) {
    if (px < e.l0 || px > e.r1) return 0;
    if (px > e.l1 && px < e.r0) return e.mid;
    return coverage(r, px, yc);
}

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
    int mid0 = std::clamp(device_ceil(l) + 1, bx0, bx1);
    int mid1 = std::clamp(device_floor(r) - 1, bx0, bx1);
    if (mid1 <= mid0) mid0 = mid1 = bx1;
    RowEdges eo = row_edges(outer, yc);
    RowEdges ei = inner ? row_edges(*inner, yc) : RowEdges{};
    auto cov = [&](int x) {
        float px = float(x) + 0.5f;
        float c = classified(outer, eo, px, yc);
        if (inner) c -= classified(*inner, ei, px, yc);
        return float_to_byte(c * 255.0f);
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
    int m = round_saturate<int>(m_ideal);
    for (int i = 0; i < 3; ++i) out[i] = i < m ? wl : wu;
}

// Box passes in 16.16 fixed point: rows slide a window along the row; columns keep one running sum
// per column and walk down the rows, so both passes read memory in order.
void box_rows(const std::uint8_t* src, std::uint8_t* dst, int w, int h, int r) {
    const std::uint32_t inv = (1u << 16) / std::uint32_t(2 * r + 1);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = src + std::size_t(y) * std::size_t(w);
        std::uint8_t* out = dst + std::size_t(y) * std::size_t(w);
        std::uint32_t sum = 0;
        for (int i = 0; i <= r && i < w; ++i) sum += in[i];
        for (int x = 0; x < w; ++x) {
            out[x] = std::uint8_t((sum * inv + (1u << 15)) >> 16);
            if (x + r + 1 < w) sum += in[x + r + 1];
            if (x - r >= 0) sum -= in[x - r];
        }
    }
}

void box_columns(const std::uint8_t* src, std::uint8_t* dst, int w, int h, int r, std::vector<std::uint32_t>& sums) {
    const std::uint32_t inv = (1u << 16) / std::uint32_t(2 * r + 1);
    sums.assign(std::size_t(w), 0);
    for (int i = 0; i <= r && i < h; ++i) {
        const std::uint8_t* in = src + std::size_t(i) * std::size_t(w);
        for (int x = 0; x < w; ++x) sums[std::size_t(x)] += in[x];
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = dst + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) out[x] = std::uint8_t((sums[std::size_t(x)] * inv + (1u << 15)) >> 16);
        if (y + r + 1 < h) {
            const std::uint8_t* add = src + std::size_t(y + r + 1) * std::size_t(w);
            for (int x = 0; x < w; ++x) sums[std::size_t(x)] += add[x];
        }
        if (y - r >= 0) {
            const std::uint8_t* sub = src + std::size_t(y - r) * std::size_t(w);
            for (int x = 0; x < w; ++x) sums[std::size_t(x)] -= sub[x];
        }
    }
}

}  // namespace

void gaussian_blur(std::vector<std::uint8_t>& mask, int w, int h, float sigma) {
    if (sigma <= 0 || w <= 0 || h <= 0) return;
    int sizes[3];
    box_sizes(sigma, sizes);
    std::vector<std::uint8_t> tmp(mask.size());
    std::vector<std::uint32_t> sums;
    for (int pass = 0; pass < 3; ++pass) {
        int r = (sizes[pass] - 1) / 2;
        if (r <= 0) continue;
        box_rows(mask.data(), tmp.data(), w, h, r);
        box_columns(tmp.data(), mask.data(), w, h, r, sums);
    }
}

}  // namespace toolkit::detail
