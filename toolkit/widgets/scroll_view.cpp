#include "toolkit/widgets/scroll_view.hpp"

#include <algorithm>

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/widgets/style.hpp"

namespace toolkit::widgets {

using namespace std::chrono_literals;

namespace {
constexpr float MIN_THUMB = 24;
constexpr float INSET = 2;  // track ends and the gap to the view's edge
}  // namespace

ScrollBar::ScrollBar(Flickable& viewport, Orientation orientation) : viewport_(viewport), orientation_(orientation) {
    const bool vertical = orientation == Orientation::vertical;
    needed = [this, vertical] { return vertical ? viewport_.max_scroll_y() > 0.5f : viewport_.max_scroll_x() > 0.5f; };
    visible = [this] { return needed(); };
    thumb_length = [this, vertical] {
        const float track = track_length();
        const float view = vertical ? viewport_.height() : viewport_.width();
        const float content = vertical ? viewport_.content_height() : viewport_.content_width();
        if (content <= 0) return track;
        return std::min(track, std::max(MIN_THUMB, track * view / content));
    };
    thumb_position = [this] {
        const float range = track_length() - thumb_length();
        const float max = max_scroll();
        return INSET + (max > 0 ? range * scroll() / max : 0);
    };

    // Thin at rest, wider with a track behind it under the pointer or while dragged.
    auto& track = add<Rectangle>();
    auto active = [this] { return hovered() || dragging(); };
    thickness = animate([active] { return active() ? 6.0f : 2.0f; }, 120ms, linear());
    track.visible = active;
    track.radius = 4;
    track.background = [] { return palette().scrollbar_track; };
    track.x = [vertical] { return vertical ? 1.0f : 0.0f; };
    track.y = [vertical] { return vertical ? 0.0f : 1.0f; };
    track.width = [this, vertical] { return vertical ? width() - 2 : width(); };
    track.height = [this, vertical] { return vertical ? height() : height() - 2; };

    auto& thumb = add<Rectangle>();
    thumb.radius = [this] { return thickness() / 2; };
    thumb.background = [this] {
        return dragging() || hovered() ? palette().scrollbar_thumb_hover : palette().scrollbar_thumb;
    };
    // The thumb keeps to the outer edge of the bar as it widens.
    thumb.x = [this, vertical] { return vertical ? width() - INSET - thickness() : thumb_position(); };
    thumb.y = [this, vertical] { return vertical ? thumb_position() : height() - INSET - thickness(); };
    thumb.width = [this, vertical] { return vertical ? thickness() : thumb_length(); };
    thumb.height = [this, vertical] { return vertical ? thumb_length() : thickness(); };
}

bool ScrollBar::takes_pointer_at(Point local) const {
    // From the thumb's inner edge out to the view's edge.
    const float across = orientation_ == Orientation::vertical ? width() - local.x : height() - local.y;
    return across <= INSET + thickness();
}

float ScrollBar::track_length() const {
    const float extent = orientation_ == Orientation::vertical ? height() : width();
    return std::max(0.0f, extent - 2 * INSET);
}

float ScrollBar::max_scroll() const {
    return orientation_ == Orientation::vertical ? viewport_.max_scroll_y() : viewport_.max_scroll_x();
}

float ScrollBar::scroll() const {
    return orientation_ == Orientation::vertical ? viewport_.scroll_y() : viewport_.scroll_x();
}

void ScrollBar::set_scroll(float v) {
    v = std::clamp(v, 0.0f, max_scroll());
    if (orientation_ == Orientation::vertical)
        viewport_.scroll_y = v;
    else
        viewport_.scroll_x = v;
}

EventResult ScrollBar::handle_pointer(const PointerEvent& local) {
    using Kind = PointerEvent::Kind;
    const float at = along(local.position);
    if (local.kind == Kind::press && local.button == PointerButton::left) {
        const float start = thumb_position(), length = thumb_length();
        if (at >= start && at < start + length) {
            grab_ = at - start;
            dragging = true;
        } else {
            // A page towards the press, as the native bars do.
            const float page = orientation_ == Orientation::vertical ? viewport_.height() : viewport_.width();
            set_scroll(scroll() + (at < start ? -page : page) * 0.875f);
        }
    } else if (local.kind == Kind::move && dragging()) {
        const float range = track_length() - thumb_length();
        if (range > 0) set_scroll((at - grab_ - INSET) / range * max_scroll());
    } else if (local.kind == Kind::release && local.button == PointerButton::left) {
        dragging = false;
    }
    return EventResult::accept;
}

ScrollView::ScrollView() {
    viewport_ = &add<Flickable>();
    viewport_->fill();
    // Content follows the view's width (down to its minimum) and takes its preferred height.
    auto content = [this](Orientation o) {
        LayoutInfo info{0, 0, UNBOUNDED, 1};
        viewport_->each_expanded_child([&](const Element& c) {
            const LayoutInfo ci = c.layout_info(o);
            info.min = std::max(info.min, ci.min);
            info.preferred = std::max(info.preferred, ci.preferred);
        });
        return info;
    };
    viewport_->content_width = [this, content] {
        return std::max(viewport_->width(), content(Orientation::horizontal).min);
    };
    viewport_->content_height = [this, content] {
        return std::max(viewport_->height(), content(Orientation::vertical).preferred);
    };

    vertical_ = &add<ScrollBar>(*viewport_, Orientation::vertical);
    horizontal_ = &add<ScrollBar>(*viewport_, Orientation::horizontal);
    vertical_->x = [this] { return width() - SCROLLBAR_WIDTH; };
    vertical_->y = 0;
    vertical_->width = SCROLLBAR_WIDTH;
    vertical_->height = [this] { return height() - (horizontal_->needed() ? SCROLLBAR_WIDTH : 0); };
    horizontal_->x = 0;
    horizontal_->y = [this] { return height() - SCROLLBAR_WIDTH; };
    horizontal_->height = SCROLLBAR_WIDTH;
    horizontal_->width = [this] { return width() - (vertical_->needed() ? SCROLLBAR_WIDTH : 0); };
}

LayoutInfo ScrollView::implicit_layout_info(Orientation o) const {
    const LayoutInfo content = viewport_->layout_info(o);
    return {0, content.preferred, UNBOUNDED, 1};
}

}  // namespace toolkit::widgets
