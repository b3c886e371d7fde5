#include "ui/pick_button.hpp"

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/globals.hpp"
#include "ui/icon.hpp"

namespace ui {

using namespace std::chrono_literals;

PickButton::PickButton() {
    Globals& g = globals();
    Theme& theme = g.theme;
    Tr& tr = g.tr;
    fixed_height(44);
    radius = 10;
    background = [&theme] { return theme.text(); };

    auto& touch_state = add<toolkit::Rectangle>();  // the veil; the touch area comes last
    touch_state.radius = 10;

    auto& row = add<toolkit::Row>();
    row.alignment = toolkit::LayoutAlignment::center;
    row.spacing = 10;
    // A row that fits is centred in the whole button; one that does not cuts its label and
    // keeps room at the ends for the icon and the hotkey text.
    row.padding_left = 14;
    row.padding_right = 14;
    row.padding_only_when_crowded = true;
    auto& icon = row.add<Icon>();
    icon.path = [&g] { return g.icons.icon_pipette(); };
    icon.size = 16;
    icon.stroke_width = 1.9f;
    icon.icon_color = [&theme] { return theme.background(); };

    auto& label = row.add<toolkit::Text>();
    label.text = [&tr] { return tr("app.pick"); };
    label.font_size = 14;
    label.font_weight = 600;
    label.color = [&theme] { return theme.background(); };
    label.vertical_alignment = toolkit::VAlign::center;
    label.fixed_height(44);
    // A label too long for the button ends in "…"; the icon and the hotkey text stay whole.
    label.elide = true;

    auto& hotkey = row.add<toolkit::Conditional>([this, &theme](toolkit::Element& place) {
        auto& t = place.add<toolkit::Text>();
        t.text = [this] { return hotkey_text(); };
        t.font_size = 12;
        t.color = [&theme] { return theme.background().with_alpha(0.55f); };
        t.vertical_alignment = toolkit::VAlign::center;
        t.fixed_height(44);
    });
    hotkey.condition = [this] { return !hotkey_text().empty(); };

    auto& touch = add<toolkit::TouchArea>();
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this] { pick(); };
    touch_state.background = toolkit::animate(
        [&theme, &touch] {
            if (touch.pressed()) return theme.background().with_alpha(0.22f);
            if (touch.has_hover()) return theme.background().with_alpha(0.10f);
            return Color::transparent();
        },
        100ms, toolkit::linear());

    highlight_ = &touch_state;
    content_ = &row;
    icon_ = &icon;
    label_ = &label;
    hotkey_place_ = &hotkey;
    touch_ = &touch;
}

toolkit::Text* PickButton::hotkey() const {
    for (toolkit::Element* e : hotkey_place_->expanded_children())
        if (auto* t = dynamic_cast<toolkit::Text*>(e)) return t;
    return nullptr;
}

}  // namespace ui
