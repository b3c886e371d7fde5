#pragma once
// ToggleSwitch: the 36 × 20 on/off switch of the settings page. A click flips
// `is_on`, then invokes `toggled` with the new value; outside writes animate
// the same way and notify nobody. Pointer only: no focus, no accessible role.

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/shapes.hpp"
#include "ui/theme.hpp"

namespace toolkit {
class TouchArea;
}

namespace ui {

class ToggleSwitch : public toolkit::Opacity {
public:
    ToggleSwitch();

    Property<bool> is_on{false};
    toolkit::Callback<void(bool)> toggled;

    toolkit::Rectangle& track() { return *track_; }
    toolkit::Rectangle& knob() { return *knob_; }
    toolkit::Shadow& knob_shadow() { return *knob_shadow_; }
    toolkit::TouchArea& touch_area() { return *touch_; }

private:
    toolkit::Rectangle* track_ = nullptr;
    toolkit::Rectangle* knob_ = nullptr;
    toolkit::Shadow* knob_shadow_ = nullptr;
    toolkit::TouchArea* touch_ = nullptr;
};

}  // namespace ui
