#include "toolkit/testing/recording_painter.hpp"

#include <algorithm>

namespace toolkit {

std::vector<RecordingPainter::Op> RecordingPainter::of(Op::Kind k) const {
    std::vector<Op> out;
    for (const Op& op : ops)
        if (op.kind == k) out.push_back(op);
    return out;
}

const RecordingPainter::Op* RecordingPainter::find_text(std::string_view text) const {
    for (auto it = ops.rbegin(); it != ops.rend(); ++it)
        if (it->kind == Op::Kind::text && it->text == text) return &*it;
    return nullptr;
}

void RecordingPainter::save() { stack_.push_back(state_); }
void RecordingPainter::restore() {
    if (stack_.empty()) return;
    state_ = stack_.back();
    stack_.pop_back();
}
void RecordingPainter::translate(float dx, float dy) {
    state_.origin.x += dx;
    state_.origin.y += dy;
}
void RecordingPainter::clip_rect(Rect r) {
    const Rect w = place(r);
    const float x0 = std::max(w.x, state_.clip.x), y0 = std::max(w.y, state_.clip.y);
    const float x1 = std::min(w.right(), state_.clip.right()), y1 = std::min(w.bottom(), state_.clip.bottom());
    state_.clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
void RecordingPainter::clip_rounded_rect(Rect r, CornerRadii) { clip_rect(r); }
bool RecordingPainter::quick_reject(Rect r) const {
    const Rect w = place(r);
    return w.right() <= state_.clip.x || w.bottom() <= state_.clip.y || w.x >= state_.clip.right() ||
           w.y >= state_.clip.bottom();
}
void RecordingPainter::begin_layer(float opacity) { ops.push_back({Op::Kind::layer, place({}), {}, {}, opacity, {}}); }
void RecordingPainter::fill_rounded_rect(Rect r, CornerRadii radii, Color c) {
    if (!quick_reject(r)) ops.push_back({Op::Kind::fill, place(r), c, {}, 0, radii});
}
void RecordingPainter::draw_border(Rect r, CornerRadii radii, float width, Color c) {
    if (!quick_reject(r)) ops.push_back({Op::Kind::border, place(r), c, {}, width, radii});
}
void RecordingPainter::draw_shadow(Rect shape, CornerRadii radii, Point offset, float blur, Color c) {
    ops.push_back({Op::Kind::shadow, place(shape.translated(offset.x, offset.y)), c, {}, blur, radii});
}
void RecordingPainter::draw_path(const PathStyle& path, Rect dest) {
    if (!quick_reject(dest)) ops.push_back({Op::Kind::path, place(dest), path.stroke, std::string(path.data), path.stroke_width, {}});
}
void RecordingPainter::draw_image(const Image&, Rect dest, bool) {
    if (!quick_reject(dest)) ops.push_back({Op::Kind::image, place(dest), {}, {}, 0, {}});
}
void RecordingPainter::draw_text(std::string_view text, const FontSpec& font, const TextOptions&, Rect box, Color c) {
    if (!quick_reject(box)) ops.push_back({Op::Kind::text, place(box), c, std::string(text), font.size, {}});
}

}  // namespace toolkit
