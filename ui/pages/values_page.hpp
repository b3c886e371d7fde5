#pragma once
// ValuesPage: the current colour in every visible text format, one ValueRow per
// row of `format_rows`, and its contrast on white and on black.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "ui/pages/contrast_badge.hpp"
#include "ui/pages/page_scroll.hpp"
#include "ui/pages/value_row.hpp"
#include "ui/rows.hpp"

namespace ui {

class MainWindow;

class Divider;

class ValuesPage : public PageScroll {
public:
    ValuesPage();

    // Inputs, named after the window's properties they are bound to.
    Property<toolkit::ModelPtr<FormatRow>> format_rows;
    Property<std::string> copied_format;
    Property<std::string> contrast_white, contrast_black;
    Property<int> contrast_white_level{0}, contrast_black_level{0};
    Property<Color> current_color{Color::from_rgb(0xFF6B35)};
    // A row was clicked: its format id.
    toolkit::Callback<void(std::string)> copy_format;

    toolkit::Rectangle& values_card() { return *values_card_; }
    toolkit::Rectangle& contrast_card() { return *contrast_card_; }
    ContrastBadge& badge_white() { return *white_; }
    ContrastBadge& badge_black() { return *black_; }
    Divider& divider() { return *divider_; }
    // The rows as shown (after the last update pass).
    std::vector<ValueRow*> rows() const;

private:
    toolkit::Rectangle* values_card_ = nullptr;
    toolkit::Column* rows_column_ = nullptr;
    toolkit::Rectangle* contrast_card_ = nullptr;
    ContrastBadge* white_ = nullptr;
    ContrastBadge* black_ = nullptr;
    Divider* divider_ = nullptr;
};

// The page area's factory: builds the page into `place`, every input bound live
// to the window's property of the same name.
toolkit::widgets::ScrollView& make_values_page(toolkit::Element& place, MainWindow& window);

}  // namespace ui
