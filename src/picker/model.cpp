#include "picker/model.hpp"

#include <algorithm>
#include <cmath>

#include "color/rounding.hpp"
#include "picker/detail/pixel_math.hpp"

namespace shadeloom {

using namespace picker_detail;

std::uint32_t start_zoom_index(std::uint32_t zoom_setting) {
    for (std::uint32_t i = 0; i < MAGNIFIER_ZOOMS.size(); ++i) {
        if (MAGNIFIER_ZOOMS[i] >= zoom_setting) return i;
    }
    return 3;
}

std::uint32_t step_zoom_index(std::uint32_t index, std::int32_t delta) {
    const std::int64_t next = std::int64_t{index} + delta;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(next, 0, MAGNIFIER_ZOOMS.size() - 1));
}

WheelSteps wheel_steps(std::int32_t remainder, std::int32_t delta) {
    // Fine wheels and touchpads send many small deltas per notch.
    if ((delta > 0 && remainder < 0) || (delta < 0 && remainder > 0)) remainder = 0;
    const std::int64_t sum = std::int64_t{remainder} + delta;
    return WheelSteps{static_cast<std::int32_t>(sum / WHEEL_NOTCH), static_cast<std::int32_t>(sum % WHEEL_NOTCH)};
}

std::int32_t round_i32(double v) { return detail::round_saturate<std::int32_t>(v); }
std::int32_t trunc_i32(double v) { return detail::saturate<std::int32_t>(v); }

std::int32_t hex_text_px(double scale) { return round_i32(13 * scale); }
std::int32_t small_text_px(double scale) { return round_i32(11.5 * scale); }

namespace {

bool covered(const CaptureView& capture, std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= capture.width || y >= capture.height) return false;
    if (capture.monitors.empty()) return true;
    for (const PixelRect& m : capture.monitors) {
        if (x >= m.left && x < m.right && y >= m.top && y < m.bottom) return true;
    }
    return false;
}

}  // namespace

Rgb sample_average(const CaptureView& capture, std::uint32_t spot_size, std::int32_t x, std::int32_t y) {
    const std::int64_t h = spot_size / 2;
    std::uint64_t sum_r = 0, sum_g = 0, sum_b = 0, n = 0;
    for (std::int64_t py = y - h; py <= y + h; ++py) {
        for (std::int64_t px = x - h; px <= x + h; ++px) {
            if (py < 0 || px < 0 || py >= capture.height || px >= capture.width) continue;
            const auto cx = static_cast<std::int32_t>(px), cy = static_cast<std::int32_t>(py);
            if (!covered(capture, cx, cy)) continue;
            const std::uint32_t p = capture.pixels[static_cast<std::size_t>(cy) * capture.width + cx];
            sum_r += (p >> 16) & 0xFF;
            sum_g += (p >> 8) & 0xFF;
            sum_b += p & 0xFF;
            ++n;
        }
    }
    if (n == 0) return Rgb{0, 0, 0};
    return Rgb{static_cast<std::uint8_t>((sum_r + n / 2) / n), static_cast<std::uint8_t>((sum_g + n / 2) / n),
               static_cast<std::uint8_t>((sum_b + n / 2) / n)};
}

MagnifierLayout magnifier_layout(double s) {
    MagnifierLayout m{};
    m.lens = round_i32(176 * s);
    m.padding = round_i32(12 * s);
    m.lens_bar_gap = round_i32(8 * s);
    m.bar_height = round_i32(30 * s);
    m.cursor_gap = round_i32(16 * s);
    m.width = m.lens + 2 * m.padding;
    m.height = m.lens + m.lens_bar_gap + m.bar_height + 2 * m.padding;
    return m;
}

PixelRect place_magnifier(const MagnifierLayout& m, PixelRect mon, std::int32_t cx, std::int32_t cy) {
    // 64-bit so that extreme monitor rectangles cannot overflow.
    const std::int64_t width = m.width, height = m.height, padding = m.padding, gap = m.cursor_gap, lens = m.lens;
    std::int64_t x = cx + gap - padding + width <= mon.right ? cx + gap - padding : cx - gap - lens - padding;
    std::int64_t y = cy + gap - padding + height <= mon.bottom
                         ? cy + gap - padding
                         : cy - gap - lens - m.lens_bar_gap - m.bar_height - padding;
    const auto clamp_axis = [](std::int64_t v, std::int64_t lo, std::int64_t hi) {
        return v < lo ? lo : std::min(v, std::max(lo, hi));
    };
    x = clamp_axis(x, std::int64_t{mon.left} - padding, std::int64_t{mon.right} + padding - width);
    y = clamp_axis(y, std::int64_t{mon.top} - padding, std::int64_t{mon.bottom} + padding - height);
    return PixelRect{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(x + width),
                   static_cast<std::int32_t>(y + height)};
}

std::string rgb_decimal_text(Rgb c) {
    std::string out;
    for (const std::uint8_t v : {c.r, c.g, c.b}) {
        if (!out.empty()) out += ", ";
        if (v >= 100) out += static_cast<char>('0' + v / 100);
        if (v >= 10) out += static_cast<char>('0' + v / 10 % 10);
        out += static_cast<char>('0' + v % 10);
    }
    return out;
}

namespace {

enum SegmentKind : std::uint8_t { COPY, SHADOW, INTERIOR, BAR_FILL, EDGE };
enum AxisFlag : std::uint8_t { GRID = 1, OUTLINE_IN = 2, OUTLINE_OUTER = 4, OUTLINE_INNER = 8 };

constexpr std::uint32_t OUTSIDE_CELL = 0x18181B;
constexpr std::uint32_t BAR_COLOR = 0x1C1D22;
// The lens rim darkens when the sampled colour's brightness score is this or more, else lightens.
constexpr std::uint32_t DARK_RIM_MIN_SCORE = 1100;
// Grid lines lighten a cell whose brightness score is this or less, else darken it.
constexpr std::uint32_t LIGHT_GRID_MAX_SCORE = 1109;

// The per-scale geometry every table and the texts are built from.
struct Geometry {
    double scale;
    double lens_center;  // both coordinates
    double lens_radius, ring_width;
    double bar_center_y, swatch_x, swatch_radius, bar_radius;
    std::int32_t line_width;
};

Geometry geometry(const MagnifierLayout& m, double s) {
    Geometry g{};
    g.scale = s;
    g.lens_center = m.padding + m.lens / 2.0;
    g.lens_radius = m.lens / 2;
    g.ring_width = std::max(4 * s, 3.0);
    g.line_width = std::max(round_i32(s), 1);
    g.bar_center_y = m.padding + m.lens + m.lens_bar_gap + m.bar_height / 2;
    g.swatch_x = m.padding + m.bar_height / 2 + 2 * s;
    g.swatch_radius = 0.26 * m.bar_height;
    g.bar_radius = m.bar_height / 2;
    return g;
}

}  // namespace

bool MagnifierRenderer::set_scale(double scale) {
    if (std::fabs(scale - scale_) < 0.01) return false;
    scale_ = scale;
    layout_ = magnifier_layout(scale);
    build_scale_tables();
    return true;
}

PixelRect MagnifierRenderer::place(const MagnifierFrame& frame) const {
    return place_magnifier(layout_, frame.monitor, frame.cursor_x, frame.cursor_y);
}

void MagnifierRenderer::build_scale_tables() {
    const MagnifierLayout& m = layout_;
    const Geometry g = geometry(m, scale_);
    segments_.clear();
    row_start_.assign(static_cast<std::size_t>(m.height) + 1, 0);
    shadow_pixels_.clear();
    edge_pixels_.clear();
    const double padding = m.padding;
    for (std::int32_t j = 0; j < m.height; ++j) {
        row_start_[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(segments_.size());
        for (std::int32_t k = 0; k < m.width; ++k) {
            const double dx = k + 0.5 - g.lens_center, dy = j + 0.5 - g.lens_center;
            const double r = std::sqrt(dx * dx + dy * dy);
            EdgePixel e{};
            const double dl = std::sqrt(dx * dx + (dy - 2 * g.scale) * (dy - 2 * g.scale)) - g.lens_radius;
            if (-1 < dl && dl < padding) e.lens_shadow = 0.28 * sq(1 - std::max(dl, 0.0) / padding);
            const double db = sdf_pill(k + 0.5, j + 0.5, g.lens_center, g.bar_center_y + 2 * g.scale, m.lens,
                                       m.bar_height, g.bar_radius);
            if (-1 < db && db < 0.8 * padding) e.bar_shadow = 0.25 * sq(1 - std::max(db, 0.0) / (0.8 * padding));
            e.lens_coverage = std::clamp(g.lens_radius - r + 0.5, 0.0, 1.0);
            if (e.lens_coverage > 0) {
                e.inner_coverage = std::clamp(g.lens_radius - g.ring_width - r + 0.5, 0.0, 1.0);
                if (e.inner_coverage > 0) {
                    const double h = std::fabs(r - (g.lens_radius - g.ring_width));
                    if (h < g.line_width) e.highlight = 0.55 * (1 - h / g.line_width);
                }
                e.rim = g.lens_radius - r < 1.5 * g.line_width;
            }
            e.bar_coverage = std::clamp(
                0.5 - sdf_pill(k + 0.5, j + 0.5, g.lens_center, g.bar_center_y, m.lens, m.bar_height, g.bar_radius),
                0.0, 1.0);
            if (e.bar_coverage > 0) {
                const double es = g.swatch_radius - std::sqrt(sq(k + 0.5 - g.swatch_x) + sq(j + 0.5 - g.bar_center_y));
                e.swatch_coverage = std::clamp(es + 0.5, 0.0, 1.0);
                e.swatch_ring = es < g.line_width;
            }
            std::uint8_t kind = EDGE;
            if (e.lens_coverage == 0 && e.bar_coverage == 0) {
                kind = e.lens_shadow == 0 && e.bar_shadow == 0 ? COPY : SHADOW;
            } else if (e.lens_coverage == 1 && e.inner_coverage == 1 && e.highlight == 0 && !e.rim &&
                       e.bar_coverage == 0) {
                kind = INTERIOR;  // mix(N, c, 1) is c exactly: shadows beneath do not matter
            } else if (e.lens_coverage == 0 && e.bar_coverage == 1 && e.swatch_coverage == 0 && e.lens_shadow == 0 &&
                       e.bar_shadow == 0) {
                kind = BAR_FILL;
            }
            if (kind == SHADOW) {
                shadow_pixels_.push_back(e.lens_shadow);
                shadow_pixels_.push_back(e.bar_shadow);
            } else if (kind == EDGE) {
                edge_pixels_.push_back(e);
            }
            const std::size_t first = row_start_[static_cast<std::size_t>(j)];
            if (segments_.size() > first && segments_.back().kind == kind) {
                segments_.back().k1 = k + 1;
            } else {
                segments_.push_back(Segment{k, k + 1, kind});
            }
        }
    }
    row_start_[static_cast<std::size_t>(m.height)] = static_cast<std::uint32_t>(segments_.size());
    cell_dx_.resize(static_cast<std::size_t>(m.width));
    cell_dy_.resize(static_cast<std::size_t>(m.height));
    col_flags_.resize(static_cast<std::size_t>(m.width));
    row_flags_.resize(static_cast<std::size_t>(m.height));
    // Room for the smallest factor, so that zoom steps never allocate.
    const std::size_t most =
        static_cast<std::size_t>(m.width / MAGNIFIER_ZOOMS[0] + 3) * (m.height / MAGNIFIER_ZOOMS[0] + 3);
    cells_plain_.reserve(most);
    cells_grid_.reserve(most);
    table_zoom_ = table_spot_ = 0xFFFFFFFF;
}

void MagnifierRenderer::build_zoom_tables(std::uint32_t zoom_index, std::uint32_t spot_size) {
    table_zoom_ = zoom_index;
    table_spot_ = spot_size;
    const MagnifierLayout& m = layout_;
    const Geometry g = geometry(m, scale_);
    const double zoom = MAGNIFIER_ZOOMS[zoom_index];
    const double half_spot = spot_size / 2;
    // The sampled square's edges, in lens pixels from the centre: [spot_begin, spot_end).
    const double spot_begin = -(half_spot + 0.5) * zoom, spot_end = (half_spot + 0.5) * zoom;
    const bool grid = zoom_index >= 2;
    const auto axis = [&](std::int32_t i, std::int32_t& cell, std::uint8_t& flags) {
        const double from_center = i + 0.5 - g.lens_center;
        const double in_cells = from_center / zoom + 0.5;
        const double cell_start = std::floor(in_cells);
        cell = static_cast<std::int32_t>(cell_start);
        flags = 0;
        if (grid && (in_cells - cell_start) * zoom < 1) flags |= GRID;
        if (from_center >= spot_begin - g.line_width && from_center < spot_end + g.line_width) flags |= OUTLINE_IN;
        if (from_center < spot_begin || from_center >= spot_end) flags |= OUTLINE_OUTER;
        if (from_center < spot_begin + g.line_width || from_center >= spot_end - g.line_width) flags |= OUTLINE_INNER;
    };
    for (std::int32_t k = 0; k < m.width; ++k) {
        axis(k, cell_dx_[static_cast<std::size_t>(k)], col_flags_[static_cast<std::size_t>(k)]);
    }
    for (std::int32_t j = 0; j < m.height; ++j) {
        axis(j, cell_dy_[static_cast<std::size_t>(j)], row_flags_[static_cast<std::size_t>(j)]);
    }
    // Cells are read only inside the lens disc.
    const std::int32_t lo = std::max(0, static_cast<std::int32_t>(std::floor(g.lens_center - g.lens_radius - 1)));
    const std::int32_t hi_x =
        std::min(m.width - 1, static_cast<std::int32_t>(std::ceil(g.lens_center + g.lens_radius + 1)));
    const std::int32_t hi_y =
        std::min(m.height - 1, static_cast<std::int32_t>(std::ceil(g.lens_center + g.lens_radius + 1)));
    cell_min_x_ = cell_dx_[static_cast<std::size_t>(lo)];
    cell_min_y_ = cell_dy_[static_cast<std::size_t>(lo)];
    cells_w_ = cell_dx_[static_cast<std::size_t>(hi_x)] - cell_min_x_ + 1;
    cells_h_ = cell_dy_[static_cast<std::size_t>(hi_y)] - cell_min_y_ + 1;
    cells_plain_.resize(static_cast<std::size_t>(cells_w_) * cells_h_);
    cells_grid_.resize(cells_plain_.size());
}

Rgb MagnifierRenderer::render(PixelBuffer out, const OverlayView& view, const MagnifierFrame& frame,
                              const TextPainter& text) {
    const MagnifierLayout& m = layout_;
    const Geometry g = geometry(m, scale_);
    const CaptureView& cap = view.capture;
    if (frame.zoom_index != table_zoom_ || frame.spot_size != table_spot_) {
        build_zoom_tables(frame.zoom_index, frame.spot_size);
    }
    const PixelRect place = this->place(frame);
    const std::int32_t cx = frame.cursor_x, cy = frame.cursor_y;
    const Rgb sampled = sample_average(cap, frame.spot_size, cx, cy);
    const std::uint32_t sampled_px = pack(sampled);
    const std::uint32_t swatch_ring_px = lighten_px(sampled_px, 0.45);
    const bool dark_rim = brightness_score(sampled_px) >= DARK_RIM_MIN_SCORE;

    for (std::int32_t oy = 0; oy < cells_h_; ++oy) {
        for (std::int32_t ox = 0; ox < cells_w_; ++ox) {
            const std::int64_t px = std::int64_t{cx} + cell_min_x_ + ox, py = std::int64_t{cy} + cell_min_y_ + oy;
            std::uint32_t c = OUTSIDE_CELL;
            if (px >= 0 && py >= 0 && px < cap.width && py < cap.height &&
                covered(cap, static_cast<std::int32_t>(px), static_cast<std::int32_t>(py))) {
                c = cap.pixels[static_cast<std::size_t>(py) * cap.width + static_cast<std::size_t>(px)] & 0xFFFFFF;
            }
            const std::size_t i = static_cast<std::size_t>(oy) * cells_w_ + ox;
            cells_plain_[i] = c;
            cells_grid_[i] = brightness_score(c) <= LIGHT_GRID_MAX_SCORE ? lighten_px(c, 0.12) : darken_px(c, 0.14);
        }
    }
    const auto cell_pixel = [&](std::int32_t k, std::int32_t j) {
        const std::uint8_t cf = col_flags_[static_cast<std::size_t>(k)], rf = row_flags_[static_cast<std::size_t>(j)];
        const std::size_t i = static_cast<std::size_t>(cell_dy_[static_cast<std::size_t>(j)] - cell_min_y_) * cells_w_ +
                              static_cast<std::size_t>(cell_dx_[static_cast<std::size_t>(k)] - cell_min_x_);
        std::uint32_t c = ((cf | rf) & GRID) ? cells_grid_[i] : cells_plain_[i];
        if ((cf & rf & OUTLINE_IN) != 0) {
            if ((cf | rf) & OUTLINE_OUTER) {
                c = 0x000000;
            } else if ((cf | rf) & OUTLINE_INNER) {
                c = 0xFFFFFF;
            }
        }
        return c;
    };

    const double* shadow = shadow_pixels_.data();
    const EdgePixel* edge = edge_pixels_.data();
    const std::int64_t bx0 = view.hint_rect.left, by0 = view.hint_rect.top;
    const std::int64_t bw = view.hint_rect.right - view.hint_rect.left;
    for (std::int32_t j = 0; j < m.height; ++j) {
        const std::int64_t yy = std::clamp<std::int64_t>(std::int64_t{place.top} + j, 0, cap.height - 1);
        const std::uint32_t* cap_row = cap.pixels + static_cast<std::size_t>(yy) * cap.width;
        const bool bubble_row = view.bubble != nullptr && yy >= view.hint_rect.top && yy < view.hint_rect.bottom;
        const std::uint32_t* bubble_row_px = bubble_row ? view.bubble + (yy - by0) * bw : nullptr;
        const auto bg = [&](std::int32_t k) {
            const std::int64_t xx = std::clamp<std::int64_t>(std::int64_t{place.left} + k, 0, cap.width - 1);
            if (bubble_row && xx >= view.hint_rect.left && xx < view.hint_rect.right) {
                return bubble_row_px[xx - bx0] & 0xFFFFFF;
            }
            return cap_row[xx] & 0xFFFFFF;
        };
        std::uint32_t* dst = out.pixels + static_cast<std::size_t>(j) * out.width;
        for (std::uint32_t si = row_start_[static_cast<std::size_t>(j)]; si < row_start_[static_cast<std::size_t>(j) + 1];
             ++si) {
            const Segment& seg = segments_[si];
            switch (seg.kind) {
            case COPY:
                for (std::int32_t k = seg.k0; k < seg.k1; ++k) dst[k] = bg(k);
                break;
            case SHADOW:
                for (std::int32_t k = seg.k0; k < seg.k1; ++k, shadow += 2) {
                    dst[k] = darken_px(darken_px(bg(k), shadow[0]), shadow[1]);
                }
                break;
            case INTERIOR:
                for (std::int32_t k = seg.k0; k < seg.k1; ++k) dst[k] = cell_pixel(k, j);
                break;
            case BAR_FILL:
                for (std::int32_t k = seg.k0; k < seg.k1; ++k) dst[k] = mix_px(bg(k), BAR_COLOR, 0.94);
                break;
            default:
                for (std::int32_t k = seg.k0; k < seg.k1; ++k, ++edge) {
                    const EdgePixel& e = *edge;
                    std::uint32_t pixel = darken_px(darken_px(bg(k), e.lens_shadow), e.bar_shadow);
                    if (e.lens_coverage > 0) {
                        std::uint32_t lens = sampled_px;
                        if (e.inner_coverage > 0) {
                            lens = mix_px(sampled_px, cell_pixel(k, j), e.inner_coverage);
                            if (e.highlight > 0) lens = lighten_px(lens, e.highlight);
                        }
                        if (e.rim) lens = dark_rim ? darken_px(lens, 0.35) : lighten_px(lens, 0.5);
                        pixel = mix_px(pixel, lens, e.lens_coverage);
                    }
                    if (e.bar_coverage > 0) {
                        std::uint32_t bar = mix_px(pixel, BAR_COLOR, 0.94);
                        if (e.swatch_coverage > 0) {
                            bar = mix_px(bar, e.swatch_ring ? swatch_ring_px : sampled_px, e.swatch_coverage);
                        }
                        pixel = mix_px(pixel, bar, e.bar_coverage);
                    }
                    dst[k] = pixel;
                }
                break;
            }
        }
    }

    const std::string hex = hex_string(sampled, frame.hex_upper, frame.hex_hash);
    const std::string rgb = rgb_decimal_text(sampled);
    const std::int32_t hex_px = hex_text_px(scale_), small_px = small_text_px(scale_);
    const TextExtent he = text.measure(hex, hex_px, HEX_TEXT_WEIGHT);
    const TextExtent re = text.measure(rgb, small_px, SMALL_TEXT_WEIGHT);
    const std::int32_t hx = trunc_i32(g.swatch_x + g.swatch_radius + 7 * g.scale);
    const std::int32_t ty = trunc_i32(g.bar_center_y);
    text.draw(out, hx, ty - he.height / 2, 0xFFFFFF, hex, hex_px, HEX_TEXT_WEIGHT);
    const std::int32_t rx = trunc_i32(m.padding + m.lens - 12 * g.scale) - re.width;
    if (std::int64_t{hx} + he.width + trunc_i32(8 * g.scale) <= rx) {
        text.draw(out, rx, ty - re.height / 2, 0xA1A1AA, rgb, small_px, SMALL_TEXT_WEIGHT);
    }
    return sampled;
}

PixelRect hint_bubble_rect(const TextPainter& text, std::string_view hint, double s, PixelRect mon,
                         std::int32_t origin_x, std::int32_t origin_y) {
    const TextExtent te = text.measure(hint, small_text_px(s), SMALL_TEXT_WEIGHT);
    const std::int32_t pad_x = trunc_i32(14 * s), pad_y = trunc_i32(7 * s);
    const std::int32_t width = 2 * pad_x + te.width, height = 2 * pad_y + te.height;
    const std::int32_t x = (mon.left + mon.right) / 2 + (-(width / 2)) - origin_x;
    const std::int32_t y = trunc_i32(18 * s) + mon.top - origin_y;
    return PixelRect{x, y, x + width, y + height};
}

void render_hint_bubble(PixelBuffer out, const CaptureView& cap, PixelRect rect, double s, const TextPainter& text,
                        std::string_view hint) {
    const std::int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    for (std::int32_t j = 0; j < height; ++j) {
        const std::int64_t yy = std::clamp<std::int64_t>(std::int64_t{rect.top} + j, 0, cap.height - 1);
        for (std::int32_t k = 0; k < width; ++k) {
            const std::int64_t xx = std::clamp<std::int64_t>(std::int64_t{rect.left} + k, 0, cap.width - 1);
            std::uint32_t pixel =
                cap.pixels[static_cast<std::size_t>(yy) * cap.width + static_cast<std::size_t>(xx)] & 0xFFFFFF;
            const double edge = sdf_pill(k + 0.5, j + 0.5, width / 2.0, height / 2.0, width, height, height / 2.0);
            const double alpha = 0.9 * std::clamp(0.5 - edge, 0.0, 1.0);
            if (alpha > 0) pixel = mix_px(pixel, BAR_COLOR, alpha);
            out.pixels[static_cast<std::size_t>(j) * out.width + k] = pixel;
        }
    }
    text.draw(out, trunc_i32(14 * s), trunc_i32(7 * s), 0xE4E4E7, hint, small_text_px(s), SMALL_TEXT_WEIGHT);
}

}  // namespace shadeloom
