#include "toolkit/render/canvas.hpp"

#include "toolkit/text/text_layout.hpp"

namespace toolkit {

struct Canvas::Impl {
    PixelBuffer* target;
    float scale;
    IntRect clip;
    Point origin{};
};

Canvas::Canvas(PixelBuffer& target, float scale) : Canvas(target, scale, target.bounds()) {}
Canvas::Canvas(PixelBuffer& target, float scale, IntRect device_clip)
    : impl_(new Impl{&target, scale, intersect(device_clip, target.bounds())}) {}
Canvas::~Canvas() = default;
float Canvas::scale() const { return impl_->scale; }
Point Canvas::origin() const { return impl_->origin; }
void Canvas::save() {}
void Canvas::restore() {}
void Canvas::translate(float dx, float dy) { impl_->origin = {impl_->origin.x + dx, impl_->origin.y + dy}; }
void Canvas::clip_rect(Rect) {}
void Canvas::clip_rounded_rect(Rect, CornerRadii) {}
Rect Canvas::clip_bounds() const { return {}; }
bool Canvas::quick_reject(Rect) const { return false; }
void Canvas::begin_layer(float) {}
void Canvas::end_layer() {}
void Canvas::fill_rect(Rect, Color) {}
void Canvas::fill_rounded_rect(Rect, CornerRadii, Color) {}
void Canvas::draw_border(Rect, CornerRadii, float, Color) {}
void Canvas::draw_shadow(Rect, CornerRadii, Point, float, Color) {}
void Canvas::fill_path(const Path&, const PathTransform&, Color) {}
void Canvas::stroke_path(const Path&, const PathTransform&, float, Color) {}
void Canvas::draw_image(const Image&, Rect, bool) {}
void Canvas::draw_text(const TextLayout&, Point, Color) {}

}  // namespace toolkit
