#pragma once
// ActionButton: a flat button of the Data card with an icon and a label,
// centred as a pair.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace toolkit {
class Text;
class TouchArea;
}  // namespace toolkit

namespace ui {

class ActionButton : public toolkit::Rectangle {
public:
    ActionButton();

    toolkit::Property<std::string> label;
    toolkit::Property<std::string> icon_path;  // "" for none
    toolkit::Property<toolkit::Color> color;   // icon and label
    toolkit::Callback<void()> clicked;

    static constexpr float HEIGHT = 32;

    toolkit::Row& content() { return *content_; }
    toolkit::Text& label_text() { return *label_text_; }
    toolkit::TouchArea& touch_area() { return *touch_; }

    // The content's width (padding, icon, spacing, label) and the fixed height.
    toolkit::LayoutInfo implicit_layout_info(toolkit::Orientation o) const override;

private:
    toolkit::Row* content_ = nullptr;
    toolkit::Text* label_text_ = nullptr;
    toolkit::TouchArea* touch_ = nullptr;
};

}  // namespace ui
