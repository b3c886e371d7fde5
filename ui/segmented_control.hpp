#pragma once
// SegmentedControl: a one-of-N choice, a rounded track with one segment per
// model entry and a thumb that slides under the current one. A click sets
// `current_index`, then invokes `selected`, even for the current segment.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/elements/shapes.hpp"
#include "ui/theme.hpp"

namespace toolkit {
class Text;
class TouchArea;
}  // namespace toolkit

namespace ui {

class SegmentedControl : public toolkit::Rectangle {
public:
    SegmentedControl();

    Property<toolkit::ModelPtr<std::string>> model;
    Property<int> current_index{0};  // the parent keeps it within the model
    Property<float> item_height{28};
    Property<float> font_size{12};
    toolkit::Callback<void(int)> selected;
    // When set, the segments are named "<prefix>.<index>" for tests.
    std::string segment_test_prefix;

    // (width − 4) / max(entries, 1), derived.
    Property<float> item_width;

    toolkit::Rectangle& thumb() { return *thumb_; }
    toolkit::Shadow& thumb_shadow() { return *thumb_shadow_; }

private:
    toolkit::Rectangle* thumb_ = nullptr;
    toolkit::Shadow* thumb_shadow_ = nullptr;
};

// One segment of a SegmentedControl (made by the control for each entry).
class SegmentItem : public toolkit::Element {
public:
    explicit SegmentItem(SegmentedControl& control);

    Property<int> index{0};
    Property<std::string> label;

    toolkit::Text& label_text() { return *label_text_; }
    toolkit::TouchArea& touch_area() { return *touch_; }

private:
    toolkit::Text* label_text_ = nullptr;
    toolkit::TouchArea* touch_ = nullptr;
};

}  // namespace ui
