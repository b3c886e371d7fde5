/*
 * Draws one check-box line of the format list: a 16 px box beside an elided caption. While
 * `is_visible` is true the box is filled with the accent and shows a white check; otherwise it is
 * only outlined. The whole row is a touch area whose click passes `option_id` to `toggle`; nothing
 * here changes `is_visible` itself.
 */
#include "ui/settings/format_option_row.hpp"

#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/globals.hpp"
#include "ui/icon.hpp"

namespace ui {

FormatOptionRow::FormatOptionRow() {
    Globals& g = globals();
    Theme& theme = g.theme;
    fixed_height(HEIGHT);
    radius = 7;

    auto& content = add<toolkit::Row>();
    content.padding_left = 6;
    content.padding_right = 6;
    content.spacing = 10;
    auto& box_cell = content.add<toolkit::Element>();
    box_cell.fixed_width(16);
    auto& box = box_cell.add<toolkit::Rectangle>();
    box.x = 0;
    // 7 centres the 16 px box in the 30 px row: (30 − 16) / 2.
    box.y = 7;
    box.width = 16;
    box.height = 16;
    box.radius = 4;
    box.background = [this, &theme] { return is_visible() ? theme.accent() : Color::transparent(); };
    box.border_width = [this] { return is_visible() ? 0.0f : 1.5f; };
    box.border_color = [&theme] { return theme.faint(); };
    auto& mark = box.add<toolkit::Conditional>([&g](toolkit::Element& place) {
        auto& icon = place.add<Icon>();
        icon.path = [&g] { return g.icons.icon_check(); };
        icon.size = 11;
        icon.stroke_width = 2.6f;
        icon.icon_color = Color::white();
        // 2.5 centres the 11 px check in the 16 px box: (16 − 11) / 2.
        icon.x = 2.5f;
        icon.y = 2.5f;
    });
    // The check icon exists only while the format is visible; an unchecked box holds no child.
    mark.condition = [this] { return is_visible(); };

    auto& text = content.add<toolkit::Text>();
    text.text = [this] { return caption(); };
    text.font_size = 12.5f;
    text.color = [this, &theme] { return is_visible() ? theme.text() : theme.muted(); };
    text.vertical_alignment = toolkit::VAlign::center;
    text.elide = true;
    text.horizontal_stretch = 1;
    // With a stretch of 1 and a zero minimum, the caption takes the rest of the row. A long
    // caption ends in an ellipsis instead of widening the row.
    text.min_width = 0;

    touch_ = &add<toolkit::TouchArea>();
    touch_->mouse_cursor = toolkit::CursorShape::pointing_hand;
    // The core answers inside this call with a new list; the row stays until the
    // list is rebuilt after the dispatch.
    touch_->clicked = [this] { toggle(option_id()); };
    // At once, no animation: the row is rebuilt under the pointer on every change.
    background = [this, &theme] { return touch_->has_hover() ? theme.subtle() : Color::transparent(); };
    check_box_ = &box;
    caption_text_ = &text;
}

}  // namespace ui
