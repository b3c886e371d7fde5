/*
 * Computes the main window's native geometry and look as plain functions of their inputs, without
 * Windows calls. Caption hit bands come from the DPI, the frame colours from the theme, and the
 * fitted height with its animation, stored width and icon sizes from the scale. Every use of the
 * scale goes through usable_scale, so a zero or non-finite scale acts as 1.
 */
#include "win/window_rules.hpp"

#include <algorithm>
#include <cmath>

#include "color/rounding.hpp"

namespace shadeloom {

using detail::round_saturate;
using detail::saturate;

// NaN, infinities, 0 and negatives all give 1.
double usable_scale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

CaptionBands caption_bands(int dpi) {
    // Integer arithmetic on the DPI, so exact cases (6 x 1.25 = 7.5) cannot fall a pixel short.
    const long long d = std::max(dpi, 96);
    // +48 is half of 96, so the border rounds half up while the caption and buttons truncate: at
    // 120 DPI they are 8, 55 and 205, and at 96 DPI 6, 44 and 164.
    return {saturate<int>(double((6 * d + 48) / 96)), saturate<int>(double(44 * d / 96)),
            saturate<int>(double(164 * d / 96))};
}

CaptionHit caption_hit(PixelPoint p, const PixelRect& w, int dpi, bool maximized) {
    const CaptionBands b = caption_bands(dpi);
    // 64-bit sums: a window near the edge of the coordinate range must not overflow.
    const long long x = p.x, y = p.y;
    // Side borders take precedence over the caption and are skipped when maximized.
    if (!maximized) {
        if (x < (long long)w.left + b.border) return CaptionHit::left;
        if (x >= (long long)w.right - b.border) return CaptionHit::right;
    }
    // Left 0, right 1000, top 0 at 96 DPI: x 3 gives left, x 995 right, (500, 20) caption, and
    // (900, 20) pass, since 900 is past 1000 - 164.
    if (y < (long long)w.top + b.caption && x < (long long)w.right - b.buttons) return CaptionHit::caption;
    return CaptionHit::pass;
}

bool resolve_dark(std::string_view theme, std::optional<std::uint32_t> apps_use_light_theme) {
    if (theme == "light") return false;
    if (theme == "dark") return true;
    // Any other theme reads the system value; a missing one compares unequal to 0 and gives light.
    return apps_use_light_theme == 0u;
}

FrameColors frame_colors(bool dark) {
    if (dark) return {true, 0x111215, 0xECECF1, 0x2A2C32};
    return {false, 0xF4F5F7, 0x121419, 0xE3E5EA};
}

std::uint32_t to_colorref(std::uint32_t rgb) {
    // Swaps the red and blue bytes: 0x112233 becomes 0x332211.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

double fitted_height(double preferred, double min_height, std::optional<double> work_height) {
    // With min 200, preferred 300.2 and work 250 give 250, and work 150 gives 200; a NaN or
    // infinite preferred gives 200.
    const double wanted = std::isfinite(preferred) ? std::max(std::ceil(preferred), min_height) : min_height;
    if (!work_height) return wanted;
    // The floor comes after the cap: a work area below the window's own minimum still gets
    // that minimum, instead of a height the window refuses.
    const double most = std::isnan(*work_height) ? min_height : std::max(*work_height, min_height);
    return std::min(wanted, most);
}

HeightPlan plan_height(double preferred, double min_height, int current_physical, double scale,
                       std::optional<PixelRect> work_area, std::optional<PixelRect> window) {
    const double s = usable_scale(scale);
    HeightPlan plan;
    const bool placed = work_area && window;
    const std::optional<double> work_height = placed ? std::optional(work_area->height() / s) : std::nullopt;
    plan.target = fitted_height(preferred, min_height, work_height);
    // A target taller than the room below the window's top moves the window up so its bottom meets
    // the work area's bottom, never above its top. Example: scale 1.5, bottom 1080, top 700,
    // target 400. Only 253.3 px fit, so y = 1080 - 600 = 480.
    if (placed && plan.target > double(work_area->bottom - window->top) / s) {
        const int y = saturate<int>(double(work_area->bottom) - round_saturate<int>(s * plan.target));
        plan.move = PixelPoint{window->left, std::max(y, work_area->top)};
    }
    const double current = current_physical / s;
    // A change under one logical pixel is no resize.
    plan.resize = !(std::abs(plan.target - current) < 1.0);
    return plan;
}

EasedHeight eased_height(double start, double target, double elapsed_seconds) {
    const double t = std::min(std::max(elapsed_seconds, 0.0) / HEIGHT_ANIMATION_SECONDS, 1.0);
    if (t >= 1.0) return {target, true};
    const double rest = 1.0 - t;
    // Ease-out cubic: half the time covers 87.5%, so 100 to 200 at 0.07 s gives 187.5; a negative
    // elapsed time holds at start.
    return {start + (target - start) * (1.0 - rest * rest * rest), false};
}

int stored_width(int physical_width, double scale) {
    // 1500 physical px at scale 1.5 stores 1000.
    return round_saturate<int>(physical_width / usable_scale(scale));
}

IconSizes icon_sizes(double scale) {
    const double s = usable_scale(scale);
    // Scale 1.5 gives 27 and 60; an unusable scale gives 18 and 40.
    return {std::max(0, round_saturate<int>(18 * s)), std::max(0, round_saturate<int>(40 * s))};
}

}  // namespace shadeloom
