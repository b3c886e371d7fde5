#include "ui/title_bar.hpp"

#include <chrono>

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/text.hpp"
#include "ui/globals.hpp"
#include "ui/main_window.hpp"

namespace ui {

using namespace std::chrono_literals;
using toolkit::Color;

namespace {
constexpr Color CLOSE_HOVER = Color::from_rgb(0xE81123);
constexpr Color CLOSE_PRESSED = Color::from_rgb(0xC42B1C);
}  // namespace

TitleButton::TitleButton(Kind kind, float icon_size, float stroke_width) {
    Theme& theme = globals().theme;
    fixed_width(34);
    fixed_height(44);
    body_ = &add<toolkit::Rectangle>();
    body_->x = 0;
    body_->y = 8;
    body_->width = 34;
    body_->height = 28;
    body_->radius = 7;
    icon_ = &body_->add<Icon>();
    icon_->size = icon_size;
    icon_->stroke_width = stroke_width;
    icon_->x = (34 - icon_size) / 2;
    icon_->y = (28 - icon_size) / 2;
    area_ = &body_->add<toolkit::TouchArea>();
    toolkit::TouchArea& area = *area_;
    body_->background = toolkit::animate(
        [&theme, &area, kind] {
            if (area.pressed()) return kind == Kind::close ? CLOSE_PRESSED : theme.overlay();
            if (area.has_hover()) return kind == Kind::close ? CLOSE_HOVER : theme.subtle();
            return Color::transparent();
        },
        100ms, toolkit::linear());
}

TitleBar::TitleBar(MainWindow& w) {
    Theme& theme = globals().theme;
    const Icons& icons = globals().icons;
    fixed_height(44);
    padding_left = 16;
    padding_right = 8;
    spacing = 2;

    auto& group = add<toolkit::Row>();
    group.alignment = toolkit::LayoutAlignment::start;
    group.spacing = 8;
    group.horizontal_stretch = 1;
    auto& holder = group.add<toolkit::Element>();
    holder.fixed_width(18);
    auto& image = holder.add<toolkit::ImageView>();
    image.test_name = "title.icon";
    image.x = 0;
    image.y = 13;
    image.width = 18;
    image.height = 18;
    image.source = [&w] { return w.icon_small(); };
    auto& name = group.add<toolkit::Text>();
    name.test_name = "title.text";
    name.text = std::string("Shadeloom");
    name.font_size = 13;
    name.font_weight = 600;
    name.color = [&theme] { return theme.text(); };
    name.fixed_height(44);
    name.vertical_alignment = toolkit::VAlign::center;

    // A flag's accent wins; otherwise text under the pointer, muted at rest.
    auto flag_color = [&theme](const toolkit::Property<bool>& flag, TitleButton& b) {
        return [&theme, &flag, &b] {
            if (flag()) return theme.accent();
            return b.area().has_hover() ? theme.text() : theme.muted();
        };
    };

    pin_ = &add<TitleButton>(TitleButton::Kind::neutral, 15.0f, 1.75f);
    pin_->body().test_name = "title.pin";
    pin_->icon().path = [&icons] { return icons.icon_pin(); };
    pin_->icon().icon_color = flag_color(w.always_on_top, *pin_);
    pin_->area().mouse_cursor = toolkit::CursorShape::pointing_hand;
    pin_->area().clicked = [&w] {
        w.always_on_top = !w.always_on_top();
        w.settings_changed();
    };

    gear_ = &add<TitleButton>(TitleButton::Kind::neutral, 15.0f, 1.75f);
    gear_->body().test_name = "title.gear";
    gear_->icon().path = [&icons] { return icons.icon_settings(); };
    gear_->icon().icon_color = flag_color(w.settings_open, *gear_);
    gear_->area().mouse_cursor = toolkit::CursorShape::pointing_hand;
    gear_->area().clicked = [&w] { w.settings_open = !w.settings_open(); };

    // The minimise icon keeps its colour under the pointer; only the background shows it.
    minimize_ = &add<TitleButton>(TitleButton::Kind::neutral, 14.0f, 1.6f);
    minimize_->body().test_name = "title.minimize";
    minimize_->icon().path = [&icons] { return icons.icon_minus(); };
    minimize_->icon().icon_color = [&theme] { return theme.muted(); };
    minimize_->area().clicked = [&w] { w.minimize_window(); };

    close_ = &add<TitleButton>(TitleButton::Kind::close, 14.0f, 1.6f);
    close_->body().test_name = "title.close";
    close_->icon().path = [&icons] { return icons.icon_close(); };
    TitleButton& close = *close_;
    close_->icon().icon_color = [&theme, &close] {
        return close.area().has_hover() ? Color::white() : theme.muted();
    };
    close_->area().clicked = [&w] { w.close_window(); };
}

}  // namespace ui
