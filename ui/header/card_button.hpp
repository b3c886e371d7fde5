#pragma once
// CardButton: a 32 × 32 icon button drawn on the colour card, in the card's on-colour.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/shapes.hpp"
#include "ui/theme.hpp"

namespace toolkit {
class TouchArea;
}

namespace ui {

class Icon;

class CardButton : public toolkit::Rectangle {
public:
    CardButton();

    Property<Color> on_color{Color::white()};
    Property<std::string> icon_path;
    Property<Color> icon_fill{Color::transparent()};
    toolkit::Callback<void()> clicked;

    Icon& icon() { return *icon_; }
    toolkit::TouchArea& touch_area() { return *touch_; }

private:
    Icon* icon_ = nullptr;
    toolkit::TouchArea* touch_ = nullptr;
};

}  // namespace ui
