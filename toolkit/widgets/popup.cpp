#include "toolkit/widgets/popup.hpp"

#include "toolkit/elements/shapes.hpp"
#include "toolkit/window/window.hpp"
#include "toolkit/widgets/style.hpp"

namespace toolkit::widgets {

PopupLayer& PopupLayer::of(Element& anyone) {
    Element* root = &anyone;
    while (root->parent()) root = root->parent();
    for (const auto& c : root->children())
        if (auto* layer = dynamic_cast<PopupLayer*>(c.get())) return *layer;
    auto& layer = root->add<PopupLayer>();
    if (auto* window = dynamic_cast<Window*>(root->host())) {
        // A popup left open over a hidden or inactive window could be clicked later
        // and change something the user no longer sees.
        layer.attention_watch_ = on_change([window] { return window->visible() && window->active(); },
                                           [&layer](bool attended) {
                                               if (!attended) layer.dismiss_all();
                                           });
    }
    return layer;
}

PopupLayer::PopupLayer() {
    // Hidden while nothing is open, so the wheel and hit tests pass through it.
    visible = [this] { return any_open(); };
}

bool PopupLayer::any_open() const {
    for (const auto& c : children())
        if (auto* p = dynamic_cast<Popup*>(c.get()); p && p->is_open()) return true;
    return false;
}

void PopupLayer::dismiss_all() {
    for (const auto& c : children())
        if (auto* p = dynamic_cast<Popup*>(c.get()); p && p->is_open()) p->close();
}

EventResult PopupLayer::handle_pointer(const PointerEvent& local) {
    if (local.kind == PointerEvent::Kind::press) dismiss_all();
    return EventResult::accept;
}

Popup::Popup() {
    visible = [this] { return is_open(); };
}

Popup::~Popup() {
    if (owner_slot_) *owner_slot_ = nullptr;
}

void Popup::open(Rect at, Element* focus_target) {
    x = at.x;
    y = at.y;
    width = at.width;
    height = at.height;
    if (!is_open()) {
        TreeHost* host_window = host();
        focus_before_ = host_window ? host_window->focused() : nullptr;
    }
    is_open = true;
    if (focus_target) focus_target->focus();
}

Rectangle& Popup::add_panel() {
    auto& shadow = add<Shadow>();
    shadow.radius = POPUP_RADIUS;
    shadow.offset_y = 4;
    shadow.blur = 14;
    shadow.color = [] { return palette().popup_shadow; };

    auto& panel = add<Rectangle>();
    panel.radius = POPUP_RADIUS;
    panel.background = [] { return palette().popup; };
    panel.border_width = 1;
    panel.border_color = [] { return palette().popup_border; };
    return panel;
}

void Popup::close() {
    if (!is_open()) return;
    is_open = false;
    TreeHost* host_window = host();
    if (host_window && focus_before_ && host_window->focused() != focus_before_) {
        // Only give focus back when it is still inside this popup.
        for (Element* e = host_window->focused(); e; e = e->parent())
            if (e == this) {
                host_window->set_focus(focus_before_);
                break;
            }
    }
    focus_before_ = nullptr;
    closed();
}

PopupSlotBase::~PopupSlotBase() {
    if (!popup_) return;
    popup_->owner_slot_ = nullptr;
    if (Element* layer = popup_->parent()) layer->remove_child(*popup_);
}

}  // namespace toolkit::widgets
