#pragma once
// The seam elements paint through. The renderer's canvas implements it; tests
// record the calls. Coordinates are logical px relative to the current origin.

#include <string>
#include <string_view>

#include "toolkit/render/color.hpp"
#include "toolkit/render/geometry.hpp"
#include "toolkit/render/image.hpp"

namespace toolkit {

enum class HAlign : std::uint8_t { left, center, right };
enum class VAlign : std::uint8_t { top, center, bottom };

// A font by family (empty: the window's default), size in logical px and weight.
struct FontSpec {
    std::string family;
    float size = 13;
    int weight = 400;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// How text sits in its box.
struct TextOptions {
    bool wrap = false;   // break at spaces (and between CJK characters)
    bool elide = false;  // end the last line that fits with "…"
    HAlign horizontal = HAlign::left;
    VAlign vertical = VAlign::top;
    friend bool operator==(const TextOptions&, const TextOptions&) = default;
};

// A path in SVG path-data syntax, drawn from its view box into a destination box.
struct PathStyle {
    std::string_view data;
    Rect view_box{0, 0, 24, 24};
    Color stroke;
    float stroke_width = 0;  // logical px, whatever the view-box scale
    Color fill;
};

class Painter {
public:
    virtual ~Painter() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(float dx, float dy) = 0;
    virtual void clip_rect(Rect r) = 0;
    virtual void clip_rounded_rect(Rect r, CornerRadii radii) = 0;
    // True when nothing inside `r` can show (outside the clip).
    virtual bool quick_reject(Rect r) const = 0;
    // Everything up to end_layer() is composited at `opacity` as one group.
    virtual void begin_layer(float opacity) = 0;
    virtual void end_layer() = 0;

    virtual void fill_rounded_rect(Rect r, CornerRadii radii, Color c) = 0;
    // A border of `width` inside the bounds of `r`.
    virtual void draw_border(Rect r, CornerRadii radii, float width, Color c) = 0;
    virtual void draw_shadow(Rect shape, CornerRadii radii, Point offset, float blur, Color c) = 0;
    virtual void draw_path(const PathStyle& path, Rect dest) = 0;
    virtual void draw_image(const Image& image, Rect dest, bool smooth) = 0;
    virtual void draw_text(std::string_view text, const FontSpec& font, const TextOptions& options, Rect box,
                           Color c) = 0;
};

}  // namespace toolkit
