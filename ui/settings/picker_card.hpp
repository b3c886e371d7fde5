#pragma once
// PickerCard: the rows of the settings page's Picker card (hotkey with its
// error line, spot size, zoom, hide window, automatic copy, copy format).
// Its properties are named after the MainWindow members they mirror.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace toolkit {
class Conditional;
namespace widgets {
class ComboBox;
}
}  // namespace toolkit

namespace ui {

class HotkeyErrorLine;
class MainWindow;
class SegmentedControl;
class SettingRow;
class ToggleSwitch;

class PickerCard : public toolkit::Column {
public:
    PickerCard();
    // Links every property with the window's member of the same name and
    // forwards `settings_changed`; the window must outlive the card.
    void mirror(MainWindow& window);

    toolkit::Property<toolkit::ModelPtr<std::string>> hotkey_presets{toolkit::make_model<std::string>()};
    toolkit::Property<toolkit::ModelPtr<std::string>> hotkey_keys{toolkit::make_model<std::string>()};
    toolkit::Property<int> hotkey_preset_index{0};
    toolkit::Property<int> hotkey_key_index{0};
    toolkit::Property<std::string> hotkey_error;  // read only
    toolkit::Property<int> spot_index{0};
    toolkit::Property<int> zoom_index{0};
    toolkit::Property<bool> hide_window{false};
    toolkit::Property<bool> auto_copy{false};
    toolkit::Property<toolkit::ModelPtr<std::string>> format_labels{toolkit::make_model<std::string>()};
    toolkit::Property<int> copy_format_index{0};
    // Invoked after every user change, once the property holds the new value.
    toolkit::Callback<void()> settings_changed;

    SettingRow& hotkey_row() { return *hotkey_row_; }
    SettingRow& spot_row() { return *spot_row_; }
    SettingRow& zoom_row() { return *zoom_row_; }
    SettingRow& hide_row() { return *hide_row_; }
    SettingRow& autocopy_row() { return *autocopy_row_; }
    SettingRow& copy_format_row() { return *copy_format_row_; }
    toolkit::Row& hotkey_group() { return *hotkey_group_; }
    toolkit::widgets::ComboBox& hotkey_mods() { return *hotkey_mods_; }
    toolkit::widgets::ComboBox& hotkey_key() { return *hotkey_key_; }
    // The error line while `hotkey_error` is not empty, else null.
    HotkeyErrorLine* error_line() const;
    SegmentedControl& spot() { return *spot_; }
    SegmentedControl& zoom() { return *zoom_; }
    ToggleSwitch& hide() { return *hide_; }
    ToggleSwitch& autocopy() { return *autocopy_; }
    toolkit::widgets::ComboBox& copy_format() { return *copy_format_; }

private:
    SettingRow* hotkey_row_ = nullptr;
    SettingRow* spot_row_ = nullptr;
    SettingRow* zoom_row_ = nullptr;
    SettingRow* hide_row_ = nullptr;
    SettingRow* autocopy_row_ = nullptr;
    SettingRow* copy_format_row_ = nullptr;
    toolkit::Row* hotkey_group_ = nullptr;
    toolkit::widgets::ComboBox* hotkey_mods_ = nullptr;
    toolkit::widgets::ComboBox* hotkey_key_ = nullptr;
    toolkit::Conditional* error_place_ = nullptr;
    SegmentedControl* spot_ = nullptr;
    SegmentedControl* zoom_ = nullptr;
    ToggleSwitch* hide_ = nullptr;
    ToggleSwitch* autocopy_ = nullptr;
    toolkit::widgets::ComboBox* copy_format_ = nullptr;
};

}  // namespace ui
