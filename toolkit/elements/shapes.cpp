/*
 * Paints the drawing element kinds through the Painter in each element's own coordinates, from 0,0
 * to its width and height. Each paint reads its properties and returns early when nothing would
 * show: an empty rectangle, a transparent colour, an empty image or empty path data. The
 * begin_children hooks set the children's clip or open an opacity layer, and end_children closes
 * that layer.
 */
#include "toolkit/elements/shapes.hpp"

#include <algorithm>

namespace toolkit {

Color animation_lerp(Color a, Color b, float t) { return lerp_premultiplied(a, b, t); }

CornerRadii Rectangle::radii() const {
    const CornerRadii four = corner_radii();
    if (!four.is_zero()) return four;
    return CornerRadii(radius());
}

void Rectangle::paint(Painter& p) {
    const Rect r{0, 0, width(), height()};
    if (r.empty()) return;
    const CornerRadii rr = radii();
    const Color bg = background();
    if (!bg.is_transparent()) p.fill_rounded_rect(r, rr, bg);
    const float bw = border_width();
    const Color bc = border_color();
    if (bw > 0 && !bc.is_transparent()) p.draw_border(r, rr, bw, bc);
}

void Rectangle::begin_children(Painter& p) {
    if (!clip()) return;
    const float bw = std::max(0.0f, border_width());
    const CornerRadii rr = radii();
    // Each inner radius is the outer one minus the border, floored at 0. With a 3 px border,
    // radius 8 becomes 5 and radius 2 becomes 0.
    auto inner = [bw](float v) { return std::max(0.0f, v - bw); };
    p.clip_rounded_rect({bw, bw, width() - 2 * bw, height() - 2 * bw},
                        {inner(rr.top_left), inner(rr.top_right), inner(rr.bottom_right), inner(rr.bottom_left)});
}

void Shadow::paint(Painter& p) {
    const Color c = color();
    if (c.is_transparent()) return;
    p.draw_shadow({0, 0, width(), height()}, CornerRadii(radius()), {offset_x(), offset_y()}, blur(), c);
}

Rect Shadow::visual_bounds() const {
    // A Gaussian of sigma blur/2 fades out within 3 sigma.
    const float spread = std::max(0.0f, blur()) * 1.5f + 1;
    return Rect{offset_x(), offset_y(), width(), height()}.inflated(spread);
}

void Clip::begin_children(Painter& p) {
    const Rect r{0, 0, width(), height()};
    if (radius() > 0)
        p.clip_rounded_rect(r, CornerRadii(radius()));
    else
        p.clip_rect(r);
}

// Clamping keeps the layer alpha valid when opacity is bound or animated out of 0..1.
void Opacity::begin_children(Painter& p) { p.begin_layer(std::clamp(opacity(), 0.0f, 1.0f)); }
void Opacity::end_children(Painter& p) { p.end_layer(); }

void ImageView::paint(Painter& p) {
    const Image& img = source();
    if (img.empty()) return;
    p.draw_image(img, {0, 0, width(), height()}, smooth());
}

LayoutInfo ImageView::implicit_layout_info(Orientation o) const {
    const Image& img = source();
    // The natural size is the image's pixel size. A 100×40 image prefers width 100 but can shrink
    // to 0 or stretch without limit.
    const float n = float(o == Orientation::horizontal ? img.width() : img.height());
    return {0, n, UNBOUNDED, 1};
}

void ImageView::init_accessibility(Accessibility& a) { a.role = AccessibleRole::image; }

void PathView::paint(Painter& p) {
    const std::string& data = commands();
    if (data.empty()) return;
    PathStyle style;
    style.data = data;
    style.view_box = {view_box_x(), view_box_y(), view_box_width(), view_box_height()};
    style.stroke = stroke();
    style.stroke_width = stroke_width();
    style.fill = fill();
    if (style.fill.is_transparent() && (style.stroke.is_transparent() || style.stroke_width <= 0)) return;
    p.draw_path(style, {0, 0, width(), height()});
}

}  // namespace toolkit
