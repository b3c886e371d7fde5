#include "toolkit/widgets/popup.hpp"

#include <algorithm>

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

Rect PopupLayer::room() const {
    const Rect layer{0, 0, width(), height()};
    auto* window = dynamic_cast<Window*>(host());
    const std::optional<Rect> work = window ? window->work_area() : std::nullopt;
    if (!work) return layer;
    const float x0 = std::max(layer.x, work->x), y0 = std::max(layer.y, work->y);
    const float x1 = std::min(layer.right(), work->right()), y1 = std::min(layer.bottom(), work->bottom());
    // A window wholly off its monitor's work area keeps its popups inside itself.
    if (x1 <= x0 || y1 <= y0) return layer;
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect place_popup(Rect anchor, Size size, Rect room, float gap, float min_height) {
    const float below = room.bottom() - (anchor.bottom() + gap);
    const float above = anchor.y - gap - room.y;
    const bool down = size.height <= below || (size.height > above && below >= above);
    const float space = down ? below : above;
    const float h = std::min({size.height, room.height, std::max(space, min_height)});
    float top = down ? anchor.bottom() + gap : anchor.y - gap - h;
    top = std::clamp(top, room.y, std::max(room.y, room.bottom() - h));
    const float w = std::min(size.width, room.width);
    const float left = std::clamp(anchor.x, room.x, std::max(room.x, room.right() - w));
    return {left, top, w, h};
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
