#pragma once
// DataCard: the Data card's rows: the history size, the two folder buttons and
// the reset button. Its properties are named after the MainWindow members they mirror.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace ui {

class ActionButton;
class MainWindow;
class SegmentedControl;

class DataCard : public toolkit::Column {
public:
    DataCard();
    // Links the property with the window's member and forwards the callbacks;
    // the window must outlive the card.
    void mirror(MainWindow& window);

    toolkit::Property<int> history_size_index{0};
    toolkit::Callback<void()> settings_changed;
    toolkit::Callback<void(std::string which)> open_folder;  // "data" or "languages"
    toolkit::Callback<void()> reset_settings;

    SegmentedControl& history_size() { return *history_size_; }
    ActionButton& open_data() { return *open_data_; }
    ActionButton& open_languages() { return *open_languages_; }
    ActionButton& reset() { return *reset_; }

private:
    SegmentedControl* history_size_ = nullptr;
    ActionButton* open_data_ = nullptr;
    ActionButton* open_languages_ = nullptr;
    ActionButton* reset_ = nullptr;
};

}  // namespace ui
