#pragma once
// ContrastBadge: how readable the current colour is as text on one backdrop: a
// sample square with "Aa", a title, the ratio and its WCAG level.

#include <string>

#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/theme.hpp"

namespace ui {

class ContrastBadge : public toolkit::Element {
public:
    ContrastBadge();

    Property<std::string> title, ratio_text;
    Property<int> level{0};
    Property<Color> backdrop{Color::white()}, sample_color{Color::black()};

    // Height: max(36, the text column's) + 20; minimum width 68 + the column's minimum.
    toolkit::LayoutInfo implicit_layout_info(toolkit::Orientation o) const override;

    // Test names: `name` and name.square, .sample, .title, .ratio, .level.
    void name_for_tests(const std::string& name);

    toolkit::Rectangle& square() { return *square_; }
    toolkit::Text& sample() { return *sample_; }
    toolkit::Text& title_text() { return *title_; }
    toolkit::Text& ratio() { return *ratio_; }
    toolkit::Text& level_text() { return *level_; }
    toolkit::Column& text_column() { return *column_; }

private:
    toolkit::Rectangle* square_ = nullptr;
    toolkit::Text* sample_ = nullptr;
    toolkit::Column* column_ = nullptr;
    toolkit::Text* title_ = nullptr;
    toolkit::Text* ratio_ = nullptr;
    toolkit::Text* level_ = nullptr;
};

// The label of a WCAG level: 3 "AAA", 2 "AA", 1 "AA+", anything else "Fail".
std::string contrast_level_label(int level);

}  // namespace ui
