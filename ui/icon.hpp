#pragma once
// Icon: a line icon stroked from path data in a 24 × 24 view box, `size` square.

#include <string>

#include "toolkit/elements/element.hpp"
#include "ui/theme.hpp"

namespace ui {

class Icon : public toolkit::Element {
public:
    Icon();

    Property<std::string> path;
    Property<float> size{18};
    // Logical px, whatever `size` is.
    Property<float> stroke_width{1.75f};
    Property<Color> icon_color;  // Theme text unless set
    Property<Color> fill_color{Color::transparent()};
};

}  // namespace ui
