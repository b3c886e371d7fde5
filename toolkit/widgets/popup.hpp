#pragma once
// Popups (combo box lists, menus) live in the window's popup layer, drawn over
// everything else. While one is open the layer takes every press outside it and
// dismisses it, swallowing that press. Every popup closes when the window is
// hidden or loses activation, as native lists and menus do.

#include <utility>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/watch.hpp"
#include "toolkit/elements/element.hpp"

namespace toolkit {
class Rectangle;
}

namespace toolkit::widgets {

class Popup;

// The last child of a window's root, created on first use.
class PopupLayer : public Element {
public:
    PopupLayer();
    // The layer of the tree `anyone` belongs to.
    static PopupLayer& of(Element& anyone);

    // Closes every open popup, as an outside click does.
    void dismiss_all();
    bool any_open() const;
    // Where popups may go (layer coordinates): the window, within the work area of the
    // monitor it is on, so that no popup runs off the screen.
    Rect room() const;

    bool accepts_pointer() const override { return any_open(); }
    EventResult handle_pointer(const PointerEvent& local) override;
    bool scroll_by(Point) override { return any_open(); }  // no wheel reaches what lies under a popup
    LayoutInfo implicit_layout_info(Orientation) const override { return {0, 0, UNBOUNDED, 1}; }

private:
    Watch attention_watch_;
};

// A popup's root: placed in window coordinates, shown with open() and hidden
// with close(). Its owner keeps it through a PopupSlot.
class Popup : public Element {
public:
    Popup();
    ~Popup() override;

    Property<bool> is_open{false};
    // Runs after the popup closed (picked, dismissed or closed by its owner).
    Callback<void()> closed;

    // Shows the popup at window coordinates and gives keyboard focus to `focus_target`
    // (when set); focus goes back to what had it on close.
    void open(Rect at, Element* focus_target = nullptr);
    void close();

protected:
    // The look every popup shares: a soft shadow under a bordered, rounded panel.
    // Returns the panel, to which the popup adds its content.
    Rectangle& add_panel();

private:
    friend class PopupSlotBase;
    Element* focus_before_ = nullptr;
    Popup** owner_slot_ = nullptr;
};

// Where a popup of `size` goes beside `anchor` (both in layer coordinates) within
// `room`: below it when it fits there, else above, else on the side with more
// space, shortened to that space but not below `min_height`; then moved and
// narrowed to stay inside.
Rect place_popup(Rect anchor, Size size, Rect room, float gap, float min_height);

class PopupSlotBase {
protected:
    PopupSlotBase() = default;
    ~PopupSlotBase();
    void adopt(Popup* p) {
        popup_ = p;
        p->owner_slot_ = &popup_;
    }
    Popup* popup_ = nullptr;

public:
    PopupSlotBase(const PopupSlotBase&) = delete;
    PopupSlotBase& operator=(const PopupSlotBase&) = delete;
};

// Owns one popup of type P for a widget: made in the widget's popup layer on
// first use, removed with the slot. Declare it as the widget's last member.
template <class P>
class PopupSlot : public PopupSlotBase {
public:
    template <class... Args>
    P& get(Element& owner, Args&&... args) {
        if (!popup_) adopt(&PopupLayer::of(owner).template add<P>(std::forward<Args>(args)...));
        return static_cast<P&>(*popup_);
    }
    P* existing() const { return static_cast<P*>(popup_); }
};

}  // namespace toolkit::widgets
