/*
 * Draws a rounded card with a 1-px border in the theme's surface and border colours. Its only
 * direct child is a column that holds the rows. In the vertical direction the card reports exactly
 * that column's preferred height.
 */
#include "ui/settings/settings_card.hpp"

#include "ui/globals.hpp"

namespace ui {

SettingsCard::SettingsCard() {
    Theme& theme = globals().theme;
    background = [&theme] { return theme.surface(); };
    border_color = [&theme] { return theme.border(); };
    border_width = 1;
    radius = 12;
    body_ = &add<toolkit::Column>();
}

toolkit::LayoutInfo SettingsCard::implicit_layout_info(toolkit::Orientation o) const {
    toolkit::LayoutInfo info = body_->layout_info(o);
    // Never stretched: as high as the rows together.
    if (o == toolkit::Orientation::vertical) info = {info.preferred, info.preferred, info.preferred, 0};
    return info;
}

}  // namespace ui
