#pragma once
// SettingsPage: the layer under the title bar that slides in from the right while
// the settings page is open: background, input shield, header with the back
// button and title, and a scroll view with the five sections' cards.

#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "ui/settings/settings_card.hpp"

namespace ui {

class MainWindow;

class SettingsPage : public toolkit::Element {
public:
    explicit SettingsPage(MainWindow& window);

    // Horizontal position: 0 open, the window width + 30 closed.
    toolkit::Property<float> offset;

    SettingsCard& general_card() { return *general_; }
    SettingsCard& picker_card() { return *picker_; }
    SettingsCard& formats_card() { return *formats_; }
    SettingsCard& data_card() { return *data_; }
    // The last item under the About card (two short texts).
    toolkit::Column& footer() { return *footer_; }
    toolkit::widgets::ScrollView& scroll_view() { return *scroll_; }
    toolkit::TouchArea& shield() { return *shield_; }

private:
    toolkit::Property<float> closed_fraction_;  // 0 open .. 1 closed, animated
    SettingsCard* general_ = nullptr;
    SettingsCard* picker_ = nullptr;
    SettingsCard* formats_ = nullptr;
    SettingsCard* data_ = nullptr;
    toolkit::Column* footer_ = nullptr;
    toolkit::widgets::ScrollView* scroll_ = nullptr;
    toolkit::TouchArea* shield_ = nullptr;
};

}  // namespace ui
