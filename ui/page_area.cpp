#include "ui/page_area.hpp"

#include <algorithm>

#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/scroll_view.hpp"

namespace ui {

namespace {
toolkit::widgets::ScrollView& empty_page(toolkit::Element& place, MainWindow&) {
    auto& view = place.add<toolkit::widgets::ScrollView>();
    view.add_content<toolkit::Column>();
    return view;
}
}  // namespace

PageArea::PageArea(MainWindow& w, PageFactories pages) {
    test_name = "page_area";
    horizontal_stretch = 1;
    vertical_stretch = 1;
    const PageFactories standard = standard_pages();
    for (int k = 0; k < 3; ++k) {
        PageFactory make = pages[k] ? std::move(pages[k]) : standard[k];
        if (!make) make = empty_page;
        auto& place = add<toolkit::Conditional>([this, &w, k, make](toolkit::Element& p) {
            toolkit::widgets::ScrollView& view = make(p, w);
            view.test_name = "page";
            views_[k] = &view;
        });
        place.condition = [&w, k] { return w.current_tab() == k; };
        places_[k] = &place;
    }
}

toolkit::widgets::ScrollView* PageArea::page() const {
    for (int k = 0; k < 3; ++k)
        if (!places_[k]->children().empty()) return views_[k];
    return nullptr;
}

toolkit::LayoutInfo PageArea::implicit_layout_info(toolkit::Orientation o) const {
    const toolkit::widgets::ScrollView* view = page();
    if (!view) return {0, 0, toolkit::UNBOUNDED, 1};
    const toolkit::LayoutInfo info = view->layout_info(o);
    const float min = o == toolkit::Orientation::horizontal ? 50.0f : 60.0f;
    const float max = std::max(min, info.max);
    return {min, std::clamp(info.preferred, min, max), max, 1};
}

}  // namespace ui
