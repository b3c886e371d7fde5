#include "ui/pages/page_scroll.hpp"

namespace ui {

PageScroll::PageScroll(float spacing) {
    column_ = &add_content<toolkit::Column>();
    column_->spacing = spacing;
    column_->alignment = toolkit::LayoutAlignment::start;
    horizontal_stretch = 1;
    vertical_stretch = 1;
}

}  // namespace ui
