#pragma once
// The settings page as a two-way mirror of the settings record, the language push and the
// format list's toggle.

#include <span>
#include <string>
#include <string_view>

#include "i18n/i18n.hpp"
#include "main/app_state.hpp"
#include "settings/settings.hpp"
#include "ui/main_window.hpp"

namespace shadeloom {

// What the page shows: the choices as indices into their lists, the switches and the template.
struct PageValues {
    int language = 0;
    int theme = 0;
    int hotkey_preset = 0;
    int hotkey_key = 0;
    int spot = 0;
    int zoom = 2;
    int copy_format = 0;
    int history_size = 1;
    bool always_on_top = false;
    bool close_to_tray = false;
    bool start_with_windows = false;
    bool hide_window = false;
    bool auto_copy = false;
    bool hex_upper = false;
    bool hex_hash = false;
    std::string custom_template;

    friend bool operator==(const PageValues&, const PageValues&) = default;
};

// The page as push_settings_to_ui and apply_language write it for `settings`.
PageValues page_values_for(const Settings& settings, const LanguageSet& languages,
                           std::span<const std::string> hotkey_keys);
// `stored` with what the page shows read back; a choice whose index still is the one shown for
// the stored value keeps the stored value (which the lists may not hold).
Settings read_settings_page(const Settings& stored, const PageValues& page, const LanguageSet& languages,
                            std::span<const std::string> hotkey_keys);

void push_settings_to_ui(AppState& state, ui::MainWindow& window);
void apply_language(AppState& state, ui::MainWindow& window);

// Handlers of settings-changed, reset-settings and toggle-format.
void apply_settings_page(AppState& state);
void reset_settings(AppState& state);
void toggle_visible_format(AppState& state, std::string_view id);

}  // namespace shadeloom
