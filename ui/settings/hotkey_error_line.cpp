/*
 * A padded row with one wrapped, danger-coloured text bound to `text`; the stretch lets the text
 * fill the width between the paddings.
 */
#include "ui/settings/hotkey_error_line.hpp"

#include "toolkit/elements/text.hpp"
#include "ui/globals.hpp"

namespace ui {

HotkeyErrorLine::HotkeyErrorLine() {
    Theme& theme = globals().theme;
    padding_left = 14;
    padding_right = 14;
    padding_bottom = 10;
    auto& t = add<toolkit::Text>();
    t.text = [this] { return text(); };
    t.font_size = 11;
    t.color = [&theme] { return theme.danger(); };
    t.wrap = true;
    t.horizontal_stretch = 1;
    message_ = &t;
}

}  // namespace ui
