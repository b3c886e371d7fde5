/*
 * Lays out one settings line: a stretching column holding the translated label and an optional
 * description, then whatever control the caller adds after it. CardRows builds these rows into a
 * card, with a divider before every row but the first. It wires each control's property and change
 * callback through the mirror_setting overloads. fit_row_height caps a control at its preferred
 * height but never below the shared control height.
 */
#include "ui/settings/setting_row.hpp"

#include <algorithm>

#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/widgets/style.hpp"
#include "ui/divider.hpp"
#include "ui/globals.hpp"
#include "ui/segmented_control.hpp"
#include "ui/toggle_switch.hpp"

namespace ui {

using toolkit::Orientation;

SettingRow::SettingRow() {
    Theme& theme = globals().theme;
    padding_left = 14;
    padding_right = 12;
    spacing = 12;
    // The row's own minimum, but never less than what its cells need.
    min_height = [this] {
        // A non-empty description selects the described minimum instead of the plain one.
        const float base = description().empty() ? MIN_HEIGHT : MIN_HEIGHT_DESCRIBED;
        // For example, a label wrapped onto several lines that needs more than the base height
        // lifts the row to what its cells need.
        return std::max(base, implicit_layout_info(Orientation::vertical).min);
    };

    auto& column = add<toolkit::Column>();
    column.spacing = 2;
    column.alignment = toolkit::LayoutAlignment::center;
    // A stretch of 1 gives the label column all the width the control leaves, so long labels wrap
    // instead of pushing the control out of the row.
    column.horizontal_stretch = 1;

    auto& text = column.add<toolkit::Text>();
    text.text = [this] { return label(); };
    text.font_size = 13;
    text.color = [&theme] { return theme.text(); };
    text.wrap = true;

    auto& place = column.add<toolkit::Conditional>([this, &theme](toolkit::Element& p) {
        auto& desc = p.add<toolkit::Text>();
        desc.text = [this] { return description(); };
        desc.font_size = 11;
        desc.color = [&theme] { return theme.muted(); };
        desc.wrap = true;
    });
    // The description text exists only while there is a description, so an undescribed row holds
    // only the label in its column.
    place.condition = [this] { return !description().empty(); };

    label_column_ = &column;
    label_text_ = &text;
    description_place_ = &place;
}

toolkit::Text* SettingRow::description_text() const {
    // update() first, so the result matches the current description rather than the state at the
    // last layout pass.
    description_place_->update();
    if (description_place_->children().empty()) return nullptr;
    return dynamic_cast<toolkit::Text*>(description_place_->children().front().get());
}

toolkit::Element* SettingRow::control() const {
    // Child 0 is the label column; child 1 is the control added by CardRows or PickerCard, and
    // null is returned until one is added.
    return children().size() > 1 ? children()[1].get() : nullptr;
}

void fit_row_height(toolkit::Element& control) {
    control.min_height = [&control] {
        // For example, a combo whose own minimum is below CONTROL_HEIGHT still gets
        // CONTROL_HEIGHT.
        return std::max(toolkit::widgets::CONTROL_HEIGHT, control.implicit_layout_info(Orientation::vertical).min);
    };
    // The cross-axis slot is the row's height clamped to [min, max]: so the
    // preferred height, limited by the row, never below the minimum.
    control.max_height = [&control] { return control.implicit_layout_info(Orientation::vertical).preferred; };
}

void mirror_setting(toolkit::widgets::ComboBox& combo, toolkit::Property<int>& index,
                    const toolkit::Callback<void()>& changed) {
    combo.current_index.link(index);
    // `changed` is captured by reference, so the card's callback member must outlive the control.
    // A later assignment to it, as in each card's `mirror`, takes effect here too. The index
    // argument is ignored, because the linked property carries it.
    combo.selected = [&changed](int) { changed(); };
}

void mirror_setting(SegmentedControl& segments, toolkit::Property<int>& index,
                    const toolkit::Callback<void()>& changed) {
    segments.current_index.link(index);
    segments.selected = [&changed](int) { changed(); };
}

void mirror_setting(ToggleSwitch& toggle, toolkit::Property<bool>& on, const toolkit::Callback<void()>& changed) {
    toggle.is_on.link(on);
    toggle.toggled = [&changed](bool) { changed(); };
}

SettingRow& CardRows::row(std::string_view label_key, std::string_view description_key) {
    // The first row gets no divider; every later row gets a 1 px divider above it.
    if (last_) card_.add<Divider>().fixed_height(1);
    Tr& tr = globals().tr;
    auto& r = card_.add<SettingRow>();
    r.test_name = "row." + std::string(label_key);
    // The key is copied into a std::string because the string_view might not outlive the row's
    // binding.
    r.label = [&tr, key = std::string(label_key)] { return tr(key); };
    // Without a description key the binding stays unset, so the description stays empty and its
    // text is never built.
    if (!description_key.empty()) r.description = [&tr, key = std::string(description_key)] { return tr(key); };
    last_ = &r;
    return r;
}

ToggleSwitch& CardRows::toggle(std::string_view label_key, toolkit::Property<bool>& on,
                               std::string_view description_key) {
    auto& t = row(label_key, description_key).add<ToggleSwitch>();
    // The control's test name is the bare label key, while the row's is "row." followed by that
    // key.
    t.test_name = label_key;
    mirror_setting(t, on, changed_);
    return t;
}

toolkit::widgets::ComboBox& CardRows::combo(std::string_view label_key, float width,
                                            toolkit::Property<toolkit::ModelPtr<std::string>>& model,
                                            toolkit::Property<int>& index) {
    auto& c = row(label_key).add<toolkit::widgets::ComboBox>();
    c.test_name = label_key;
    c.fixed_width(width);
    // Fixed width from the caller, height fitted to the row as in fit_row_height.
    fit_row_height(c);
    c.model.link(model);
    mirror_setting(c, index, changed_);
    return c;
}

SegmentedControl& CardRows::segments(std::string_view label_key, float width, float item_height,
                                     toolkit::Property<int>& index, std::string_view description_key) {
    auto& s = row(label_key, description_key).add<SegmentedControl>();
    s.test_name = label_key;
    s.fixed_width(width);
    // Each segment gets this height, such as 24 for the spot and zoom rows or 26 for the theme
    // row.
    s.item_height = item_height;
    mirror_setting(s, index, changed_);
    return s;
}

}  // namespace ui
