/*
 * Builds the General card from five CardRows rows: a language combo, a three-item theme control
 * and three switches. It keeps a pointer to each row and control for the accessors. `mirror` links
 * the six properties and `settings_changed` to the window.
 */
#include "ui/settings/general_card.hpp"

#include "toolkit/widgets/combo_box.hpp"
#include "ui/globals.hpp"
#include "ui/main_window.hpp"
#include "ui/segmented_control.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/toggle_switch.hpp"

namespace ui {

GeneralCard::GeneralCard() {
    Tr& tr = globals().tr;
    alignment = toolkit::LayoutAlignment::start;
    CardRows rows(*this, settings_changed);

    // The combo's list comes from `languages`, so the card shows whatever language names the
    // window provides.
    language_ = &rows.combo("settings.language", 150, languages, language_index);
    language_row_ = &rows.last_row();

    // A 186 px width with 26 px items, split among the three theme segments.
    theme_ = &rows.segments("settings.theme", 186, 26, theme_index);
    // A new model object per language: the segments rebuild, the index stays.
    theme_->model = [&tr] {
        return toolkit::make_model<std::string>(
            {tr("settings.theme_system"), tr("settings.theme_light"), tr("settings.theme_dark")});
    };
    theme_row_ = &rows.last_row();

    always_on_top_switch_ = &rows.toggle("settings.always_on_top", always_on_top);
    always_on_top_row_ = &rows.last_row();
    // Only the tray row passes a description key, so it alone uses the described minimum height.
    tray_ = &rows.toggle("settings.tray", close_to_tray, "settings.tray_desc");
    tray_row_ = &rows.last_row();
    autostart_ = &rows.toggle("settings.autostart", start_with_windows);
    autostart_row_ = &rows.last_row();
}

void GeneralCard::mirror(MainWindow& w) {
    languages.link(w.languages);
    language_index.link(w.language_index);
    theme_index.link(w.theme_index);
    always_on_top.link(w.always_on_top);
    close_to_tray.link(w.close_to_tray);
    start_with_windows.link(w.start_with_windows);
    settings_changed = [&w] { w.settings_changed(); };
}

}  // namespace ui
