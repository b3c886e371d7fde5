#pragma once
// GeneralCard: the rows of the settings page's General card (language, theme,
// always on top, close to tray, start with Windows), a divider between rows.
// Its properties are named after the MainWindow members they mirror.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace toolkit::widgets {
class ComboBox;
}

namespace ui {

class MainWindow;
class SegmentedControl;
class SettingRow;
class ToggleSwitch;

class GeneralCard : public toolkit::Column {
public:
    GeneralCard();
    // Links every property with the window's member of the same name and
    // forwards `settings_changed`; the window must outlive the card.
    void mirror(MainWindow& window);

    toolkit::Property<toolkit::ModelPtr<std::string>> languages{toolkit::make_model<std::string>()};
    toolkit::Property<int> language_index{0};
    toolkit::Property<int> theme_index{0};
    toolkit::Property<bool> always_on_top{false};
    toolkit::Property<bool> close_to_tray{false};
    toolkit::Property<bool> start_with_windows{false};
    // Invoked after every user change, once the property holds the new value.
    toolkit::Callback<void()> settings_changed;

    SettingRow& language_row() { return *language_row_; }
    SettingRow& theme_row() { return *theme_row_; }
    SettingRow& always_on_top_row() { return *always_on_top_row_; }
    SettingRow& tray_row() { return *tray_row_; }
    SettingRow& autostart_row() { return *autostart_row_; }
    toolkit::widgets::ComboBox& language() { return *language_; }
    SegmentedControl& theme() { return *theme_; }
    ToggleSwitch& always_on_top_switch() { return *always_on_top_switch_; }
    ToggleSwitch& tray() { return *tray_; }
    ToggleSwitch& autostart() { return *autostart_; }

private:
    SettingRow* language_row_ = nullptr;
    SettingRow* theme_row_ = nullptr;
    SettingRow* always_on_top_row_ = nullptr;
    SettingRow* tray_row_ = nullptr;
    SettingRow* autostart_row_ = nullptr;
    toolkit::widgets::ComboBox* language_ = nullptr;
    SegmentedControl* theme_ = nullptr;
    ToggleSwitch* always_on_top_switch_ = nullptr;
    ToggleSwitch* tray_ = nullptr;
    ToggleSwitch* autostart_ = nullptr;
};

}  // namespace ui
