#pragma once
// The picker's portable half: zoom steps, spot sampling, magnifier and hint
// bubble geometry and their software rendering into plain pixel buffers.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "color/color.hpp"
#include "win/pixel_rect.hpp"

namespace shadeloom {

inline constexpr std::array<std::uint32_t, 9> MAGNIFIER_ZOOMS{4, 6, 8, 10, 14, 20, 28, 36, 48};

// First index whose factor is at least the stored setting; 3 when none is.
std::uint32_t start_zoom_index(std::uint32_t zoom_setting);
// Steps along MAGNIFIER_ZOOMS, clamped to 0..8.
std::uint32_t step_zoom_index(std::uint32_t index, std::int32_t delta);

inline constexpr std::int32_t WHEEL_NOTCH = 120;  // WHEEL_DELTA
struct WheelSteps {
    std::int32_t steps;      // whole notches, signed
    std::int32_t remainder;  // carried to the next wheel message
};
// Adds a wheel delta to what earlier ones left over: one step per whole notch.
// A turn of direction drops the remainder; a delta of 0 changes nothing.
WheelSteps wheel_steps(std::int32_t remainder, std::int32_t delta);

// 0x00RRGGBB pixels (high byte ignored), stride = width. Monitors are in
// capture coordinates; pixels outside all of them count as outside the
// capture. Empty: the whole capture is covered.
struct CaptureView {
    const std::uint32_t* pixels;
    std::int32_t width, height;
    std::span<const PixelRect> monitors;
};

// Mean of the spot_size x spot_size square around (x, y), rounded half up;
// pixels outside the capture are skipped, black when none is inside.
Rgb sample_average(const CaptureView& capture, std::uint32_t spot_size, std::int32_t x, std::int32_t y);

// The magnifier surface's sizes in pixels: the lens diameter, the padding around lens and bar
// (room for their shadows), the gaps between lens and bar and to the cursor, and the surface.
struct MagnifierLayout {
    std::int32_t lens, padding, lens_bar_gap, bar_height, cursor_gap, width, height;
};
MagnifierLayout magnifier_layout(double scale);
// Where the magnifier surface goes for a cursor at (cx, cy), all in one
// coordinate system: right/below the cursor, flipped at the monitor's edges.
PixelRect place_magnifier(const MagnifierLayout& m, PixelRect monitor, std::int32_t cx, std::int32_t cy);

// The picker's rounding: half away from zero / toward zero, saturating to
// int32, NaN gives 0.
std::int32_t round_i32(double v);
std::int32_t trunc_i32(double v);

// "255, 107, 53"
std::string rgb_decimal_text(Rgb c);

// A caller's 32-bit pixel buffer (0x00RRGGBB, stride = width).
struct PixelBuffer {
    std::uint32_t* pixels;
    std::int32_t width, height;
};

struct TextExtent {
    std::int32_t width, height;  // height is the line box (ascent + descent)
};

// Text measure and draw for the magnifier and the bubble; top is the top of
// the line box. Filled by GDI on Windows, by fakes in tests.
struct TextPainter {
    std::function<TextExtent(std::string_view text, std::int32_t px, std::int32_t weight)> measure;
    std::function<void(PixelBuffer target, std::int32_t x, std::int32_t top, std::uint32_t rgb, std::string_view text,
                       std::int32_t px, std::int32_t weight)>
        draw;
};

inline constexpr std::int32_t HEX_TEXT_WEIGHT = 600;
inline constexpr std::int32_t SMALL_TEXT_WEIGHT = 400;
std::int32_t hex_text_px(double scale);    // round(13 s)
std::int32_t small_text_px(double scale);  // round(11.5 s)

// What the overlay shows beneath the magnifier: the capture, with the bubble
// (when there is one) over it at hint_rect.
struct OverlayView {
    CaptureView capture;
    const std::uint32_t* bubble = nullptr;  // hint_rect's size, stride = its width
    PixelRect hint_rect{0, 0, 0, 0};
};

struct MagnifierFrame {
    std::int32_t cursor_x, cursor_y;  // capture coordinates
    PixelRect monitor;                // capture coordinates
    std::uint32_t zoom_index;
    std::uint32_t spot_size;
    bool hex_upper, hex_hash;
};

// Renders magnifiers for one scale at a time, keeping the per-scale and
// per-zoom tables so that a move only redoes what depends on the cursor.
class MagnifierRenderer {
public:
    // Adopts a new scale unless it is within 0.01 of the current one; true
    // when the scale (and with it the layout) changed.
    bool set_scale(double scale);
    double scale() const { return scale_; }
    const MagnifierLayout& layout() const { return layout_; }
    // Where the surface for this frame goes, in capture coordinates.
    PixelRect place(const MagnifierFrame& frame) const;
    // Renders into out (layout().width x layout().height) and gives the sampled colour.
    Rgb render(PixelBuffer out, const OverlayView& view, const MagnifierFrame& frame, const TextPainter& text);

    struct Segment {
        std::int32_t k0, k1;
        std::uint8_t kind;
    };
    struct EdgePixel {
        // Coverage of the lens disc, of its inside within the ring, of the bar and of the swatch.
        double lens_shadow, bar_shadow, lens_coverage, inner_coverage, highlight, bar_coverage, swatch_coverage;
        bool rim, swatch_ring;
    };

private:
    void build_scale_tables();
    void build_zoom_tables(std::uint32_t zoom_index, std::uint32_t spot_size);

    double scale_ = 0;
    MagnifierLayout layout_{};
    std::vector<Segment> segments_;
    std::vector<std::uint32_t> row_start_;  // H + 1 offsets into segments_
    std::vector<double> shadow_pixels_;     // two factors per SHADOW pixel
    std::vector<EdgePixel> edge_pixels_;
    // Per zoom and spot: cell offsets, grid and outline classes by column/row.
    std::uint32_t table_zoom_ = 0xFFFFFFFF, table_spot_ = 0xFFFFFFFF;
    std::vector<std::int32_t> cell_dx_, cell_dy_;
    std::vector<std::uint8_t> col_flags_, row_flags_;
    std::int32_t cell_min_x_ = 0, cell_min_y_ = 0, cells_w_ = 0, cells_h_ = 0;
    std::vector<std::uint32_t> cells_plain_, cells_grid_;
};

// The hint bubble's rectangle in capture coordinates for a monitor given in
// screen coordinates; measures the text.
PixelRect hint_bubble_rect(const TextPainter& text, std::string_view hint, double scale, PixelRect monitor_screen,
                         std::int32_t origin_x, std::int32_t origin_y);
// Renders the bubble (rect's size) over the capture into out.
void render_hint_bubble(PixelBuffer out, const CaptureView& capture, PixelRect rect, double scale, const TextPainter& text,
                        std::string_view hint);

}  // namespace shadeloom
