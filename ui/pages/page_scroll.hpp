#pragma once
// PageScroll: the frame of a tab page. A scroll view over one column whose items
// are packed from the top, each as wide as the column; the bars take no room.

#include <utility>

#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/scroll_view.hpp"

namespace ui {

class PageScroll : public toolkit::widgets::ScrollView {
public:
    // `spacing` is the gap between the column's items.
    explicit PageScroll(float spacing);

    // The content column; the page's items are its children.
    toolkit::Column& column() { return *column_; }
    const toolkit::Column& column() const { return *column_; }
    template <class E, class... Args>
    E& add_item(Args&&... args) {
        return column_->add<E>(std::forward<Args>(args)...);
    }

private:
    toolkit::Column* column_ = nullptr;
};

}  // namespace ui
