#include "ui/header/card_button.hpp"

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/interaction.hpp"
#include "ui/icon.hpp"

namespace ui {

using namespace std::chrono_literals;

CardButton::CardButton() {
    fixed_width(32);
    fixed_height(32);
    width = 32;
    height = 32;
    radius = 8;

    auto& icon = add<Icon>();
    auto& touch = add<toolkit::TouchArea>();
    background = toolkit::animate(
        [this, &touch] {
            if (touch.pressed()) return on_color().with_alpha(0.2f);
            if (touch.has_hover()) return on_color().with_alpha(0.12f);
            return Color::transparent();
        },
        100ms, toolkit::linear());
    icon.x = 8;
    icon.y = 8;
    icon.width = 16;
    icon.height = 16;
    icon.size = 16;
    icon.path = [this] { return icon_path(); };
    icon.fill_color = [this] { return icon_fill(); };
    icon.icon_color = [this, &touch] { return touch.has_hover() ? on_color() : on_color().with_alpha(0.85f); };

    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this] { clicked(); };
    icon_ = &icon;
    touch_ = &touch;
}

}  // namespace ui
