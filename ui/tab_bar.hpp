#pragma once
// TabBar: the segmented control choosing the page (Values, Harmony, Library).
// A click ends a hex edit, then reports the tab, even the current one; a write
// of `current_tab` from outside only moves the thumb.

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/element.hpp"
#include "ui/segmented_control.hpp"

namespace ui {

class TabBar : public toolkit::Element {
public:
    TabBar();

    Property<int> current_tab{0};  // in-out, one value with the control's index
    Property<bool> hex_editing{false};  // written false on every selection
    toolkit::Callback<void(int)> tab_changed;

    SegmentedControl& control() { return *control_; }
    // The control's segments, left to right.
    std::vector<SegmentItem*> segments() const;

private:
    SegmentedControl* control_ = nullptr;
};

}  // namespace ui
