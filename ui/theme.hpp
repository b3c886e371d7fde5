#pragma once
// Theme: the program's own light and dark colours and fonts.

#include <string>

#include "toolkit/core/property.hpp"
#include "toolkit/render/color.hpp"

namespace ui {

using toolkit::Color;
using toolkit::Property;

// The program's own colour scheme; the fourteen tokens follow `dark`.
class Theme {
public:
    Theme();
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    Property<bool> dark{false};

    Property<Color> accent{Color::from_rgb(0x6B5CF6)};
    Property<Color> accent_hover{Color::from_rgb(0x7A6CF8)};
    Property<Color> accent_pressed{Color::from_rgb(0x5B4DE0)};
    Property<std::string> mono_font{std::string("Consolas")};

    Property<Color> background, surface, card, control, border, text, muted, faint;
    Property<Color> hover, subtle, overlay, success, warning, danger;
};

}  // namespace ui
