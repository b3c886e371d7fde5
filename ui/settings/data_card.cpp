/*
 * Assembles the Data card: a history-size row, a divider, a row of two equal folder buttons and a
 * full-width reset button. Each button only forwards its click through a callback. `mirror` wires
 * those callbacks and the index to the main window.
 */
#include "ui/settings/data_card.hpp"

#include <algorithm>

#include "ui/divider.hpp"
#include "ui/globals.hpp"
#include "ui/main_window.hpp"
#include "ui/segmented_control.hpp"
#include "ui/settings/action_button.hpp"
#include "ui/settings/setting_row.hpp"

namespace ui {

DataCard::DataCard() {
    Globals& g = globals();
    Theme& theme = g.theme;
    alignment = toolkit::LayoutAlignment::start;
    CardRows rows(*this, settings_changed);
    // Three segments in a 150 px width with 24 px items, labelled 20, 50 and 100; the index
    // selects one of them.
    history_size_ = &rows.segments("settings.history_size", 150, 24, history_size_index);
    history_size_->model = toolkit::make_model<std::string>({"20", "50", "100"});

    // CardRows only puts dividers between the rows it makes itself, so the divider before the
    // folder buttons is added by hand.
    add<Divider>().fixed_height(1);
    auto& folders = add<toolkit::Row>();
    folders.test_name = "data.folders";
    folders.padding(12);
    folders.spacing = 8;
    auto folder = [&](const char* key, const char* name, const char* which) -> ActionButton& {
        auto& b = folders.add<ActionButton>();
        b.test_name = name;
        b.label = [&g, key] { return g.tr(key); };
        b.icon_path = [&g] { return g.icons.icon_folder(); };
        // Equal halves whatever the labels' widths.
        b.min_width = 0;
        b.preferred_width = 0;
        b.horizontal_stretch = 1;
        // `which` is copied into the lambda, so each button passes its own "data" or "languages".
        b.clicked = [this, which] { open_folder(which); };
        return b;
    };
    open_data_ = &folder("settings.open_data", "data.open_data", "data");
    open_languages_ = &folder("settings.open_languages", "data.open_languages", "languages");

    auto& reset_row = add<toolkit::Element>();
    reset_row.test_name = "data.reset_row";
    // A 44 px row with the 32 px button at y 0 leaves 12 px below the button.
    reset_row.fixed_height(44);
    auto& reset = reset_row.add<ActionButton>();
    reset.test_name = "data.reset";
    reset.label = [&g] { return g.tr("settings.reset"); };
    reset.icon_path = [&g] { return g.icons.icon_reset(); };
    reset.color = [&theme] { return theme.danger(); };
    reset.x = 12;
    reset.y = 0;
    reset.height = ActionButton::HEIGHT;
    // The card less 12 on each side, never narrower than the icon and label.
    reset.width = [&reset_row, &reset] {
        // For example, a 300 px row gives 276. A row whose width less 24 falls under the button's
        // minimum keeps the minimum instead.
        return std::max(reset_row.width() - 24, reset.implicit_layout_info(toolkit::Orientation::horizontal).min);
    };
    reset.clicked = [this] { reset_settings(); };
    // Stops the card's layout from squeezing the row below the button's minimum plus its two 12 px
    // margins.
    reset_row.min_width = [&reset] { return reset.implicit_layout_info(toolkit::Orientation::horizontal).min + 24; };
    reset_ = &reset;
}

// Each callback captures the window by reference and calls the window member of the same name.
void DataCard::mirror(MainWindow& w) {
    history_size_index.link(w.history_size_index);
    settings_changed = [&w] { w.settings_changed(); };
    open_folder = [&w](std::string which) { w.open_folder(std::move(which)); };
    reset_settings = [&w] { w.reset_settings(); };
}

}  // namespace ui
