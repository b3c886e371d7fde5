#pragma once
// ScrollView: a clipped viewport over content at least as large as itself, with
// scroll bars that appear only when the content overflows. The bars lie over
// the content at its edges and take no space from it, so content that wraps to
// the width keeps its layout when a bar appears.

#include <utility>

#include "toolkit/elements/element.hpp"
#include "toolkit/elements/interaction.hpp"

namespace toolkit::widgets {

// One scroll bar of a ScrollView: a thin thumb that widens under the pointer;
// drag it, or press the track to move by a page. It takes the pointer only on
// the strip it draws at its current thickness; the rest of its band lets
// presses through to the content.
class ScrollBar : public Element {
public:
    ScrollBar(Flickable& viewport, Orientation orientation);

    // Output: the content overflows this way (the bar is shown).
    Property<bool> needed;
    Property<bool> hovered{false};
    Property<bool> dragging{false};
    // Thumb along the bar (bar coordinates).
    Property<float> thumb_position, thumb_length;
    // Output: the drawn thickness across (thin at rest, animated).
    Property<float> thickness;

    bool accepts_pointer() const override { return true; }
    bool takes_pointer_at(Point local) const override;
    EventResult handle_pointer(const PointerEvent& local) override;
    void set_hovered(bool h) override { hovered = h; }
    bool scroll_by(Point delta) override { return viewport_.scroll_by(delta); }
    LayoutInfo implicit_layout_info(Orientation) const override { return {0, 0, UNBOUNDED, 1}; }

private:
    float along(Point p) const { return orientation_ == Orientation::vertical ? p.y : p.x; }
    float track_length() const;
    float max_scroll() const;
    float scroll() const;
    void set_scroll(float v);

    Flickable& viewport_;
    Orientation orientation_;
    float grab_ = 0;  // where on the thumb the drag started
};

class ScrollView : public Element {
public:
    ScrollView();

    // The viewport; its children are the content.
    Flickable& viewport() { return *viewport_; }
    template <class E, class... Args>
    E& add_content(Args&&... args) {
        return viewport_->add<E>(std::forward<Args>(args)...);
    }
    ScrollBar& vertical_bar() { return *vertical_; }
    ScrollBar& horizontal_bar() { return *horizontal_; }

    // Pixels per wheel notch are the backend's; this scrolls the viewport.
    bool scroll_by(Point delta) override { return viewport_->scroll_by(delta); }
    // Prefers its content's size and can shrink to nothing.
    LayoutInfo implicit_layout_info(Orientation o) const override;

private:
    Flickable* viewport_ = nullptr;
    ScrollBar* vertical_ = nullptr;
    ScrollBar* horizontal_ = nullptr;
};

}  // namespace toolkit::widgets
