#pragma once
// Pure rules of the main window's native side: caption hit test geometry, theme and frame
// colours, height fitting and its easing, the stored width and the icon sizes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "win/pixel_rect.hpp"

namespace shadeloom {

// A scale factor fit to divide by: non-finite or not positive counts as 1.
double usable_scale(double scale);

// The bands of the caption hit test in physical px at a DPI (below 96 counts as 96).
struct CaptionBands {
    int border;   // side resize borders, 6 px scaled and rounded
    int caption;  // caption band from the top edge, 44 px scaled and truncated
    int buttons;  // right part of the band left to the title bar buttons, 164 px truncated
    friend bool operator==(const CaptionBands&, const CaptionBands&) = default;
};
CaptionBands caption_bands(int dpi);

// The answer of the hit test; the values are the Win32 HT codes, `pass` leaves it to Windows.
enum class CaptionHit : int { pass = -1, caption = 2, left = 10, right = 11 };
CaptionHit caption_hit(PixelPoint point, const PixelRect& window, int dpi, bool maximized);

// The `theme` setting resolved: "light", "dark", else dark only when AppsUseLightTheme reads 0.
bool resolve_dark(std::string_view theme, std::optional<std::uint32_t> apps_use_light_theme);

// The native frame colours of a theme, as 0xRRGGBB.
struct FrameColors {
    bool immersive_dark;
    std::uint32_t caption;
    std::uint32_t text;
    std::uint32_t border;
};
FrameColors frame_colors(bool dark);
// 0xRRGGBB to a COLORREF (0x00BBGGRR).
std::uint32_t to_colorref(std::uint32_t rgb);

// The height a fit asks for in logical px: `preferred` rounded up (`min_height` when it is not
// finite), at least `min_height`, at most the work height unless that is below `min_height`
// (no cap without a work height; one that is not a number counts as 0).
double fitted_height(double preferred, double min_height, std::optional<double> work_height);

// What a height fit does: the target in logical px, where to move the window first (physical
// px) and whether the height changes at all.
struct HeightPlan {
    double target = 0;
    std::optional<PixelPoint> move;
    bool resize = false;
};
// From the preferred and the window's minimum height (logical), the current physical height,
// the scale factor and, when the native window is known, its monitor's work area and its outer
// rectangle.
HeightPlan plan_height(double preferred, double min_height, int current_physical, double scale,
                       std::optional<PixelRect> work_area, std::optional<PixelRect> window);

inline constexpr double HEIGHT_ANIMATION_SECONDS = 0.14;

// The animated height after `elapsed` seconds (ease-out cubic over 0.14 s); done at the end.
struct EasedHeight {
    double height;
    bool done;
};
EasedHeight eased_height(double start, double target, double elapsed_seconds);

// The width stored for the next start: physical width / scale, rounded (logical px).
int stored_width(int physical_width, double scale);

// The sizes of `icon-small` and `icon-large` at a scale factor: 18 and 40 px scaled, rounded.
struct IconSizes {
    int small;
    int large;
    friend bool operator==(const IconSizes&, const IconSizes&) = default;
};
IconSizes icon_sizes(double scale);

}  // namespace shadeloom
