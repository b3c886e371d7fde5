/*
 * Wraps a segmented control with three translated labels, rebuilt from the translator. Its index
 * is linked both ways to current_tab, and a selection clears hex_editing before calling
 * tab_changed.
 */
#include "ui/tab_bar.hpp"

#include <string>
#include <vector>

#include "ui/globals.hpp"

namespace ui {

TabBar::TabBar() {
    Tr& tr = globals().tr;
    fixed_height(34);
    auto& control = add<SegmentedControl>();
    control.segment_test_prefix = "tabs";
    control.item_height = 30;
    control.font_size = 12.5f;
    control.model = [&tr] {
        return toolkit::make_model<std::string>({tr("app.tab_values"), tr("app.tab_harmony"), tr("app.tab_library")});
    };
    control.current_index.link(current_tab);
    control.selected = [this](int i) {
        hex_editing = false;
        tab_changed(i);
    };
    control_ = &control;
}

// Walks the control's expanded children and keeps only the SegmentItem ones, in child order.
std::vector<SegmentItem*> TabBar::segments() const {
    std::vector<SegmentItem*> out;
    for (toolkit::Element* e : control_->expanded_children())
        if (auto* s = dynamic_cast<SegmentItem*>(e)) out.push_back(s);
    return out;
}

}  // namespace ui
