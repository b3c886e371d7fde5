#include "ui/pages/value_row.hpp"

#include "toolkit/core/animation.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/globals.hpp"

namespace ui {

using namespace std::chrono_literals;

SeparatorLine::SeparatorLine() {
    Theme& theme = globals().theme;
    background = [&theme] { return theme.border(); };
}

void ValueRow::name_for_tests(const std::string& name) {
    test_name = name;
    for (toolkit::Element* e : {static_cast<toolkit::Element*>(label_), static_cast<toolkit::Element*>(value_),
                                static_cast<toolkit::Element*>(icon_), static_cast<toolkit::Element*>(separator_)})
        e->test_name = name + e->test_name.substr(e->test_name.rfind('.'));
}

ValueRow::ValueRow() {
    Globals& g = globals();
    Theme& theme = g.theme;
    Icons& icons = g.icons;
    fixed_height(40);

    auto& touch = add<toolkit::TouchArea>();
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this] { clicked(); };
    // A press dragged off the row keeps its fill, though its release there is no click.
    background = [&theme, &touch] {
        if (touch.pressed()) return theme.overlay();
        if (touch.has_hover()) return theme.subtle();
        return Color::transparent();
    };

    auto& cells = add<toolkit::Row>();
    cells.padding_left = 14;
    cells.padding_right = 10;
    cells.spacing = 8;

    auto& label_text = cells.add<toolkit::Text>();
    label_text.fixed_width(58);
    label_text.text = [this] { return label(); };
    label_text.font_size = 11.5f;
    label_text.font_weight = 600;
    label_text.color = [&theme] { return theme.muted(); };
    label_text.vertical_alignment = toolkit::VAlign::center;
    label_text.elide = true;

    auto& value_text = cells.add<toolkit::Text>();
    value_text.min_width = 0;
    value_text.preferred_width = 0;  // all the width the fixed cells leave
    value_text.text = [this] { return value(); };
    value_text.font_family = [&theme] { return theme.mono_font(); };
    value_text.font_size = 13;
    value_text.color = [&theme] { return theme.text(); };
    value_text.vertical_alignment = toolkit::VAlign::center;
    value_text.elide = true;

    auto& layer = cells.add<toolkit::Opacity>();
    layer.fixed_width(14);
    layer.opacity = toolkit::animate([this, &touch] { return copied() || touch.has_hover() ? 1.0f : 0.0f; }, 120ms,
                                     toolkit::linear());
    auto& icon = layer.add<Icon>();
    icon.size = 14;
    icon.x = 0;
    icon.y = 13;
    icon.path = [this, &icons] { return copied() ? icons.icon_check() : icons.icon_copy(); };
    icon.icon_color = [this, &theme] { return copied() ? theme.success() : theme.muted(); };
    icon.stroke_width = [this] { return copied() ? 2.2f : 1.7f; };

    auto& separator = add<SeparatorLine>();
    separator.x = 14;
    separator.y = 39;
    separator.width = [this] { return width() - 28; };
    separator.height = 1;
    separator.visible = [this] { return !is_last(); };

    label_text.test_name = ".label";
    value_text.test_name = ".value";
    icon.test_name = ".icon";
    separator.test_name = ".separator";

    touch_ = &touch;
    label_ = &label_text;
    value_ = &value_text;
    icon_layer_ = &layer;
    icon_ = &icon;
    separator_ = &separator;
}

}  // namespace ui
