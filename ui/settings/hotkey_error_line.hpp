#pragma once
// HotkeyErrorLine: the hotkey's failure message under the hotkey row, wrapped
// between 14 px side paddings with 10 px below; as high as its text plus 10.

#include <string>

#include "toolkit/layout/box_layout.hpp"

namespace toolkit {
class Text;
}

namespace ui {

class HotkeyErrorLine : public toolkit::Row {
public:
    HotkeyErrorLine();

    toolkit::Property<std::string> text;

    toolkit::Text& message() { return *message_; }

private:
    toolkit::Text* message_ = nullptr;
};

}  // namespace ui
