#include "toolkit/elements/interaction.hpp"

#include <algorithm>

#include "toolkit/elements/painter.hpp"

namespace toolkit {

EventResult TouchArea::handle_pointer(const PointerEvent& local) {
    if (enabled()) pointer_event(local);
    return EventResult::accept;
}

void TouchArea::capture_started() {
    if (enabled()) pressed = true;
}

void TouchArea::capture_ended(const PointerEvent& local, bool inside) {
    pressed = false;
    handle_pointer(local);
    if (inside && enabled()) clicked();
}

EventResult FocusScope::handle_key(const KeyEvent& e) {
    if (!enabled()) return EventResult::reject;
    if (e.kind == KeyEvent::Kind::release) return key_released(e);
    return key_pressed(e);
}

Flickable::Flickable() {
    // The content is at least its minimum size, and at least the viewport.
    auto content_extent = [this](Orientation o) {
        float extent = 0;
        each_expanded_child([&](const Element& c) { extent = std::max(extent, c.layout_info(o).min); });
        return extent;
    };
    content_width = [this, content_extent] { return std::max(width(), content_extent(Orientation::horizontal)); };
    content_height = [this, content_extent] { return std::max(height(), content_extent(Orientation::vertical)); };

    // How far each offset lies outside its range. The end is read only while scrolled,
    // so a viewport at its start never measures its content for this.
    auto outside = [](float offset, auto end) { return offset < 0 ? offset : offset > 0 ? std::max(0.0f, offset - end()) : 0.0f; };
    keep_in_range_ = on_change(
        [this, outside] {
            return Point{outside(scroll_x(), [this] { return max_scroll_x(); }),
                         outside(scroll_y(), [this] { return max_scroll_y(); })};
        },
        [this] {
            scroll_x = std::clamp(scroll_x(), 0.0f, max_scroll_x());
            scroll_y = std::clamp(scroll_y(), 0.0f, max_scroll_y());
        });
}

float Flickable::max_scroll_x() const { return std::max(0.0f, content_width() - width()); }
float Flickable::max_scroll_y() const { return std::max(0.0f, content_height() - height()); }

bool Flickable::scroll_by(Point delta) {
    if (!interactive()) return false;
    const float nx = std::clamp(scroll_x() + delta.x, 0.0f, max_scroll_x());
    const float ny = std::clamp(scroll_y() + delta.y, 0.0f, max_scroll_y());
    const bool moved = nx != scroll_x() || ny != scroll_y();
    scroll_x = nx;
    scroll_y = ny;
    return moved;
}

void Flickable::begin_children(Painter& p) { p.clip_rect({0, 0, width(), height()}); }

LayoutInfo Flickable::implicit_layout_info(Orientation o) const {
    // A viewport can shrink to nothing but prefers its content's size.
    LayoutInfo content = Element::implicit_layout_info(o);
    return {0, content.preferred, UNBOUNDED, 1};
}

std::pair<float, float> Flickable::slot_of(const Element&, Orientation o) const {
    return {0.0f, o == Orientation::horizontal ? content_width() : content_height()};
}

}  // namespace toolkit
