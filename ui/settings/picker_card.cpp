/*
 * Builds the Picker card: a hotkey row holding two combos, an error line present only while
 * `hotkey_error` is non-empty, then the spot, zoom, hide, auto-copy and copy-format rows from
 * CardRows. `mirror` links each property to the window member of the same name. `error_line`
 * returns the current error line or null.
 */
#include "ui/settings/picker_card.hpp"

#include "toolkit/elements/dynamic.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "ui/main_window.hpp"
#include "ui/segmented_control.hpp"
#include "ui/settings/hotkey_error_line.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/toggle_switch.hpp"

namespace ui {

using toolkit::widgets::ComboBox;

namespace {

// Works like CardRows::combo but adds to an existing group instead of a new row, so both hotkey
// combos share the single hotkey row.
ComboBox& hotkey_combo(toolkit::Row& group, float width, toolkit::Property<toolkit::ModelPtr<std::string>>& model,
                       toolkit::Property<int>& index, const toolkit::Callback<void()>& changed) {
    auto& c = group.add<ComboBox>();
    c.fixed_width(width);
    fit_row_height(c);
    c.model.link(model);
    mirror_setting(c, index, changed);
    return c;
}

}  // namespace

PickerCard::PickerCard() {
    alignment = toolkit::LayoutAlignment::start;
    CardRows rows(*this, settings_changed);

    hotkey_row_ = &rows.row("settings.hotkey");
    hotkey_group_ = &hotkey_row_->add<toolkit::Row>();
    hotkey_group_->test_name = "settings.hotkey";
    hotkey_group_->spacing = 6;
    // 200 = 118 + 6 + 76: the two combos plus the spacing between them.
    hotkey_group_->fixed_width(200);
    fit_row_height(*hotkey_group_);
    hotkey_mods_ = &hotkey_combo(*hotkey_group_, 118, hotkey_presets, hotkey_preset_index, settings_changed);
    hotkey_mods_->test_name = "settings.hotkey_mods";
    hotkey_key_ = &hotkey_combo(*hotkey_group_, 76, hotkey_keys, hotkey_key_index, settings_changed);
    hotkey_key_->test_name = "settings.hotkey_key";

    // Directly under the hotkey row, above the next divider.
    error_place_ = &add<toolkit::Conditional>([this](toolkit::Element& place) {
        auto& line = place.add<HotkeyErrorLine>();
        line.test_name = "settings.hotkey_error";
        line.text = [this] { return hotkey_error(); };
    });
    // The line exists only while the error text is non-empty; with no error, the hotkey row sits
    // directly above the next divider.
    error_place_->condition = [this] { return !hotkey_error().empty(); };

    spot_ = &rows.segments("settings.spot", 170, 24, spot_index, "settings.spot_desc");
    // Five segments in a 170 px width, labelled with odd sizes from 1 to 9.
    spot_->model = toolkit::make_model<std::string>({"1", "3", "5", "7", "9"});
    spot_row_ = &rows.last_row();
    zoom_ = &rows.segments("settings.zoom", 196, 24, zoom_index);
    zoom_->model = toolkit::make_model<std::string>({"6\u00D7", "8\u00D7", "10\u00D7", "14\u00D7", "20\u00D7"});
    zoom_row_ = &rows.last_row();
    hide_ = &rows.toggle("settings.hide", hide_window);
    hide_row_ = &rows.last_row();
    autocopy_ = &rows.toggle("settings.autocopy", auto_copy);
    autocopy_row_ = &rows.last_row();
    copy_format_ = &rows.combo("settings.copy_format", 150, format_labels, copy_format_index);
    // While automatic copy is off, the copy-format combo stays in place but is disabled.
    copy_format_->enabled = [this] { return auto_copy(); };
    copy_format_row_ = &rows.last_row();
}

void PickerCard::mirror(MainWindow& w) {
    hotkey_presets.link(w.hotkey_presets);
    hotkey_keys.link(w.hotkey_keys);
    hotkey_preset_index.link(w.hotkey_preset_index);
    hotkey_key_index.link(w.hotkey_key_index);
    hotkey_error.link(w.hotkey_error);
    spot_index.link(w.spot_index);
    zoom_index.link(w.zoom_index);
    hide_window.link(w.hide_window);
    auto_copy.link(w.auto_copy);
    format_labels.link(w.format_labels);
    copy_format_index.link(w.copy_format_index);
    settings_changed = [&w] { w.settings_changed(); };
}

HotkeyErrorLine* PickerCard::error_line() const {
    // update() brings the children in line with the condition first, so a change to `hotkey_error`
    // since the last layout is already reflected in the result.
    error_place_->update();
    if (error_place_->children().empty()) return nullptr;
    return dynamic_cast<HotkeyErrorLine*>(error_place_->children().front().get());
}

}  // namespace ui
