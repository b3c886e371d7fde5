#pragma once
// Interactive element kinds: touch areas, focus scopes and the flickable viewport.

#include "toolkit/core/watch.hpp"
#include "toolkit/elements/element.hpp"

namespace toolkit {

// Pointer input over its bounds: hover, press, click, raw pointer events.
class TouchArea : public Element {
public:
    Property<bool> enabled{true};
    Property<CursorShape> mouse_cursor{CursorShape::arrow};
    // Output: the pointer is over the area (or it holds the left-button capture and is inside).
    Property<bool> has_hover{false};
    // Output: the left button went down here and is still held.
    Property<bool> pressed{false};
    // Left button pressed and released inside.
    Callback<void()> clicked;
    // Every press, release and move delivered to the area, in its coordinates.
    Callback<void(const PointerEvent&)> pointer_event;

    // A disabled area still covers what lies below it, but shows no hover and reports nothing.
    bool accepts_pointer() const override { return true; }
    EventResult handle_pointer(const PointerEvent& local) override;
    void capture_cancelled() override { pressed = false; }
    void capture_started() override;
    void capture_ended(const PointerEvent& local, bool inside) override;
    void set_hovered(bool h) override { has_hover = h && enabled(); }
    CursorShape cursor() const override { return enabled() ? mouse_cursor() : CursorShape::arrow; }
};

// Keyboard focus and key handling for its subtree; keys rejected by the focused
// element bubble up through the enclosing focus scopes.
class FocusScope : public Element {
public:
    Property<bool> enabled{true};
    // A left press inside the scope (not on a touch area) focuses it and goes no further;
    // every other pointer event passes through to what lies below.
    Property<bool> press_to_focus{false};
    // Output: the scope holds keyboard focus.
    Property<bool> has_focus{false};
    Callback<EventResult(const KeyEvent&)> key_pressed;
    Callback<EventResult(const KeyEvent&)> key_released;

    bool focusable() const override { return enabled(); }
    bool focus_on_press() const override { return press_to_focus(); }
    bool catches_lost_focus() const override { return true; }
    bool accepts_pointer() const override { return press_to_focus() && enabled(); }
    bool takes_only_press() const override { return true; }
    EventResult handle_pointer(const PointerEvent&) override { return EventResult::accept; }
    EventResult handle_key(const KeyEvent& e) override;
    void set_focused(bool f) override { has_focus = f; }
};

// A scrollable viewport: children form the content, moved by the scroll position
// and clipped to the viewport. Content size defaults to the children's minimum
// size, at least the viewport's; its preferred size is the content's. The scroll
// position stays within 0 .. max_scroll on both axes: one left past the end when
// the content or the viewport changes size is brought back to the end.
class Flickable : public Element {
public:
    Flickable();
    Property<float> scroll_x{0}, scroll_y{0};
    Property<float> content_width, content_height;
    Property<bool> interactive{true};

    float max_scroll_x() const;
    float max_scroll_y() const;
    // Scrolls by `delta` (clamped); returns whether the position changed.
    bool scrollable() const override { return interactive(); }
    bool scroll_by(Point delta) override;
    bool clips_children() const override { return true; }
    void begin_children(Painter& p) override;
    Point children_offset() const override { return {-scroll_x(), -scroll_y()}; }
    LayoutInfo implicit_layout_info(Orientation o) const override;
    std::pair<float, float> slot_of(const Element& child, Orientation o) const override;

private:
    Watch keep_in_range_;
};

}  // namespace toolkit
