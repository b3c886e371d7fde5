#include "ui/toggle_switch.hpp"

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/interaction.hpp"
#include "ui/globals.hpp"

namespace ui {

using namespace std::chrono_literals;

ToggleSwitch::ToggleSwitch() {
    Theme& theme = globals().theme;
    fixed_width(36);
    fixed_height(20);
    opacity = 1;

    auto& track = add<toolkit::Rectangle>();
    track.fill();
    track.radius = 10;
    track.background = toolkit::animate([this, &theme] { return is_on() ? theme.accent() : theme.control(); }, 150ms,
                                        toolkit::linear());

    auto& shadow = track.add<toolkit::Shadow>();
    auto& knob = track.add<toolkit::Rectangle>();
    knob.x = toolkit::animate([this] { return is_on() ? 18.0f : 2.0f; }, 160ms,
                              toolkit::cubic_bezier(0.2f, 0.8f, 0.2f, 1));
    knob.y = 2;
    knob.width = 16;
    knob.height = 16;
    knob.radius = 8;
    knob.background = Color::white();

    shadow.x = [&knob] { return knob.x(); };
    shadow.y = 2;
    shadow.width = 16;
    shadow.height = 16;
    shadow.radius = 8;
    shadow.blur = 2;
    shadow.color = Color::from_rgba(0x00000030);

    auto& touch = track.add<toolkit::TouchArea>();
    touch.fill();
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this] {
        is_on = !is_on();
        toggled(is_on());
    };

    track_ = &track;
    knob_ = &knob;
    knob_shadow_ = &shadow;
    touch_ = &touch;
}

}  // namespace ui
