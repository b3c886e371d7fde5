#pragma once
// PickButton: the wide button in the inverse of the window's colours that starts
// a screen pick, with the pipette, the label and the registered hotkey's text.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/shapes.hpp"
#include "ui/theme.hpp"

namespace toolkit {
class Row;
class Text;
class TouchArea;
}  // namespace toolkit

namespace ui {

class Icon;

class PickButton : public toolkit::Rectangle {
public:
    PickButton();

    Property<std::string> hotkey_text;
    toolkit::Callback<void()> pick;

    toolkit::Rectangle& highlight() { return *highlight_; }
    toolkit::Row& content() { return *content_; }
    Icon& icon() { return *icon_; }
    toolkit::Text& label() { return *label_; }
    // The hotkey text while it exists.
    toolkit::Text* hotkey() const;
    toolkit::TouchArea& touch_area() { return *touch_; }

private:
    toolkit::Rectangle* highlight_ = nullptr;
    toolkit::Row* content_ = nullptr;
    Icon* icon_ = nullptr;
    toolkit::Text* label_ = nullptr;
    toolkit::Element* hotkey_place_ = nullptr;
    toolkit::TouchArea* touch_ = nullptr;
};

}  // namespace ui
