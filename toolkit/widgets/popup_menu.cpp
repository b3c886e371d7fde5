#include "toolkit/widgets/popup_menu.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_service.hpp"
#include "toolkit/widgets/style.hpp"

namespace toolkit::widgets {

namespace {
constexpr float PADDING = 4;
constexpr float ITEM_HEIGHT = 30;
constexpr float TEXT_INSET = 12;
constexpr float MIN_WIDTH = 140;
}  // namespace

PopupMenu::PopupMenu() {
    auto& panel = add_panel();

    // One row per item, rebuilt when the list changes (menus are short).
    auto& rows = panel.add<Element>();
    rows.x = 0;
    rows.y = 0;
    auto build = [this, &rows] {
        rows.clear_children();
        const auto list = items();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int index = int(i);
            const MenuItem item = list[i];
            auto& row = rows.add<Element>();
            row.x = PADDING;
            row.y = PADDING + ITEM_HEIGHT * float(i);
            row.width = [this] { return width() - 2 * PADDING; };
            row.height = ITEM_HEIGHT;
            auto& fill = row.add<Rectangle>();
            fill.radius = CONTROL_RADIUS;
            fill.background = [this, index] {
                return highlighted() == index ? palette().item_hover : Color::transparent();
            };
            auto& label = row.add<Text>();
            label.text = item.text;
            label.x = TEXT_INSET;
            label.y = 0;
            label.height = ITEM_HEIGHT;
            label.vertical_alignment = VAlign::center;
            label.color = [enabled = item.enabled] { return enabled ? palette().text : palette().text_disabled; };
            if (!item.shortcut.empty()) {
                auto& hint = row.add<Text>();
                hint.text = item.shortcut;
                hint.x = [&row, &hint] { return row.width() - TEXT_INSET - hint.width(); };
                hint.y = 0;
                hint.height = ITEM_HEIGHT;
                hint.vertical_alignment = VAlign::center;
                hint.color = [enabled = item.enabled] {
                    return enabled ? palette().text_secondary : palette().text_disabled;
                };
            }
            auto& touch = row.add<TouchArea>();
            touch.enabled = item.enabled;
            touch.pointer_event = [this, index](const PointerEvent& e) {
                if (e.kind == PointerEvent::Kind::move) highlighted = index;
            };
            touch.clicked = [this, index] { pick(index); };
        }
    };
    watch_ = on_change(items, build);
    build();
}

Size PopupMenu::menu_size() const {
    float w = MIN_WIDTH;
    TextService& ts = TextService::current();
    const FontSpec font = host() ? host()->default_font() : FontSpec{};
    for (const MenuItem& item : items()) {
        float row = TEXT_INSET + ts.natural_size(item.text, font).width + TEXT_INSET;
        if (!item.shortcut.empty()) row += 32 + ts.natural_size(item.shortcut, font).width;
        w = std::max(w, row + 2 * PADDING);
    }
    return {std::ceil(w), 2 * PADDING + ITEM_HEIGHT * float(items().size())};
}

void PopupMenu::popup(Point at) {
    const Size s = menu_size();
    auto* layer = dynamic_cast<PopupLayer*>(parent());
    const Rect room = layer ? layer->room() : Rect{at.x, at.y, s.width, s.height};
    // Flip left or up rather than run off the screen, as native menus do.
    const float left = at.x + s.width > room.right() ? at.x - s.width : at.x;
    highlighted = -1;
    open(place_popup({left, at.y, 0, 0}, s, room, 0, s.height), this);
}

void PopupMenu::step(int direction) {
    const auto& list = items();
    const int n = int(list.size());
    if (n == 0) return;
    int i = highlighted();
    for (int k = 0; k < n; ++k) {
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        if (list[std::size_t(i)].enabled) {
            highlighted = i;
            return;
        }
    }
}

void PopupMenu::pick(int index) {
    const auto& list = items();
    if (index < 0 || index >= int(list.size()) || !list[std::size_t(index)].enabled) return;
    close();
    activated(index);
}

EventResult PopupMenu::handle_key(const KeyEvent& e) {
    if (e.kind != KeyEvent::Kind::press) return EventResult::accept;  // typed text goes nowhere
    switch (e.key) {
        case Key::up: step(-1); break;
        case Key::down: step(1); break;
        case Key::home:
            highlighted = -1;
            step(1);
            break;
        case Key::end:
            highlighted = -1;
            step(-1);
            break;
        case Key::enter:
        case Key::space: pick(highlighted()); break;
        case Key::escape: close(); break;
        case Key::tab:
            close();
            return EventResult::reject;  // on to the window, which moves the focus
        default: break;
    }
    return EventResult::accept;
}

}  // namespace toolkit::widgets
