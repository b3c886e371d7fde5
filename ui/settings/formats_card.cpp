/*
 * Assembles the Formats card: two hex switches made through CardRows, a divider, then a block
 * holding one FormatOptionRow per entry of `format_options`, a line edit for `custom_template` and
 * its help text. Row clicks only call `toggle_format`. The check boxes show whatever list the
 * window writes back into `format_options`. `mirror` links every property and callback to the
 * window.
 */
#include "ui/settings/formats_card.hpp"

#include <algorithm>

#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "ui/divider.hpp"
#include "ui/globals.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/format_option_row.hpp"
#include "ui/settings/setting_row.hpp"

namespace ui {

using toolkit::Orientation;

namespace {

// A caption of the format block: 13 px text in a holder with padding.
toolkit::Text& caption(toolkit::Column& block, const char* key, float top) {
    // `top` is 0 for the caption at the head of the block and 14 for the caption after the list,
    // which parts it from the last row.
    Globals& g = globals();
    auto& holder = block.add<toolkit::Column>();
    holder.padding_left = 6;
    holder.padding_top = top;
    holder.padding_bottom = 6;
    auto& text = holder.add<toolkit::Text>();
    text.text = [&g, key] { return g.tr(key); };
    text.font_size = 13;
    text.color = [&g] { return g.theme.text(); };
    return text;
}

}  // namespace

FormatsCard::FormatsCard() {
    Globals& g = globals();
    Theme& theme = g.theme;
    alignment = toolkit::LayoutAlignment::start;
    // CardRows puts a divider between the rows it makes and routes each control's change to
    // `settings_changed`.
    CardRows rows(*this, settings_changed);
    rows.toggle("settings.hex_upper", hex_upper);
    rows.toggle("settings.hex_hash", hex_hash);

    add<Divider>().fixed_height(1);
    auto& block = add<toolkit::Column>();
    block.test_name = "settings.format_block";
    block.padding_top = 12;
    block.padding_bottom = 14;
    block.padding_left = 8;
    block.padding_right = 14;
    block.spacing = 2;
    block.alignment = toolkit::LayoutAlignment::start;
    block_ = &block;

    caption(block, "settings.visible", 0);
    // A new list object rebuilds every row; the field below is not part of it.
    auto& list = block.add<toolkit::Repeater<FormatOption>>(
        [this](toolkit::Element& place, const toolkit::RepeatedItem<FormatOption>& item) {
            auto& row = place.add<FormatOptionRow>();
            // The test name is fixed once, when the row is built from the item's id; the bindings
            // below read the item again each time they are evaluated.
            row.test_name = "format." + item.data().id;
            row.option_id = [&item] { return item.data().id; };
            row.caption = [&item] { return item.data().caption; };
            row.is_visible = [&item] { return item.data().is_visible; };
            // The row passes the id on unchanged; its check box changes only when the window
            // supplies the updated list.
            row.toggle = [this](std::string id) { toggle_format(std::move(id)); };
        });
    list.model = [this] { return format_options(); };

    caption(block, "settings.custom", 14);
    auto& edit_holder = block.add<toolkit::Column>();
    edit_holder.padding_left = 6;
    edit_holder.alignment = toolkit::LayoutAlignment::start;
    auto& edit = edit_holder.add<toolkit::widgets::LineEdit>();
    edit.test_name = "settings.custom_template";
    edit.font_size = 12.5f;
    // Linked, so the field and the window's template hold the same text in both directions.
    edit.text.link(custom_template);
    edit.edited = [this] { settings_changed(); };
    // The holder's width less its padding, but never narrower than 160.
    edit.min_width = [&edit] { return std::max(160.0f, edit.implicit_layout_info(Orientation::horizontal).min); };
    // At least 32 px high. For example, a font whose preferred edit height is 28 still gets 32.
    edit.fixed_height([&edit] { return std::max(32.0f, edit.implicit_layout_info(Orientation::vertical).preferred); });

    auto& help_holder = block.add<toolkit::Column>();
    help_holder.padding_left = 6;
    help_holder.padding_top = 6;
    auto& help = help_holder.add<toolkit::Text>();
    help.text = [&g] { return g.tr("settings.custom_desc"); };
    help.font_size = 11;
    help.color = [&theme] { return theme.muted(); };
    help.font_family = [&theme] { return theme.mono_font(); };
    // Wrapping lets a long help text grow in height within the holder instead of widening the
    // block.
    help.wrap = true;
}

void FormatsCard::mirror(MainWindow& w) {
    hex_upper.link(w.hex_upper);
    hex_hash.link(w.hex_hash);
    format_options.link(w.format_options);
    custom_template.link(w.custom_template);
    settings_changed = [&w] { w.settings_changed(); };
    toggle_format = [&w](std::string id) { w.toggle_format(std::move(id)); };
}

}  // namespace ui
