#pragma once
// PageArea: the content column's last cell, holding the page of the current tab.
// A tab change destroys the old page and builds the new one before the next
// layout, draw or walk. The cell takes its limits from the page's scroll view.

#include <array>

#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/element.hpp"
#include "ui/main_window.hpp"

namespace ui {

class PageArea : public toolkit::Element {
public:
    PageArea(MainWindow& window, PageFactories pages);

    // The scroll view of the page shown, or null without one.
    toolkit::widgets::ScrollView* page() const;

    // With a page: minimum 50 × 60, the scroll view's maximum, its preferred size
    // (the content's at the current width); without one nothing.
    toolkit::LayoutInfo implicit_layout_info(toolkit::Orientation o) const override;

private:
    std::array<toolkit::Conditional*, 3> places_{};
    std::array<toolkit::widgets::ScrollView*, 3> views_{};
};

}  // namespace ui
