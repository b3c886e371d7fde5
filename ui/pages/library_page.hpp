#pragma once
// LibraryPage: the history and the favourites, each a heading row over a swatch
// grid, the export panel while there are favourites, and the remove hint. The
// page keeps no state: the hovered labels live in the window, linked both ways.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/pages/page_scroll.hpp"
#include "ui/rows.hpp"
#include "ui/theme.hpp"

namespace toolkit {
class Conditional;
class TouchArea;
namespace widgets {
class ScrollView;
}
}  // namespace toolkit

namespace ui {

class MainWindow;
class SectionLabel;
class SwatchGrid;
class ExportPanel;

// A text button without background: `danger` under the pointer, else `muted`.
class ClearButton : public toolkit::Text {
public:
    ClearButton();
    toolkit::Callback<void()> clicked;
    toolkit::TouchArea& touch_area() { return *touch_; }

private:
    toolkit::TouchArea* touch_ = nullptr;
};

// Heading, count, the hovered label (the one stretching cell) and, when
// `clearable`, the ClearButton.
class LibraryHeading : public toolkit::Row {
public:
    // `name` prefixes the test names: <name>.heading, .count, .hovered.
    explicit LibraryHeading(const std::string& name);

    Property<std::string> title;
    Property<int> count{0};
    Property<std::string> hovered_text;
    Property<bool> clearable{false};
    toolkit::Callback<void()> clear;

    SectionLabel& heading() { return *heading_; }
    SectionLabel& count_label() { return *count_; }
    SectionLabel& hovered_label() { return *hovered_; }
    // The button, while it exists.
    ClearButton* clear_button() const;

private:
    SectionLabel* heading_ = nullptr;
    SectionLabel* count_ = nullptr;
    SectionLabel* hovered_ = nullptr;
    toolkit::Conditional* clear_place_ = nullptr;
};

class LibraryPage : public PageScroll {
public:
    LibraryPage();
    ~LibraryPage() override;

    Property<toolkit::ModelPtr<ColorItem>> history_items;
    Property<toolkit::ModelPtr<ColorItem>> favorite_items;
    Property<std::string> hex_text;
    Property<std::string> history_hovered;   // in-out
    Property<std::string> favorite_hovered;  // in-out

    toolkit::Callback<void(std::string)> set_color;
    toolkit::Callback<void(std::string)> remove_history;
    toolkit::Callback<void(std::string)> remove_favorite;
    toolkit::Callback<void()> clear_history;
    toolkit::Callback<void(std::string)> export_palette;

    LibraryHeading& history_heading() { return *history_heading_; }
    LibraryHeading& favorites_heading() { return *favorites_heading_; }
    SwatchGrid& history_grid() { return *history_grid_; }
    SwatchGrid& favorites_grid() { return *favorites_grid_; }
    toolkit::Element& spacer() { return *spacer_; }
    // The panel, while there are favourites.
    ExportPanel* export_panel() const;
    toolkit::Text& hint() { return *hint_; }

private:
    LibraryHeading* history_heading_ = nullptr;
    LibraryHeading* favorites_heading_ = nullptr;
    SwatchGrid* history_grid_ = nullptr;
    SwatchGrid* favorites_grid_ = nullptr;
    toolkit::Element* spacer_ = nullptr;
    toolkit::Conditional* panel_place_ = nullptr;
    toolkit::Text* hint_ = nullptr;
};

// The window's Library tab: builds the page into `place`, binds its inputs to the
// window's properties, links the hovered texts (the window's value first) and
// forwards every callback to the window's callback of the same name.
toolkit::widgets::ScrollView& make_library_page(toolkit::Element& place, MainWindow& window);

}  // namespace ui
