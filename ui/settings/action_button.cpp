/*
 * Builds a 32 px flat button: a centred row with an optional 14 px icon and an elided label, and a
 * touch area over it that forwards clicks and drives the background. Icon and label both read
 * `color`, so one binding recolours both. The background animates between the card, control and
 * overlay shades as hover and press change.
 */
#include "ui/settings/action_button.hpp"

#include <chrono>

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text.hpp"
#include "ui/globals.hpp"
#include "ui/icon.hpp"

namespace ui {

using namespace std::chrono_literals;

ActionButton::ActionButton() {
    Theme& theme = globals().theme;
    // Default colour; callers rebind it when they need another, as the reset button does with the
    // danger colour.
    color = [&theme] { return theme.text(); };
    radius = 8;

    auto& row = add<toolkit::Row>();
    row.padding_left = 12;
    row.padding_right = 12;
    row.spacing = 6;
    row.alignment = toolkit::LayoutAlignment::center;
    // The icon cell is built only while `icon_path` is not empty, so a button without an icon has
    // no icon cell in its row.
    auto& icon_place = row.add<toolkit::Conditional>([this](toolkit::Element& place) {
        auto& cell = place.add<toolkit::Element>();
        cell.fixed_width(14);
        auto& icon = cell.add<Icon>();
        icon.path = [this] { return icon_path(); };
        icon.size = 14;
        icon.icon_color = [this] { return color(); };
        icon.x = 0;
        // 9 centres the 14 px icon in the 32 px height: (32 − 14) / 2.
        icon.y = 9;
    });
    icon_place.condition = [this] { return !icon_path().empty(); };
    auto& text = row.add<toolkit::Text>();
    text.text = [this] { return label(); };
    text.font_size = 12;
    text.font_weight = 600;
    text.color = [this] { return color(); };
    text.fixed_height(HEIGHT);
    text.vertical_alignment = toolkit::VAlign::center;
    // A label longer than an equal-half button (a long translation) ends in "…"
    // rather than running over the button's edge.
    text.elide = true;

    touch_ = &add<toolkit::TouchArea>();
    toolkit::TouchArea& touch = *touch_;
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this] { clicked(); };
    background = toolkit::animate(
        [&theme, &touch] {
            // Pressed is checked before hover, so a held button shows the overlay shade even with
            // the pointer over it.
            if (touch.pressed()) return theme.overlay();
            if (touch.has_hover()) return theme.control();
            return theme.card();
        },
        100ms, toolkit::linear());
    content_ = &row;
    label_text_ = &text;
}

toolkit::LayoutInfo ActionButton::implicit_layout_info(toolkit::Orientation o) const {
    if (o == toolkit::Orientation::vertical) return {HEIGHT, HEIGHT, HEIGHT, 0};
    // The row's preferred width is both the minimum and the preferred width, and the button may
    // stretch wider. For example, 12 + 14 + 6 + 60 + 12 = 104 for a 60 px label with an icon.
    const float w = content_->layout_info(o).preferred;
    return {w, w, toolkit::UNBOUNDED, 0};
}

}  // namespace ui
