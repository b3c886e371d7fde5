#include "ui/pages/library_page.hpp"

#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "ui/globals.hpp"
#include "ui/main_window.hpp"
#include "ui/pages/export_panel.hpp"
#include "ui/pages/swatch_grid.hpp"
#include "ui/section_label.hpp"

namespace ui {

namespace {
constexpr float ROW_HEIGHT = 24;

std::size_t rows_of(const toolkit::ModelPtr<ColorItem>& m) { return m ? m->row_count() : 0; }

template <class E>
E* first_instance(const toolkit::Conditional& place) {
    const auto& kids = place.children();
    return kids.empty() ? nullptr : dynamic_cast<E*>(kids.front().get());
}
}  // namespace

ClearButton::ClearButton() {
    Theme& theme = globals().theme;
    font_size = 11.5f;
    font_weight = 600;
    vertical_alignment = toolkit::VAlign::center;
    fixed_height(ROW_HEIGHT);
    horizontal_stretch = 0;
    auto& touch = add<toolkit::TouchArea>();  // the button's whole box
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this] { clicked(); };
    color = [&theme, &touch] { return touch.has_hover() ? theme.danger() : theme.muted(); };
    touch_ = &touch;
}

LibraryHeading::LibraryHeading(const std::string& name) {
    Theme& theme = globals().theme;
    Tr& tr = globals().tr;
    spacing = 6;
    fixed_height(ROW_HEIGHT);

    auto label = [this] {
        auto& l = add<SectionLabel>();
        l.fixed_height(ROW_HEIGHT);
        l.horizontal_stretch = 0;
        return &l;
    };
    heading_ = label();
    heading_->test_name = name + ".heading";
    heading_->text = [this] { return title(); };
    count_ = label();
    count_->test_name = name + ".count";
    count_->text = [this] { return std::to_string(count()); };
    count_->color = [&theme] { return theme.faint(); };
    hovered_ = label();
    hovered_->test_name = name + ".hovered";
    hovered_->text = [this] { return hovered_text(); };
    hovered_->font_family = [&theme] { return theme.mono_font(); };
    hovered_->font_weight = 400;
    hovered_->horizontal_alignment = toolkit::HAlign::right;
    hovered_->horizontal_stretch = 1;

    auto& place = add<toolkit::Conditional>([this, &tr](toolkit::Element& p) {
        auto& button = p.add<ClearButton>();
        button.test_name = "library.clear";
        button.text = [&tr] { return tr("library.clear"); };
        button.clicked = [this] { clear(); };
    });
    place.condition = [this] { return clearable(); };
    clear_place_ = &place;
}

ClearButton* LibraryHeading::clear_button() const { return first_instance<ClearButton>(*clear_place_); }

LibraryPage::LibraryPage() : PageScroll(10) {
    Theme& theme = globals().theme;
    Tr& tr = globals().tr;

    auto& hh = add_item<LibraryHeading>("library.history");
    hh.title = [&tr] { return tr("library.history"); };
    hh.count = [this] { return int(rows_of(history_items())); };
    hh.hovered_text = [this] { return history_hovered(); };
    hh.clearable = [this] { return rows_of(history_items()) > 0; };
    hh.clear = [this] { clear_history(); };
    history_heading_ = &hh;

    auto& hg = add_item<SwatchGrid>("library.history");
    hg.model = [this] { return history_items(); };
    hg.current = [this] { return hex_text(); };
    hg.empty_text = [&tr] { return tr("library.empty_history"); };
    hg.hovered.link(history_hovered);
    hg.clicked = [this](std::string label) { set_color(std::move(label)); };
    hg.remove_requested = [this](std::string label) { remove_history(std::move(label)); };
    history_grid_ = &hg;

    spacer_ = &add_item<toolkit::Element>();
    spacer_->fixed_height(8);

    auto& fh = add_item<LibraryHeading>("library.favorites");
    fh.title = [&tr] { return tr("library.favorites"); };
    fh.count = [this] { return int(rows_of(favorite_items())); };
    fh.hovered_text = [this] { return favorite_hovered(); };
    favorites_heading_ = &fh;

    auto& fg = add_item<SwatchGrid>("library.favorites");
    fg.model = [this] { return favorite_items(); };
    fg.current = [this] { return hex_text(); };
    fg.empty_text = [&tr] { return tr("library.empty_favorites"); };
    fg.hovered.link(favorite_hovered);
    fg.clicked = [this](std::string label) { set_color(std::move(label)); };
    fg.remove_requested = [this](std::string label) { remove_favorite(std::move(label)); };
    favorites_grid_ = &fg;

    auto& panel = add_item<toolkit::Conditional>([this](toolkit::Element& place) {
        auto& p = place.add<ExportPanel>();
        p.test_name = "library.export";
        p.export_palette = [this](std::string id) { export_palette(std::move(id)); };
    });
    panel.condition = [this] { return rows_of(favorite_items()) > 0; };
    panel_place_ = &panel;

    auto& hint = add_item<toolkit::Text>();
    hint.test_name = "library.hint";
    hint.text = [&tr] { return tr("library.remove_hint"); };
    hint.font_size = 11;
    hint.font_weight = 400;
    hint.color = [&theme] { return theme.faint(); };
    hint_ = &hint;
}

LibraryPage::~LibraryPage() {
    // The grids are linked to this page's hovered texts: they go first.
    clear_children();
}

toolkit::widgets::ScrollView& make_library_page(toolkit::Element& place, MainWindow& w) {
    auto& page = place.add<LibraryPage>();
    page.history_items = [&w] { return w.history_items(); };
    page.favorite_items = [&w] { return w.favorite_items(); };
    page.hex_text = [&w] { return w.hex_text(); };
    page.history_hovered.link(w.history_hovered);
    page.favorite_hovered.link(w.favorite_hovered);
    // The core may install or replace its handlers at any time: look them up on each call.
    page.set_color = [&w](std::string label) { w.set_color(std::move(label)); };
    page.remove_history = [&w](std::string label) { w.remove_history(std::move(label)); };
    page.remove_favorite = [&w](std::string label) { w.remove_favorite(std::move(label)); };
    page.clear_history = [&w] { w.clear_history(); };
    page.export_palette = [&w](std::string id) { w.export_palette(std::move(id)); };
    return page;
}

ExportPanel* LibraryPage::export_panel() const { return first_instance<ExportPanel>(*panel_place_); }

}  // namespace ui
