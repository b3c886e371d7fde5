#include "main/settings_page.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "color/color.hpp"
#include "host/hotkey_text.hpp"
#include "main/core.hpp"
#include "main/view.hpp"
#include "ui/tr.hpp"

namespace shadeloom {

namespace {

constexpr int ZOOM_FALLBACK = 2;
constexpr int HISTORY_FALLBACK = 1;

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

template <class List, class Match>
int index_where(const List& list, Match match, int fallback) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (match(list[i])) return static_cast<int>(i);
    return fallback;
}

template <class List, class Value>
int index_of(const List& list, const Value& value, int fallback) {
    return index_where(list, [&](const auto& entry) { return entry == value; }, fallback);
}

int clamp_index(int index, std::size_t size) {
    if (size == 0) return 0;
    return std::clamp(index, 0, static_cast<int>(size) - 1);
}

// The list entry at the clamped index, unless that is the entry shown for the stored value.
template <class List, class Value>
void take_choice(const List& list, int shown, int read, Value& stored) {
    const int index = clamp_index(read, list.size());
    if (index != shown) stored = Value(list[static_cast<std::size_t>(index)]);
}

const LanguageSet& languages_of(const AppState& state) {
    static const LanguageSet empty;
    return state.i18n ? *state.i18n : empty;
}

PageValues read_page(const ui::MainWindow& w) {
    PageValues p;
    p.language = w.language_index();
    p.theme = w.theme_index();
    p.hotkey_preset = w.hotkey_preset_index();
    p.hotkey_key = w.hotkey_key_index();
    p.spot = w.spot_index();
    p.zoom = w.zoom_index();
    p.copy_format = w.copy_format_index();
    p.history_size = w.history_size_index();
    p.always_on_top = w.always_on_top();
    p.close_to_tray = w.close_to_tray();
    p.start_with_windows = w.start_with_windows();
    p.hide_window = w.hide_window();
    p.auto_copy = w.auto_copy();
    p.hex_upper = w.hex_upper();
    p.hex_hash = w.hex_hash();
    p.custom_template = w.custom_template();
    return p;
}

void set_autostart(AppState& state, bool enable, bool with_tray) {
    if (state.services && state.services->set_autostart) state.services->set_autostart(enable, with_tray);
}

void rewrite_autostart_command(AppState& state, bool with_tray) {
    if (state.services && state.services->rewrite_autostart_command)
        state.services->rewrite_autostart_command(with_tray);
}

void refresh_all(AppState& state, ui::MainWindow& window, bool keep_editors) {
    refresh_color_view(state, window, keep_editors);
    refresh_library_lists(state, window);
    refresh_format_list(state, window);
}

}  // namespace

PageValues page_values_for(const Settings& s, const LanguageSet& languages, std::span<const std::string> hotkey_keys) {
    PageValues p;
    p.language = static_cast<int>(languages.current);
    p.theme = s.theme == "dark" ? 2 : s.theme == "light" ? 1 : 0;
    p.hotkey_preset = index_where(HOTKEY_PRESETS, [&](const HotkeyPreset& h) { return h.mods == s.picker.hotkey_mods; }, 0);
    p.hotkey_key = index_where(hotkey_keys, [&](const std::string& k) { return equal_ignoring_ascii_case(k, s.picker.hotkey_key); }, 0);
    p.spot = index_of(SPOT_SIZES, s.picker.spot_size, 0);
    p.zoom = index_of(ZOOM_LEVELS, s.picker.zoom, ZOOM_FALLBACK);
    p.copy_format = index_where(FORMAT_ORDER, [&](std::string_view id) { return id == s.picker.copy_format; }, 0);
    p.history_size = index_of(HISTORY_SIZES, s.history_max, HISTORY_FALLBACK);
    p.always_on_top = s.always_on_top;
    p.close_to_tray = s.close_to_tray;
    p.start_with_windows = s.start_with_windows;
    p.hide_window = s.picker.hide_window;
    p.auto_copy = s.picker.auto_copy;
    p.hex_upper = s.format.hex_upper;
    p.hex_hash = s.format.hex_hash;
    p.custom_template = s.format.custom;
    return p;
}

// Known limit: choosing the entry that is already shown (the resolved language while the
// setting is "", or "None" while "F13" is stored) cannot be told from no choice, so the
// stored text stays.
Settings read_settings_page(const Settings& stored, const PageValues& page, const LanguageSet& languages,
                            std::span<const std::string> hotkey_keys) {
    const PageValues shown = page_values_for(stored, languages, hotkey_keys);
    Settings s = clone_settings(stored);

    const int language = std::max(page.language, 0);
    if (language != shown.language && static_cast<std::size_t>(language) < languages.languages.size())
        s.language = languages.languages[static_cast<std::size_t>(language)].code;
    take_choice(THEMES, shown.theme, page.theme, s.theme);
    s.always_on_top = page.always_on_top;
    s.close_to_tray = page.close_to_tray;
    s.start_with_windows = page.start_with_windows;
    {
        const int index = clamp_index(page.hotkey_preset, HOTKEY_PRESETS.size());
        if (index != shown.hotkey_preset) s.picker.hotkey_mods = std::string(HOTKEY_PRESETS[static_cast<std::size_t>(index)].mods);
    }
    {
        const int index = std::max(page.hotkey_key, 0);
        if (index != shown.hotkey_key)
            s.picker.hotkey_key = static_cast<std::size_t>(index) < hotkey_keys.size() ? hotkey_keys[static_cast<std::size_t>(index)] : std::string();
    }
    take_choice(SPOT_SIZES, shown.spot, page.spot, s.picker.spot_size);
    take_choice(ZOOM_LEVELS, shown.zoom, page.zoom, s.picker.zoom);
    s.picker.hide_window = page.hide_window;
    s.picker.auto_copy = page.auto_copy;
    take_choice(FORMAT_ORDER, shown.copy_format, page.copy_format, s.picker.copy_format);
    s.format.hex_upper = page.hex_upper;
    s.format.hex_hash = page.hex_hash;
    s.format.custom = page.custom_template;
    take_choice(HISTORY_SIZES, shown.history_size, page.history_size, s.history_max);
    return s;
}

void push_settings_to_ui(AppState& state, ui::MainWindow& w) {
    const PageValues p = page_values_for(state.settings, languages_of(state), state.hotkey_keys);
    w.theme_index.set(p.theme);
    w.always_on_top.set(p.always_on_top);
    w.close_to_tray.set(p.close_to_tray);
    w.start_with_windows.set(p.start_with_windows);
    w.hotkey_preset_index.set(p.hotkey_preset);
    w.hotkey_key_index.set(p.hotkey_key);
    w.spot_index.set(p.spot);
    w.zoom_index.set(p.zoom);
    w.hide_window.set(p.hide_window);
    w.auto_copy.set(p.auto_copy);
    w.copy_format_index.set(p.copy_format);
    w.hex_upper.set(p.hex_upper);
    w.hex_hash.set(p.hex_hash);
    w.custom_template.set(p.custom_template);
    w.history_size_index.set(p.history_size);
    w.current_tab.set(state.settings.window.tab);
}

void apply_language(AppState& state, ui::MainWindow& w) {
    const LanguageSet& set = languages_of(state);
    w.ui_font_family.set(ui_font_family(set));
    std::vector<std::string> names;
    names.reserve(set.languages.size());
    for (const Language& language : set.languages) names.push_back(language.name);
    w.languages.set(toolkit::make_model(std::move(names)));
    w.language_index.set(static_cast<int>(set.current));

    std::vector<std::string> keys = state.hotkey_keys;
    for (std::string& key : keys)
        if (key.empty()) key = lookup_text(set, "settings.hotkey_none");
    w.hotkey_keys.set(toolkit::make_model(std::move(keys)));

    std::vector<std::string> presets;
    for (const HotkeyPreset& preset : HOTKEY_PRESETS) presets.emplace_back(preset.label);
    w.hotkey_presets.set(toolkit::make_model(std::move(presets)));

    std::vector<std::string> labels;
    for (const std::string_view id : FORMAT_ORDER) labels.push_back(format_label(set, id));
    w.format_labels.set(toolkit::make_model(std::move(labels)));

    refresh_format_list(state, w);

    if (state.host && state.host->set_tray_texts) {
        state.host->set_tray_texts("Shadeloom", {lookup_text(set, "tray.pick"), lookup_text(set, "tray.show"),
                                                 lookup_text(set, "tray.exit")});
    }
}

void apply_settings_page(AppState& state) {
    const std::shared_ptr<ui::MainWindow> window = window_of(state);
    if (!window) return;
    // The whole page first: the language branch rewrites language-index and the lists.
    const PageValues page = read_page(*window);
    const Settings old = clone_settings(state.settings);
    state.settings = read_settings_page(old, page, languages_of(state), state.hotkey_keys);
    const Settings& now = state.settings;

    const bool language_changed = now.language != old.language;
    const bool hotkey_changed =
        now.picker.hotkey_mods != old.picker.hotkey_mods || now.picker.hotkey_key != old.picker.hotkey_key;
    const bool tray_changed = now.close_to_tray != old.close_to_tray;
    const bool autostart_changed = now.start_with_windows != old.start_with_windows;

    if (language_changed && state.i18n) {
        choose_language(*state.i18n, now.language,
                        state.services && state.services->user_locale ? state.services->user_locale() : std::nullopt);
        const std::shared_ptr<ui::Tr> tr = ui::tr_global(*window);
        tr->revision.set(tr->revision() + 1);
        apply_language(state, *window);
    }
    if (now.theme != old.theme) refresh_theme(state);
    std::optional<std::string> failure;
    if (language_changed || hotkey_changed) {
        failure = register_hotkey_into(state, window.get());
        if (!hotkey_changed) failure.reset();
    }
    if (tray_changed && state.host && state.host->set_tray_visible) state.host->set_tray_visible(now.close_to_tray);
    // Only the start-up switch itself may turn the entry on again where Windows switched it off.
    if (autostart_changed)
        set_autostart(state, now.start_with_windows, now.close_to_tray);
    else if (tray_changed && now.start_with_windows)
        rewrite_autostart_command(state, now.close_to_tray);
    if (now.history_max != old.history_max && state.history.size() >= now.history_max)
        state.history.resize(static_cast<std::size_t>(now.history_max));
    refresh_all(state, *window, true);
    if (failure) show_toast(state, *failure);
    schedule_save(state);
}

void reset_settings(AppState& state) {
    Settings fresh = default_settings();
    fresh.language = state.settings.language;
    fresh.window = state.settings.window;
    state.settings = std::move(fresh);
    set_autostart(state, false, false);
    if (const std::shared_ptr<ui::MainWindow> window = window_of(state)) {
        push_settings_to_ui(state, *window);
        refresh_theme(state);
        if (state.host && state.host->set_tray_visible) state.host->set_tray_visible(state.settings.close_to_tray);
        refresh_all(state, *window, false);
        (void)register_hotkey_into(state, window.get());
    }
    show_toast(state, lookup_text(languages_of(state), "toast.settings_reset"));
    schedule_save(state);
}

void toggle_visible_format(AppState& state, std::string_view id) {
    // An id outside the thirteen would only be junk in the file until the next start.
    if (std::find(FORMAT_ORDER.begin(), FORMAT_ORDER.end(), id) == FORMAT_ORDER.end()) return;
    if (const std::shared_ptr<ui::MainWindow> window = window_of(state)) {
        std::vector<std::string>& visible = state.settings.format.visible;
        const auto present = std::count(visible.begin(), visible.end(), id);
        if (present == 0) {
            visible.emplace_back(id);
            sort_format_ids(visible);
        } else if (static_cast<std::size_t>(present) < visible.size()) {
            // Every occurrence goes, so the row shows unticked; the last format stays.
            std::erase(visible, id);
        }
        refresh_format_list(state, *window);
        refresh_color_view(state, *window, true);
    }
    schedule_save(state);
}

}  // namespace shadeloom
