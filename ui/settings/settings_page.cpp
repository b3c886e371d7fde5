/*
 * Builds the settings layer, which covers the window below a 44-px top strip and slides in from
 * the right. Its x follows offset, which is an animated closed fraction (driven by the main
 * window's settings_open) times the root width plus 30. The children stack a themed background,
 * the shield touch area, and a column with a 44-px header (back button and elided title) above a
 * scroll view. The scroll view holds five sections and then the footer. Each section is a
 * translated label over a card, and each card holds one row object mirrored onto the window.
 */
#include "ui/settings/settings_page.hpp"

#include <chrono>

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/text.hpp"
#include "ui/globals.hpp"
#include "ui/icon.hpp"
#include "ui/main_window.hpp"
#include "ui/section_label.hpp"
#include "ui/settings/about_section.hpp"
#include "ui/settings/data_card.hpp"
#include "ui/settings/formats_card.hpp"
#include "ui/settings/general_card.hpp"
#include "ui/settings/picker_card.hpp"
#include "toolkit/window/window.hpp"

namespace ui {

using namespace std::chrono_literals;
using toolkit::Color;

SettingsPage::SettingsPage(MainWindow& w) {
    Globals& g = globals();
    Theme& theme = g.theme;
    Tr& tr = g.tr;
    test_name = "settings";

    // The slide animates how far the page is closed rather than its position, so a
    // width change moves a closed page at once and retargets a running slide.
    closed_fraction_ = toolkit::animate([&w] { return w.settings_open() ? 0.0f : 1.0f; }, 240ms,
                                        toolkit::cubic_bezier(0.2f, 0.8f, 0.2f, 1.0f));
    // Closed means 30 px beyond the right edge. With a 400-px root, fraction 1 gives an offset of
    // 430, and the midpoint of a slide (0.5) gives 215.
    offset = [this, &w] { return closed_fraction_() * (w.window().root().width() + 30); };
    x = [this] { return offset(); };
    y = 44;
    width = [&w] { return w.window().root().width(); };
    height = [&w] { return w.window().root().height() - 44; };
    // The page is drawn only while part of it can show. Closed at a 400-px root, the offset of 430
    // is not below 400, so the page is hidden; every point of a slide keeps it visible.
    visible = [this, &w] { return offset() < w.window().root().width(); };

    auto& background = add<toolkit::Rectangle>();
    background.background = [&theme] { return theme.background(); };
    shield_ = &add<toolkit::TouchArea>();
    shield_->test_name = "settings.shield";

    auto& column = add<toolkit::Column>();
    auto& header = column.add<toolkit::Row>();
    header.fixed_height(44);
    header.spacing = 4;
    header.padding_left = 8;
    header.padding_right = 16;
    // The button sits in a fixed 32-px cell, so the header row lays out the cell rather than the
    // button. A y of 6 centres the 32-px button in the 44-px header: (44 - 32) / 2.
    auto& back_cell = header.add<toolkit::Element>();
    back_cell.fixed_width(32);
    auto& back = back_cell.add<toolkit::Rectangle>();
    back.test_name = "settings.back";
    back.x = 0;
    back.y = 6;
    back.width = 32;
    back.height = 32;
    back.radius = 8;
    auto& back_icon = back.add<Icon>();
    back_icon.path = [&g] { return g.icons.icon_back(); };
    back_icon.size = 16;
    back_icon.x = 8;
    back_icon.y = 8;
    auto& back_area = back.add<toolkit::TouchArea>();
    back_area.mouse_cursor = toolkit::CursorShape::pointing_hand;
    // This only clears settings_open; closed_fraction_ then animates towards 1 and offset carries
    // the page off to the right.
    back_area.clicked = [&w] { w.settings_open = false; };
    // Pressed is checked before hover so that it wins while both hold; every change fades linearly
    // over 100 ms.
    back.background = toolkit::animate(
        [&theme, &back_area] {
            if (back_area.pressed()) return theme.overlay();
            if (back_area.has_hover()) return theme.subtle();
            return Color::transparent();
        },
        100ms, toolkit::linear());
    auto& title = header.add<toolkit::Text>();
    title.test_name = "settings.title";
    title.text = [&tr] { return tr("settings.title"); };
    title.font_size = 16;
    title.font_weight = 600;
    title.color = [&theme] { return theme.text(); };
    title.fixed_height(44);
    title.vertical_alignment = toolkit::VAlign::center;
    title.elide = true;
    // The title takes the rest of the row after the back cell, so a long title elides instead of
    // widening the header.
    title.horizontal_stretch = 1;

    scroll_ = &column.add<toolkit::widgets::ScrollView>();
    scroll_->test_name = "settings.scroll";
    scroll_->vertical_stretch = 1;
    // The scroll view fills the column below the header but keeps at least 50 px when the window
    // is short.
    scroll_->min_height = 50;
    auto& sections = scroll_->add_content<toolkit::Column>();
    sections.test_name = "settings.sections";
    sections.spacing = 8;
    sections.padding_top = 4;
    sections.padding_bottom = 16;
    sections.padding_left = 16;
    sections.padding_right = 16;
    sections.alignment = toolkit::LayoutAlignment::start;
    // Every item keeps its preferred height, so the column scrolls rather than squeezes.
    sections.min_height = [&sections] { return sections.implicit_layout_info(toolkit::Orientation::vertical).preferred; };

    // Adds a section label, then its card, then an optional 8-px spacer, and returns the card.
    // Every call below passes the same string as the translation key and the test name.
    auto section = [&](const char* key, const char* name, bool spacer) -> SettingsCard& {
        auto& label = sections.add<SectionLabel>();
        label.text = [&tr, key] { return tr(key); };
        auto& card = sections.add<SettingsCard>();
        card.test_name = name;
        if (spacer) sections.add<toolkit::Element>().fixed_height(8);
        return card;
    };
    general_ = &section("settings.general", "settings.general", true);
    picker_ = &section("settings.picker", "settings.picker", true);
    formats_ = &section("settings.formats", "settings.formats", true);
    data_ = &section("settings.data", "settings.data", true);
    // The About section gets no spacer, so the footer follows its card directly.
    SettingsCard& about = section("settings.about", "settings.about", false);
    // Each card receives a single row as its first child, so add_row puts no divider before it.
    // mirror(w) is then called on each row.
    general_->add_row<GeneralCard>().mirror(w);
    picker_->add_row<PickerCard>().mirror(w);
    formats_->add_row<FormatsCard>().mirror(w);
    data_->add_row<DataCard>().mirror(w);
    about.add_row<AboutCard>().mirror(w);
    // The link row's shading stays inside the card's rounded border.
    about.clip = true;
    // The footer is added to the scrolled column after the last card, so it scrolls together with
    // the sections.
    footer_ = &sections.add<toolkit::Column>();
    footer_->test_name = "settings.footer";
    footer_->add<AboutFooter>().mirror(w);
}

}  // namespace ui
