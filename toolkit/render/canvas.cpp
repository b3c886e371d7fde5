#include "toolkit/render/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/core/rounding.hpp"
#include "toolkit/render/detail/blend.hpp"
#include "toolkit/render/detail/rasterizer.hpp"
#include "toolkit/render/detail/shapes.hpp"
#include "toolkit/text/text_layout.hpp"

namespace toolkit {

using detail::ClipMask;
using detail::Target;

namespace {

int snap(float v) { return device_round(v); }

// Spans thinner than this (device pixels) are lines.
constexpr float LINE_LIMIT = 4;

// The device span of [a, b), which is `length` device pixels long (the logical length times the
// scale, not b - a, so that equal lengths give equal results). Both edges are rounded, so abutting
// spans leave no seam; a line instead takes its rounded length from its start, so that lines of
// one thickness come out equally thick wherever they lie. Not empty: at least one pixel.
void snap_span(float a, float b, float length, int& lo, int& hi) {
    lo = snap(a);
    hi = length < LINE_LIMIT ? lo + snap(length) : snap(b);
    if (hi <= lo && b > a) hi = lo + 1;
}

}  // namespace

struct Canvas::Impl {
    struct State {
        Point origin{};
        IntRect clip;
        std::shared_ptr<const ClipMask> mask;
    };
    struct Layer {
        PixelBuffer buffer;
        IntRect bounds;
        float opacity;
        bool direct;  // an opaque group needs no buffer of its own
        std::size_t saved_depth;
    };

    PixelBuffer* root;
    float scale;
    State state;
    std::vector<State> saved;
    std::vector<Layer> layers;
    detail::Rasterizer raster;
    std::vector<detail::Polyline> lines;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> mask;

    Target target() const {
        Target t;
        t.buffer = root;
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            if (!it->direct) {
                t.buffer = const_cast<PixelBuffer*>(&it->buffer);
                t.ox = it->bounds.x;
                t.oy = it->bounds.y;
                break;
            }
        }
        t.clip = state.clip;
        t.mask = state.mask.get();
        return t;
    }

    float dx(float x) const { return (state.origin.x + x) * scale; }
    float dy(float y) const { return (state.origin.y + y) * scale; }

    // The device pixels a logical rectangle is snapped to (see snap_span).
    IntRect snapped(Rect r) const {
        int x0, x1, y0, y1;
        snap_span(dx(r.x), dx(r.right()), r.width * scale, x0, x1);
        snap_span(dy(r.y), dy(r.bottom()), r.height * scale, y0, y1);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    CornerRadii device_radii(CornerRadii r) const {
        return {r.top_left * scale, r.top_right * scale, r.bottom_right * scale, r.bottom_left * scale};
    }

    // The snapped device rounded rectangle of a logical one.
    detail::RoundRect device_round_rect(Rect r, CornerRadii radii) const {
        const IntRect d = snapped(r);
        return detail::make_round_rect(float(d.x), float(d.y), float(d.right()), float(d.bottom()),
                                       device_radii(radii));
    }

    // Blends outer minus inner over the rows they cover.
    void blend_round_rect(const detail::RoundRect& outer, const detail::RoundRect* inner, std::uint32_t color) {
        Target t = target();
        IntRect box{device_floor(outer.x0), device_floor(outer.y0), device_ceil(outer.x1) - device_floor(outer.x0),
                    device_ceil(outer.y1) - device_floor(outer.y0)};
        IntRect area = intersect(box, t.clip);
        if (area.empty()) return;
        // Only the visible columns are worked out; a huge shape costs no more than its clip.
        row.resize(std::size_t(area.width));
        for (int y = area.y; y < area.bottom(); ++y) {
            detail::RowSpans s = detail::round_rect_row(outer, inner, y, area.x, area.right(), row.data());
            int left_end = std::min(s.mid0, area.right());
            if (left_end > area.x) detail::blend_coverage(t, y, area.x, left_end - area.x, row.data(), color);
            if (s.mid1 > s.mid0) detail::blend_solid(t, y, s.mid0, s.mid1, color, s.mid);
            if (s.mid1 < area.right() && s.mid1 >= left_end)
                detail::blend_coverage(t, y, s.mid1, area.right() - s.mid1, row.data() + (s.mid1 - area.x), color);
        }
    }

    void fill_polylines_stroked(float half_width, std::uint32_t color) {
        Rect b = bounds_of_lines(half_width + 1);
        IntRect area = intersect(to_device_bounds(b, 1), state.clip);
        if (area.empty()) return;
        raster.reset(area);
        detail::stroke(lines, half_width, raster);
        raster.fill(target(), color);
    }

    Rect bounds_of_lines(float pad) const {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const auto& l : lines) {
            for (Point p : l.points) {
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
        }
        if (x1 < x0) return {};
        return {x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
    }
};

Canvas::Canvas(PixelBuffer& target, float scale) : Canvas(target, scale, target.bounds()) {}

Canvas::Canvas(PixelBuffer& target, float scale, IntRect device_clip) : impl_(std::make_unique<Impl>()) {
    impl_->root = &target;
    impl_->scale = scale > 0 ? scale : 1;
    impl_->state.clip = intersect(device_clip, target.bounds());
}

Canvas::~Canvas() {
    while (!impl_->layers.empty()) end_layer();
}

void Canvas::save() { impl_->saved.push_back(impl_->state); }

void Canvas::restore() {
    if (impl_->saved.empty()) return;
    impl_->state = std::move(impl_->saved.back());
    impl_->saved.pop_back();
}

void Canvas::translate(float dx, float dy) {
    impl_->state.origin.x += dx;
    impl_->state.origin.y += dy;
}

void Canvas::clip_rect(Rect r) {
    auto& s = impl_->state;
    IntRect d = impl_->snapped(r);
    if (r.empty()) d.width = 0;
    s.clip = intersect(s.clip, d);
}

void Canvas::clip_rounded_rect(Rect r, CornerRadii radii) {
    if (radii.is_zero()) return clip_rect(r);
    auto& s = impl_->state;
    detail::RoundRect rr = impl_->device_round_rect(r, radii);
    IntRect box{int(rr.x0), int(rr.y0), int(rr.x1 - rr.x0), int(rr.y1 - rr.y0)};
    IntRect bounds = intersect(s.clip, box);
    if (r.empty()) bounds = {};
    auto mask = std::make_shared<ClipMask>();
    mask->bounds = bounds;
    mask->coverage.assign(std::size_t(std::max(bounds.width, 0)) * std::size_t(std::max(bounds.height, 0)), 0);
    auto& row = impl_->row;
    row.resize(std::size_t(std::max(bounds.width, 0)));
    // Locals, not members: a byte store may alias anything, so the loop would load them again
    // for every pixel.
    const detail::ClipMask* outer = s.mask.get();
    const std::uint8_t* in = row.data();
    const int width = std::max(bounds.width, 0);
    for (int y = bounds.y; y < bounds.bottom(); ++y) {
        detail::RowSpans sp = detail::round_rect_row(rr, nullptr, y, bounds.x, bounds.right(), row.data());
        std::fill(row.begin() + (sp.mid0 - bounds.x), row.begin() + (sp.mid1 - bounds.x), sp.mid);
        std::uint8_t* out = mask->coverage.data() + std::size_t(y - bounds.y) * std::size_t(bounds.width);
        if (outer) {
            const std::uint8_t* under = outer->row(y) + bounds.x;
            for (int i = 0; i < width; ++i)
                out[i] = std::uint8_t((std::uint32_t(in[i]) * detail::widen(under[i])) >> 8);
        } else {
            for (int i = 0; i < width; ++i) out[i] = std::uint8_t(in[i]);
        }
    }
    s.clip = bounds;
    s.mask = std::move(mask);
}

bool Canvas::quick_reject(Rect r) const {
    if (r.empty()) return true;
    IntRect d = to_device_bounds(r.translated(impl_->state.origin.x, impl_->state.origin.y), impl_->scale);
    // One pixel of slack for snapped edges.
    d = {d.x - 1, d.y - 1, d.width + 2, d.height + 2};
    return intersect(d, impl_->state.clip).empty();
}

void Canvas::begin_layer(float opacity) {
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    Impl::Layer layer{{}, impl_->state.clip, opacity, opacity >= 1, impl_->saved.size()};
    save();
    if (opacity <= 0) {
        impl_->state.clip = {};  // nothing of the group can show
    } else if (!layer.direct && !layer.bounds.empty()) {
        layer.buffer.resize(layer.bounds.width, layer.bounds.height);
    }
    impl_->layers.push_back(std::move(layer));
}

void Canvas::end_layer() {
    if (impl_->layers.empty()) return;
    Impl::Layer layer = std::move(impl_->layers.back());
    impl_->layers.pop_back();
    while (impl_->saved.size() > layer.saved_depth) restore();
    if (layer.direct || layer.opacity <= 0 || layer.bounds.empty()) return;
    Target t = impl_->target();
    t.clip = layer.bounds;
    t.mask = nullptr;  // the group's own drawing was already clipped
    const auto alpha = round_saturate<std::uint32_t>(layer.opacity * 256);
    for (int y = 0; y < layer.bounds.height; ++y)
        detail::blend_pixels(t, layer.bounds.y + y, layer.bounds.x, layer.bounds.width, layer.buffer.row(y), alpha);
}

void Canvas::fill_rect(Rect r, Color c) {
    if (r.empty() || c.a == 0) return;
    const IntRect d = impl_->snapped(r);
    Target t = impl_->target();
    std::uint32_t p = premultiply(c);
    int ya = std::max(d.y, t.clip.y), yb = std::min(d.bottom(), t.clip.bottom());
    for (int y = ya; y < yb; ++y) detail::blend_solid(t, y, d.x, d.right(), p);
}

void Canvas::fill_rounded_rect(Rect r, CornerRadii radii, Color c) {
    if (r.empty() || c.a == 0) return;
    if (radii.is_zero()) return fill_rect(r, c);
    detail::RoundRect rr = impl_->device_round_rect(r, radii);
    impl_->blend_round_rect(rr, nullptr, premultiply(c));
}

void Canvas::draw_border(Rect r, CornerRadii radii, float width, Color c) {
    if (r.empty() || c.a == 0 || !(width > 0)) return;
    detail::RoundRect outer = impl_->device_round_rect(r, radii);
    float w = width * impl_->scale;
    if (2 * w >= outer.x1 - outer.x0 || 2 * w >= outer.y1 - outer.y0) {
        impl_->blend_round_rect(outer, nullptr, premultiply(c));
        return;
    }
    // The inner edge follows the outer one at the border's width, as CSS draws inner radii.
    detail::RoundRect inner{outer.x0 + w,
                            outer.y0 + w,
                            outer.x1 - w,
                            outer.y1 - w,
                            std::max(outer.tl - w, 0.0f),
                            std::max(outer.tr - w, 0.0f),
                            std::max(outer.br - w, 0.0f),
                            std::max(outer.bl - w, 0.0f)};
    impl_->blend_round_rect(outer, &inner, premultiply(c));
}

void Canvas::draw_shadow(Rect shape, CornerRadii radii, Point offset, float blur, Color c) {
    if (shape.empty() || c.a == 0) return;
    Rect moved = shape.translated(offset.x, offset.y);
    if (!(blur > 0)) return fill_rounded_rect(moved, radii, c);
    auto& im = *impl_;
    float sigma = blur / 2 * im.scale;
    // A wide Gaussian is smooth: blur at a fraction of the resolution (sigma stays at least two
    // pixels there) and scale the mask up bilinearly while blending.
    int f = 1;
    while (f < 8 && sigma / float(2 * f) >= 2.0f) f *= 2;
    float inv_f = 1.0f / float(f);
    float ls = sigma * inv_f;
    int pad = std::min(device_ceil(3 * ls), 4096) + 1;
    float x0 = im.dx(moved.x) * inv_f, y0 = im.dy(moved.y) * inv_f;
    float x1 = im.dx(moved.right()) * inv_f, y1 = im.dy(moved.bottom()) * inv_f;
    CornerRadii dr = im.device_radii(radii);
    detail::RoundRect rr = detail::make_round_rect(
        x0, y0, x1, y1, {dr.top_left * inv_f, dr.top_right * inv_f, dr.bottom_right * inv_f, dr.bottom_left * inv_f});
    IntRect low{device_floor(x0) - pad, device_floor(y0) - pad, 0, 0};
    low.width = device_ceil(x1) + pad - low.x;
    low.height = device_ceil(y1) + pad - low.y;
    Target t = im.target();
    // Only the part of the mask within reach of the clip is blurred.
    IntRect reach{device_floor(float(t.clip.x) * inv_f) - pad - 1, device_floor(float(t.clip.y) * inv_f) - pad - 1, 0, 0};
    reach.width = device_ceil(float(t.clip.right()) * inv_f) + pad + 1 - reach.x;
    reach.height = device_ceil(float(t.clip.bottom()) * inv_f) + pad + 1 - reach.y;
    low = intersect(low, reach);
    if (low.width < 2 || low.height < 2) return;
    IntRect device{low.x * f, low.y * f, low.width * f, low.height * f};
    IntRect area = intersect(device, t.clip);
    if (area.empty()) return;
    auto& mask = im.mask;
    mask.assign(std::size_t(low.width) * std::size_t(low.height), 0);
    auto& row = im.row;
    row.resize(std::size_t(low.width));
    for (int y = low.y; y < low.bottom(); ++y) {
        if (float(y) + 1 <= rr.y0 || float(y) >= rr.y1) continue;
        detail::RowSpans sp = detail::round_rect_row(rr, nullptr, y, low.x, low.right(), row.data());
        std::fill(row.begin() + (sp.mid0 - low.x), row.begin() + (sp.mid1 - low.x), sp.mid);
        std::copy(row.begin(), row.end(), mask.begin() + std::ptrdiff_t(std::size_t(y - low.y) * std::size_t(low.width)));
    }
    detail::gaussian_blur(mask, low.width, low.height, ls);
    std::uint32_t p = premultiply(c);
    std::vector<std::uint8_t>& out = im.row;
    out.resize(std::size_t(area.width));
    if (f == 1) {
        for (int y = area.y; y < area.bottom(); ++y)
            detail::blend_coverage(t, y, area.x, area.width,
                                   mask.data() + std::size_t(y - low.y) * std::size_t(low.width) + (area.x - low.x), p);
        return;
    }
    // Sample centres in mask coordinates in 1/256 steps: the column taps are the same for every
    // row, so they are worked out once; each row first mixes its two mask rows.
    auto tap = [&](int d, int& index, std::uint32_t& weight, int limit) {
        int u = ((2 * d + 1) * 256) / (2 * f) - 128;
        index = u >> 8;
        weight = std::uint32_t(u & 255);
        if (index < 0) index = 0, weight = 0;
        if (index >= limit - 1) index = limit - 2, weight = 256;
    };
    std::vector<int> cols(std::size_t(area.width));
    std::vector<std::uint32_t> col_w(std::size_t(area.width));
    for (int x = area.x; x < area.right(); ++x)
        tap(x - device.x, cols[std::size_t(x - area.x)], col_w[std::size_t(x - area.x)], low.width);
    std::vector<std::uint32_t> mixed(std::size_t(low.width));
    for (int y = area.y; y < area.bottom(); ++y) {
        int my;
        std::uint32_t wy;
        tap(y - device.y, my, wy, low.height);
        const std::uint8_t* r0 = mask.data() + std::size_t(my) * std::size_t(low.width);
        const std::uint8_t* r1 = r0 + low.width;
        for (int i = 0; i < low.width; ++i) mixed[std::size_t(i)] = r0[i] * (256 - wy) + r1[i] * wy;
        for (int i = 0; i < area.width; ++i) {
            std::size_t m = std::size_t(cols[std::size_t(i)]);
            std::uint32_t w = col_w[std::size_t(i)];
            out[std::size_t(i)] = std::uint8_t((mixed[m] * (256 - w) + mixed[m + 1] * w + (1u << 15)) >> 16);
        }
        detail::blend_coverage(t, y, area.x, area.width, out.data(), p);
    }
}

void Canvas::fill_path(const Path& path, const PathTransform& transform, Color c) {
    if (path.empty() || c.a == 0) return;
    auto& im = *impl_;
    im.lines.clear();
    Point o{im.state.origin.x * im.scale, im.state.origin.y * im.scale};
    detail::flatten(path, transform, im.scale, o, 0.1f, im.lines);
    Rect b = im.bounds_of_lines(1);
    IntRect area = intersect(to_device_bounds(b, 1), im.state.clip);
    if (area.empty()) return;
    im.raster.reset(area);
    for (const auto& l : im.lines) {
        // Every sub-path is closed for filling.
        if (l.points.size() >= 3) im.raster.polygon(l.points.data(), l.points.size());
    }
    im.raster.fill(im.target(), premultiply(c));
}

void Canvas::stroke_path(const Path& path, const PathTransform& transform, float width, Color c) {
    if (path.empty() || c.a == 0 || !(width > 0)) return;
    auto& im = *impl_;
    im.lines.clear();
    Point o{im.state.origin.x * im.scale, im.state.origin.y * im.scale};
    detail::flatten(path, transform, im.scale, o, 0.1f, im.lines);
    im.fill_polylines_stroked(width * im.scale / 2, premultiply(c));
}

void Canvas::draw_image(const Image& image, Rect dest, bool smooth) {
    if (image.empty() || dest.empty()) return;
    auto& im = *impl_;
    const IntRect d = im.snapped(dest);
    const int x0 = d.x, x1 = d.right(), y0 = d.y, y1 = d.bottom();
    Target t = im.target();
    IntRect area = intersect({x0, y0, x1 - x0, y1 - y0}, t.clip);
    if (area.empty()) return;
    int iw = image.width(), ih = image.height();
    auto px = image.pixels();
    float sx = float(iw) / float(x1 - x0), sy = float(ih) / float(y1 - y0);
    std::vector<std::uint32_t> out(std::size_t(area.width));
    for (int y = area.y; y < area.bottom(); ++y) {
        float v = (float(y - y0) + 0.5f) * sy - 0.5f;
        for (int x = area.x; x < area.right(); ++x) {
            float u = (float(x - x0) + 0.5f) * sx - 0.5f;
            std::uint32_t p;
            if (!smooth) {
                int ix = std::clamp(device_round(u), 0, iw - 1);
                int iy = std::clamp(device_round(v), 0, ih - 1);
                p = px[std::size_t(iy) * std::size_t(iw) + std::size_t(ix)];
            } else {
                float fu = std::floor(u), fv = std::floor(v);
                auto wx = std::uint32_t((u - fu) * 256), wy = std::uint32_t((v - fv) * 256);
                int ax = std::clamp(int(fu), 0, iw - 1), bx = std::clamp(int(fu) + 1, 0, iw - 1);
                int ay = std::clamp(int(fv), 0, ih - 1), by = std::clamp(int(fv) + 1, 0, ih - 1);
                auto at = [&](int xx, int yy) { return px[std::size_t(yy) * std::size_t(iw) + std::size_t(xx)]; };
                p = detail::lerp_pixel(detail::lerp_pixel(at(ax, ay), at(bx, ay), wx),
                                       detail::lerp_pixel(at(ax, by), at(bx, by), wx), wy);
            }
            out[std::size_t(x - area.x)] = p;
        }
        detail::blend_pixels(t, y, area.x, area.width, out.data());
    }
}

void Canvas::draw_text(const TextLayout& layout, Point origin, Color c) {
    if (c.a == 0 || layout.glyphs().empty()) return;
    auto& im = *impl_;
    Target t = im.target();
    if (t.clip.empty()) return;
    std::uint32_t p = premultiply(c);
    for (const TextLayout::Glyph& g : layout.glyphs()) {
        float pen_x = im.dx(origin.x + g.x);
        int base_y = snap(im.dy(origin.y + g.baseline));
        // Quarter-pixel pen positions: crisp enough, and four bitmaps per glyph at most.
        float fx = std::floor(pen_x);
        float q = float(device_round((pen_x - fx) * 4)) / 4;
        if (q >= 1) {
            fx += 1;
            q = 0;
        }
        auto bm = layout.bitmap(g, im.scale, q);
        if (!bm || bm->width == 0) continue;
        int gx = saturate_to_int(fx) + bm->left, gy = base_y + bm->top;
        if (gx >= t.clip.right() || gy >= t.clip.bottom() || gx + bm->width <= t.clip.x || gy + bm->height <= t.clip.y)
            continue;
        for (int row = 0; row < bm->height; ++row)
            detail::blend_coverage(t, gy + row, gx, bm->width,
                                   bm->coverage.data() + std::size_t(row) * std::size_t(bm->width), p);
    }
}

}  // namespace toolkit
