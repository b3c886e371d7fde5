#pragma once
// FormatOptionRow: one line of the Formats card's format list: a check box and
// the core's caption. A click asks the core to toggle the format; the look
// follows only the row data the core writes back.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/shapes.hpp"

namespace toolkit {
class Text;
class TouchArea;
}  // namespace toolkit

namespace ui {

class FormatOptionRow : public toolkit::Rectangle {
public:
    FormatOptionRow();

    toolkit::Property<std::string> option_id;
    toolkit::Property<std::string> caption;
    toolkit::Property<bool> is_visible{false};
    // Runs with `option_id` on a click.
    toolkit::Callback<void(std::string)> toggle;

    static constexpr float HEIGHT = 30;

    toolkit::Rectangle& check_box() { return *check_box_; }
    toolkit::Text& caption_text() { return *caption_text_; }
    toolkit::TouchArea& touch_area() { return *touch_; }

private:
    toolkit::Rectangle* check_box_ = nullptr;
    toolkit::Text* caption_text_ = nullptr;
    toolkit::TouchArea* touch_ = nullptr;
};

}  // namespace ui
