#pragma once
// Drawing element kinds: rectangles, shadows, clips, opacity layers, images, paths.

#include <string>

#include "toolkit/elements/element.hpp"
#include "toolkit/elements/painter.hpp"
#include "toolkit/render/color.hpp"
#include "toolkit/render/image.hpp"

namespace toolkit {

// A filled rectangle with an optional border drawn inside its bounds and rounded
// corners (one radius, or four when `corner_radii` is set).
class Rectangle : public Element {
public:
    Property<Color> background;
    Property<float> border_width{0};
    Property<Color> border_color;
    Property<float> radius{0};
    // Per-corner radii; used instead of `radius` when any is above 0.
    Property<CornerRadii> corner_radii;
    // Clips the children to the rounded inner edge of the border.
    Property<bool> clip{false};

    CornerRadii radii() const;
    void paint(Painter& p) override;
    bool clips_children() const override { return clip(); }
    void begin_children(Painter& p) override;
};

// A blurred shadow under a rounded shape of the element's geometry.
class Shadow : public Element {
public:
    Property<Color> color;
    Property<float> offset_x{0}, offset_y{0};
    Property<float> blur{0};
    Property<float> radius{0};

    void paint(Painter& p) override;
    Rect visual_bounds() const override;
};

// Clips its children to its bounds (rounded when `radius` is above 0).
class Clip : public Element {
public:
    Property<float> radius{0};
    bool clips_children() const override { return true; }
    void begin_children(Painter& p) override;
};

// Draws its children as one group at `opacity`.
class Opacity : public Element {
public:
    Property<float> opacity{1};
    void begin_children(Painter& p) override;
    void end_children(Painter& p) override;
};

// A raster image stretched into the element's bounds.
class ImageView : public Element {
public:
    Property<Image> source;
    Property<bool> smooth{true};

    void paint(Painter& p) override;
    bool sizes_to_content() const override { return true; }
    LayoutInfo implicit_layout_info(Orientation o) const override;

protected:
    void init_accessibility(Accessibility& a) override;
};

// SVG path data in a view box, scaled into the element's bounds, stroked and/or filled.
class PathView : public Element {
public:
    Property<std::string> commands;
    Property<float> view_box_x{0}, view_box_y{0}, view_box_width{24}, view_box_height{24};
    Property<Color> stroke;
    Property<float> stroke_width{0};
    Property<Color> fill;

    void paint(Painter& p) override;
};

// Interpolation for animated colours (premultiplied: no grey mid-way from transparent).
Color animation_lerp(Color a, Color b, float t);

}  // namespace toolkit
