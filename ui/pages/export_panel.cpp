#include "ui/pages/export_panel.hpp"

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text.hpp"
#include "ui/globals.hpp"
#include "ui/section_label.hpp"

namespace ui {

using namespace std::chrono_literals;

ExportChip::ExportChip() {
    Theme& theme = globals().theme;
    radius = 8;
    auto& t = add<toolkit::Text>();
    t.text = [this] { return text(); };
    t.font_size = 12;
    t.font_weight = 600;
    t.color = [&theme] { return theme.text(); };
    // The text centred in a row padded 12 on both sides: the chip is text + 24.
    t.x = [this, &t] { return (width() - t.width()) / 2; };
    t.y = [this, &t] { return (height() - t.height()) / 2; };
    fixed_width([&t] { return t.natural_size().width + 24; });
    fixed_height(32);

    auto& touch = add<toolkit::TouchArea>();
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this] { clicked(); };
    background = toolkit::animate(
        [&theme, &touch] {
            if (touch.pressed()) return theme.overlay();
            return touch.has_hover() ? theme.control() : theme.card();
        },
        100ms, toolkit::linear());
    label_ = &t;
    touch_ = &touch;
}

ExportPanel::ExportPanel() {
    Tr& tr = globals().tr;
    padding_top = 4;
    spacing = 6;
    auto& l = add<SectionLabel>();
    l.text = [&tr] { return tr("library.export"); };
    l.horizontal_stretch = 1;
    l.test_name = "library.export.label";
    label_ = &l;
    for (std::size_t i = 0; i < FORMATS.size(); ++i) {
        auto& chip = add<ExportChip>();
        chip.text = std::string(FORMATS[i].text);
        chip.horizontal_stretch = 0;
        chip.test_name = std::string("library.export.") + FORMATS[i].id;
        chip.clicked = [this, id = std::string(FORMATS[i].id)] { export_palette(id); };
        chips_[i] = &chip;
    }
}

}  // namespace ui
