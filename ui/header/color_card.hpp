#pragma once
// ColorCard: the large card in the current colour with its name, hex text, RGB
// line and the star, copy and edit buttons; the hex text turns into an entry
// field in place (a tab bar click also ends the edit).

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/watch.hpp"
#include "toolkit/elements/shapes.hpp"
#include "ui/theme.hpp"

namespace toolkit {
class FocusScope;
class Text;
class TextInput;
class TouchArea;
}  // namespace toolkit

namespace ui {

class CardButton;

class ColorCard : public toolkit::Rectangle {
public:
    ColorCard();

    // Bound to the window's properties of the same names.
    Property<Color> current_color{Color::from_rgb(0xFF6B35)};
    Property<Color> on_color{Color::white()};
    Property<std::string> color_name;
    Property<std::string> hex_text;
    Property<std::string> rgb_text;
    Property<bool> is_favorite{false};
    Property<std::string> copied_format;
    Property<bool> hex_editing{false};  // in-out
    Property<std::string> hex_input;    // in-out, one value with the field's text

    toolkit::Callback<void(std::string)> copy_format;
    toolkit::Callback<void()> toggle_favorite;
    toolkit::Callback<void(std::string)> color_entered;

    // The edit button's action: confirms while editing, else enters edit mode.
    void toggle_edit();

    toolkit::TouchArea& touch_area() { return *touch_; }
    toolkit::Text& name() { return *name_; }
    CardButton& star() { return *star_; }
    CardButton& copy() { return *copy_; }
    CardButton& edit() { return *edit_; }
    toolkit::Text& hex_display() { return *display_; }
    toolkit::FocusScope& hex_scope() { return *scope_; }
    toolkit::TextInput& field() { return *field_; }
    toolkit::Rectangle& underline() { return *underline_; }
    toolkit::Text& rgb_line() { return *rgb_; }

private:
    toolkit::TouchArea* touch_ = nullptr;
    toolkit::Text* name_ = nullptr;
    CardButton* star_ = nullptr;
    CardButton* copy_ = nullptr;
    CardButton* edit_ = nullptr;
    toolkit::Text* display_ = nullptr;
    toolkit::FocusScope* scope_ = nullptr;
    toolkit::TextInput* field_ = nullptr;
    toolkit::Rectangle* underline_ = nullptr;
    toolkit::Text* rgb_ = nullptr;
    toolkit::Watch focus_watch_;
};

}  // namespace ui
