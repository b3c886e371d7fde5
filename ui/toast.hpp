#pragma once
// Toast: the pill near the bottom of the window with a dot in the current colour
// and a short message; it fades in while rising 10 px and sinks out again. It
// fills its parent (the window) and takes no input.

#include <string>

#include "toolkit/elements/shapes.hpp"
#include "ui/theme.hpp"

namespace toolkit {
class Text;
}

namespace ui {

class Toast : public toolkit::Element {
public:
    Toast();

    Property<std::string> toast_text;
    Property<bool> toast_visible{false};
    Property<Color> current_color{Color::from_rgb(0xFF6B35)};

    // 0 hidden, 1 shown; eased over 180 ms. Opacity and rise both follow it, so a
    // change of the window height moves the pill at once.
    Property<float> progress;

    toolkit::Opacity& layer() { return *layer_; }
    toolkit::Shadow& shadow() { return *shadow_; }
    toolkit::Rectangle& pill() { return *pill_; }
    toolkit::Rectangle& dot() { return *dot_; }
    toolkit::Text& text() { return *text_; }

private:
    toolkit::Opacity* layer_ = nullptr;
    toolkit::Shadow* shadow_ = nullptr;
    toolkit::Rectangle* pill_ = nullptr;
    toolkit::Rectangle* dot_ = nullptr;
    toolkit::Text* text_ = nullptr;
};

}  // namespace ui
