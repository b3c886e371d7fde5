#include "ui/pages/values_page.hpp"

#include <string>

#include "ui/divider.hpp"
#include "ui/globals.hpp"
#include "ui/main_window.hpp"

namespace ui {

namespace {
void card_look(toolkit::Rectangle& card, Theme& theme) {
    card.background = [&theme] { return theme.surface(); };
    card.border_width = 1;
    card.border_color = [&theme] { return theme.border(); };
    card.radius = 12;
}
}  // namespace

ValuesPage::ValuesPage() : PageScroll(12) {
    Globals& g = globals();
    Theme& theme = g.theme;
    Tr& tr = g.tr;

    auto& card = add_item<toolkit::Rectangle>();
    card_look(card, theme);
    // Row fills keep the rounded corners: the card clips to its inner edge.
    card.clip = true;
    card.fixed_height([this] {
        const auto& m = format_rows();
        return 40.0f * float(m ? m->row_count() : 0);
    });
    auto& rows_column = card.add<toolkit::Column>();
    rows_column.alignment = toolkit::LayoutAlignment::start;
    auto& repeater = rows_column.add<toolkit::Repeater<FormatRow>>(
        [this](toolkit::Element& place, const toolkit::RepeatedItem<FormatRow>& item) {
            auto& row = place.add<ValueRow>();
            row.name_for_tests("values.row." + std::to_string(item.index()));  // a slot keeps its index
            row.label = [&item] { return item.data().label; };
            row.value = [&item] { return item.data().value; };
            row.copied = [this, &item] { return item.data().id == copied_format(); };
            row.is_last = [this, &item] {
                const auto& m = format_rows();
                return m && item.index() == int(m->row_count()) - 1;
            };
            // The id at the time of the click: a kept row takes new data.
            row.clicked = [this, &item] { copy_format(item.data().id); };
        },
        toolkit::RepeatPolicy::keep_by_index);
    repeater.model = [this] { return format_rows(); };

    auto& contrast = add_item<toolkit::Rectangle>();
    card_look(contrast, theme);
    auto& badges = contrast.add<toolkit::Row>();
    auto& white = badges.add<ContrastBadge>();
    white.title = [&tr] { return tr("values.on_white"); };
    white.ratio_text = [this] { return contrast_white(); };
    white.level = [this] { return contrast_white_level(); };
    white.backdrop = Color::white();
    white.sample_color = [this] { return current_color(); };
    auto& divider = badges.add<Divider>();
    divider.fixed_width(1);
    auto& black = badges.add<ContrastBadge>();
    black.title = [&tr] { return tr("values.on_black"); };
    black.ratio_text = [this] { return contrast_black(); };
    black.level = [this] { return contrast_black_level(); };
    black.backdrop = Color::black();
    black.sample_color = [this] { return current_color(); };
    contrast.fixed_height([&badges] { return badges.layout_info(toolkit::Orientation::vertical).preferred; });

    card.test_name = "values.card";
    contrast.test_name = "values.contrast";
    white.name_for_tests("values.badge.white");
    black.name_for_tests("values.badge.black");
    divider.test_name = "values.divider";

    values_card_ = &card;
    rows_column_ = &rows_column;
    contrast_card_ = &contrast;
    white_ = &white;
    black_ = &black;
    divider_ = &divider;
}

std::vector<ValueRow*> ValuesPage::rows() const {
    std::vector<ValueRow*> out;
    for (toolkit::Element* e : rows_column_->expanded_children())
        if (auto* r = dynamic_cast<ValueRow*>(e)) out.push_back(r);
    return out;
}

toolkit::widgets::ScrollView& make_values_page(toolkit::Element& place, MainWindow& window) {
    auto& page = place.add<ValuesPage>();
    page.format_rows = [&window] { return window.format_rows(); };
    page.copied_format = [&window] { return window.copied_format(); };
    page.contrast_white = [&window] { return window.contrast_white(); };
    page.contrast_black = [&window] { return window.contrast_black(); };
    page.contrast_white_level = [&window] { return window.contrast_white_level(); };
    page.contrast_black_level = [&window] { return window.contrast_black_level(); };
    page.current_color = [&window] { return window.current_color(); };
    // The window's handler as it is when the row is clicked (the core may replace it).
    page.copy_format = [&window](std::string id) { window.copy_format(std::move(id)); };
    return page;
}

}  // namespace ui
