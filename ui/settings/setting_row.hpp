#pragma once
// SettingRow: one row of a settings card. A label column (the label, and the
// description while it is not empty) beside one control, the child added after
// construction, which keeps its own fixed width and is centred vertically.
// The row knows nothing of the property behind its control.

#include <string>
#include <string_view>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace toolkit {
class Text;
class Conditional;
namespace widgets {
class ComboBox;
}
}  // namespace toolkit

namespace ui {

class SegmentedControl;
class ToggleSwitch;

class SettingRow : public toolkit::Row {
public:
    SettingRow();

    toolkit::Property<std::string> label;
    toolkit::Property<std::string> description;  // "" for none

    static constexpr float MIN_HEIGHT = 46;
    static constexpr float MIN_HEIGHT_DESCRIBED = 58;

    toolkit::Column& label_column() { return *label_column_; }
    toolkit::Text& label_text() { return *label_text_; }
    // The description text while it exists, else null.
    toolkit::Text* description_text() const;
    // The row's control (the child after the label column), else null.
    toolkit::Element* control() const;

private:
    toolkit::Column* label_column_ = nullptr;
    toolkit::Text* label_text_ = nullptr;
    toolkit::Conditional* description_place_ = nullptr;
};

// Gives a combo box (or a group of them) of a row its height: its preferred
// height limited to the row's, but at least 32 px or its own minimum.
void fit_row_height(toolkit::Element& control);

// Set first, then notify: links a control's value two-way with its mirror
// property and runs `changed` after every user change, once the property holds
// the new value. The value itself is not passed on: the reader reads the mirror.
void mirror_setting(toolkit::widgets::ComboBox& combo, toolkit::Property<int>& index,
                    const toolkit::Callback<void()>& changed);
void mirror_setting(SegmentedControl& segments, toolkit::Property<int>& index,
                    const toolkit::Callback<void()>& changed);
void mirror_setting(ToggleSwitch& toggle, toolkit::Property<bool>& on, const toolkit::Callback<void()>& changed);

// Builds a card's rows top to bottom, reading like the row tables: label key,
// description key, control, size, model, mirrored property. The control's test
// name is its label key, the row's "row." and the key. A divider goes
// between consecutive rows; what is added to the card between two rows (the
// hotkey error line) sits above the next divider.
class CardRows {
public:
    // `changed` is invoked after every user change of a control made here.
    CardRows(toolkit::Column& card, const toolkit::Callback<void()>& changed) : card_(card), changed_(changed) {}

    // A row with translated texts and no control yet.
    SettingRow& row(std::string_view label_key, std::string_view description_key = {});
    ToggleSwitch& toggle(std::string_view label_key, toolkit::Property<bool>& on,
                         std::string_view description_key = {});
    toolkit::widgets::ComboBox& combo(std::string_view label_key, float width,
                                      toolkit::Property<toolkit::ModelPtr<std::string>>& model,
                                      toolkit::Property<int>& index);
    SegmentedControl& segments(std::string_view label_key, float width, float item_height,
                               toolkit::Property<int>& index, std::string_view description_key = {});

    SettingRow& last_row() { return *last_; }
    const toolkit::Callback<void()>& changed() const { return changed_; }

private:
    toolkit::Column& card_;
    const toolkit::Callback<void()>& changed_;
    SettingRow* last_ = nullptr;
};

}  // namespace ui
