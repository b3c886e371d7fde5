#include "ui/section_label.hpp"

#include "ui/globals.hpp"

namespace ui {

SectionLabel::SectionLabel() {
    Theme& theme = globals().theme;
    font_size = 11.5f;
    font_weight = 600;
    color = [&theme] { return theme.muted(); };
    vertical_alignment = toolkit::VAlign::center;
}

}  // namespace ui
