#include "ui/header/color_card.hpp"

#include <algorithm>

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "ui/globals.hpp"
#include "ui/header/card_button.hpp"

namespace ui {

using namespace std::chrono_literals;

ColorCard::ColorCard() {
    Globals& g = globals();
    Theme& theme = g.theme;
    Icons& icons = g.icons;

    test_name = "card";
    radius = 16;
    border_width = 1;
    border_color = [&theme] { return theme.hover(); };
    background = toolkit::animate([this] { return current_color(); }, 160ms, toolkit::linear());

    // Under the rows: clicks on the name, the RGB line and free space land here.
    auto& touch = add<toolkit::TouchArea>();
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this] {
        if (hex_editing())
            hex_editing = false;
        else
            copy_format("hex");
    };

    auto& content = add<toolkit::Column>();
    content.x = 20;
    content.y = 0;
    content.width = [this] { return width() - 30; };
    content.height = [this] { return height(); };
    content.padding_top = 12;
    content.padding_bottom = 20;

    auto& name_row = content.add<toolkit::Row>();
    name_row.fixed_height(32);
    name_row.spacing = 2;
    auto& name = name_row.add<toolkit::Text>();
    name.test_name = "card.name";
    name.text = [this] { return color_name(); };
    name.font_size = 12;
    name.color = [this] { return on_color().with_alpha(0.7f); };
    name.vertical_alignment = toolkit::VAlign::center;
    name.elide = true;
    name.preferred_width = 0;  // takes what the buttons leave, never more
    auto& star = name_row.add<CardButton>();
    star.test_name = "card.star";
    star.on_color = [this] { return on_color(); };
    star.icon_path = [&icons] { return icons.icon_star(); };
    star.icon_fill = [this] { return is_favorite() ? on_color() : Color::transparent(); };
    star.clicked = [this] { toggle_favorite(); };
    auto& copy = name_row.add<CardButton>();
    copy.test_name = "card.copy";
    copy.on_color = [this] { return on_color(); };
    copy.icon_path = [this, &icons] { return copied_format() == "hex" ? icons.icon_check() : icons.icon_copy(); };
    copy.clicked = [this] { copy_format("hex"); };

    auto& spacer = content.add<toolkit::Element>();
    spacer.min_height = 0;
    spacer.preferred_height = 0;
    spacer.vertical_stretch = 1;

    auto& hex_row = content.add<toolkit::Row>();
    hex_row.fixed_height(48);
    hex_row.spacing = 4;
    auto& area = hex_row.add<toolkit::Element>();
    area.min_width = 0;
    area.preferred_width = 0;
    area.horizontal_stretch = 1;
    area.fixed_height(48);

    auto& display = area.add<toolkit::Text>();
    display.text = [this] { return hex_text(); };
    display.font_size = 36;
    display.font_weight = 600;
    display.color = [this] { return on_color(); };
    display.x = 0;
    display.y = [&display] { return (48 - display.height()) / 2; };
    display.visible = [this] { return !hex_editing(); };

    auto& underline = area.add<toolkit::Rectangle>();
    underline.x = 0;
    underline.y = 45;
    underline.width = [&area] { return area.width(); };
    underline.height = 2;
    underline.background = [this] { return on_color().with_alpha(0.45f); };
    underline.visible = [this] { return hex_editing(); };

    auto& scope = area.add<toolkit::FocusScope>();
    scope.test_name = "card.hex";
    scope.x = 0;
    scope.y = 0;
    scope.width = [&area] { return area.width(); };
    scope.height = 48;
    auto& field = scope.add<toolkit::widgets::MenuTextInput>();  // with the standard context menu
    // The first press on the hex area only focuses; once the scope or the field
    // holds the focus, presses pass through to the card.
    scope.press_to_focus = [&scope, &field] { return !scope.has_focus() && !field.has_focus(); };
    scope.key_pressed = [this](const toolkit::KeyEvent& e) {
        if (e.kind != toolkit::KeyEvent::Kind::press || e.key != toolkit::Key::escape) return toolkit::EventResult::reject;
        hex_editing = false;
        return toolkit::EventResult::accept;
    };

    field.test_name = "card.field";
    field.x = 0;
    field.y = 0;
    field.width = [&area] { return area.width(); };
    field.height = 48;
    field.text.link(hex_input);
    field.font_size = 36;
    field.font_weight = 600;
    field.color = [this] { return on_color(); };
    field.selection_color = [this] { return on_color().with_alpha(0.25f); };
    field.vertical_alignment = toolkit::VAlign::center;
    field.visible = [this] { return hex_editing(); };
    field.accepted = [this] {
        hex_editing = false;
        color_entered(hex_input());
    };
    // Focus loss ends the edit; gaining focus does nothing.
    focus_watch_ = toolkit::on_change(field.has_focus, [this](bool focused) {
        if (!focused) hex_editing = false;
    });

    auto& slot = hex_row.add<toolkit::Element>();
    slot.fixed_width(32);
    auto& edit = slot.add<CardButton>();
    edit.test_name = "card.edit";
    edit.x = 0;
    edit.y = [&slot] { return std::max(slot.height() - 32, 0.0f) / 2; };
    edit.on_color = [this] { return on_color(); };
    edit.icon_path = [this, &icons] { return hex_editing() ? icons.icon_check() : icons.icon_edit(); };
    edit.clicked = [this] { toggle_edit(); };

    auto& rgb = content.add<toolkit::Text>();
    rgb.text = [this] { return rgb_text(); };
    rgb.font_family = [&theme] { return theme.mono_font(); };
    rgb.font_size = 12;
    rgb.color = [this] { return on_color().with_alpha(0.65f); };
    rgb.vertical_stretch = 0;
    rgb.max_height = [&rgb] { return rgb.natural_size().height; };

    touch_ = &touch;
    name_ = &name;
    star_ = &star;
    copy_ = &copy;
    edit_ = &edit;
    display_ = &display;
    scope_ = &scope;
    field_ = &field;
    underline_ = &underline;
    rgb_ = &rgb;
}

void ColorCard::toggle_edit() {
    if (hex_editing()) {
        hex_editing = false;
        color_entered(hex_input());
        return;
    }
    // A new edit: the text written afresh, with no undo history from an abandoned one.
    field_->set_text(hex_text());
    hex_editing = true;
    field_->focus();
    field_->select_all();
}

}  // namespace ui
