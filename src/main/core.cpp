#include "main/core.hpp"

#include "main/actions.hpp"
#include "main/palette.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "main/settings_page.hpp"
#include "toolkit/core/event_loop.hpp"
#include "toolkit/widgets/style.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "win/frame.hpp"
#include "win/placement.hpp"

namespace shadeloom {

using namespace std::chrono_literals;

AppState::~AppState() {
    ui.reset();
    exe_dir.clear();
    data_dir.clear();
    settings = Settings{};
    history.clear();
    favorites.clear();
    i18n.reset();
    host.reset();
    hotkey_keys.clear();
    toast_timer.stop();
    copied_timer.stop();
    save_timer.stop();
    if (desktop) desktop->height_timer.stop();
}

std::vector<std::string> build_hotkey_keys() {
    std::vector<std::string> keys;
    keys.reserve(49);
    keys.emplace_back();
    for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
    for (int n = 1; n <= 12; ++n) {
        std::string key(1, 'F');
        key += std::to_string(n);
        keys.push_back(std::move(key));
    }
    return keys;
}

std::shared_ptr<ui::MainWindow> window_of(const AppState& state) { return state.ui.lock(); }

void save_now(AppState& state) {
    if (state.services && state.services->save_all)
        state.services->save_all(state.data_dir, state.settings, state.history, state.favorites);
}

void schedule_save(AppState& state) {
    std::weak_ptr<AppState> weak = state.weak_from_this();
    state.save_timer.start(toolkit::Timer::Mode::single_shot, 500ms, [weak] { save_timer_fired(weak); });
}

void save_timer_fired(const std::weak_ptr<AppState>& weak) {
    if (const auto state = weak.lock()) save_now(*state);
}

void on_close_requested(AppState& state) {
    // Without a host there is no tray icon, hotkey or second launch to come back through:
    // hiding would leave an invisible process, so the close quits.
    if (!state.settings.close_to_tray || !state.host) {
        quit_app(state);
        return;
    }
    if (!window_of(state)) return;
    remember_window_geometry(*state.desktop, state.settings.window);
    state.desktop->window_visible = false;
    save_now(state);
}

toolkit::CloseResponse on_window_close_requested(const std::weak_ptr<AppState>& weak) {
    if (const auto state = weak.lock()) on_close_requested(*state);
    return toolkit::CloseResponse::hide_window;
}

void on_close_clicked(const std::weak_ptr<AppState>& weak) {
    const auto state = weak.lock();
    if (!state) return;
    on_close_requested(*state);
    if (const auto window = window_of(*state)) (void)ui::main_window_hide(*window);
}

void quit_app(AppState& state) {
    if (window_of(state)) {
        remember_window_geometry(*state.desktop, state.settings.window);
        save_now(state);
    }
    // Moved out first: dropping it may run while its own event is dispatched.
    std::optional<HostLink> host = std::exchange(state.host, std::nullopt);
    host.reset();
    if (toolkit::EventLoop* loop = toolkit::EventLoop::current()) loop->quit();
}

void show_toast(AppState& state, std::string text) {
    const auto window = window_of(state);
    if (!window) return;
    window->toast_text.set(std::move(text));
    window->toast_visible.set(true);
    std::weak_ptr<ui::MainWindow> weak = window;
    state.toast_timer.start(toolkit::Timer::Mode::single_shot, 1700ms, [weak] { hide_toast(weak); });
}

void hide_toast(const std::weak_ptr<ui::MainWindow>& weak) {
    if (const auto window = weak.lock()) window->toast_visible.set(false);
}

std::string tr_handler(const std::shared_ptr<LanguageSet>& set, std::string_view key, int /*revision*/) {
    return tr(set, key);
}

void refresh_theme(AppState& state) {
    if (!state.desktop) return;
    DesktopWindow& desktop = *state.desktop;
    if (desktop.native.apps_use_light_theme) {
        if (const auto light = desktop.native.apps_use_light_theme())
            toolkit::widgets::Style::current().system_dark.set(*light == 0);
    }
    apply_theme(desktop);
}

std::optional<std::string> register_hotkey_into(AppState& state, ui::MainWindow* window) {
    if (!state.host || !state.host->register_hotkey || !state.i18n) return std::nullopt;
    const std::optional<HotkeyOutcome> outcome = state.host->register_hotkey(state.settings.picker, *state.i18n);
    if (!outcome) return std::nullopt;
    if (window) {
        window->hotkey_text.set(outcome->text);
        window->hotkey_error.set(outcome->error);
    }
    return outcome->message;
}

void remember_tab(AppState& state, int index) {
    state.settings.window.tab = std::clamp(index, 0, 2);
    schedule_save(state);
}

void minimize_window(AppState& state) {
    if (!state.desktop || !state.desktop->main_hwnd) return;
    if (const auto window = window_of(state)) ui::toolkit_window(*window).minimize();
}

void request_fit_height(AppState& state) {
    if (state.desktop) fit_window_height(state.desktop, true);
}

void start_pick_from(AppState& state) {
    if (state.services && state.services->start_pick) state.services->start_pick(state);
}

void on_host_event(const std::shared_ptr<AppState>& state, HostEvent event) {
    switch (event) {
    case HostEvent::Hotkey:
    case HostEvent::MenuPick:
        start_pick_from(*state);
        return;
    case HostEvent::MenuExit:
        quit_app(*state);
        return;
    case HostEvent::ThemeChanged:
        if (window_of(*state)) refresh_theme(*state);
        return;
    case HostEvent::TrayClick:
    case HostEvent::MenuShow:
    case HostEvent::SecondInstance:
    default:
        break;
    }
    // The pick shows or raises the window itself when it ends.
    const CoreServices* services = state->services.get();
    if (services && services->pick_in_progress && services->pick_in_progress()) return;
    if (state->desktop) show_main_window(state->desktop);
}

void register_handlers(const std::shared_ptr<AppState>& state, ui::MainWindow& window) {
    const std::weak_ptr<AppState> weak = state;
    window.tab_changed = [weak](int index) {
        if (const auto s = weak.lock()) remember_tab(*s, index);
    };
    window.settings_changed = [weak] {
        if (const auto s = weak.lock()) apply_settings_page(*s);
    };
    window.toggle_format = [weak](std::string id) {
        if (const auto s = weak.lock()) toggle_visible_format(*s, id);
    };
    window.reset_settings = [weak] {
        if (const auto s = weak.lock()) reset_settings(*s);
    };
    ui::toolkit_window(window).close_requested = [weak] { return on_window_close_requested(weak); };
    window.close_window = [weak] { on_close_clicked(weak); };
    window.fit_height = [weak] {
        if (const auto s = weak.lock()) request_fit_height(*s);
    };
    window.minimize_window = [weak] {
        if (const auto s = weak.lock()) minimize_window(*s);
    };
    window.pick = [weak] {
        if (const auto s = weak.lock()) on_pick_clicked(*s);
    };
    window.copy_format = [weak](std::string id) {
        if (const auto s = weak.lock()) copy_as_format(*s, id);
    };
    window.set_color = [weak](std::string text) {
        if (const auto s = weak.lock()) set_color_text(*s, text);
    };
    window.toggle_favorite = [weak] {
        if (const auto s = weak.lock()) toggle_favorite(*s);
    };
    window.set_hsl = [weak](float h, float sat, float l) {
        if (const auto s = weak.lock()) set_color_from_hsl(*s, h, sat, l);
    };
    window.color_entered = [weak](std::string text) {
        if (const auto s = weak.lock()) on_color_entered(*s, text);
    };
    window.clear_history = [weak] {
        if (const auto s = weak.lock()) clear_history(*s);
    };
    window.remove_history = [weak](std::string text) {
        if (const auto s = weak.lock()) remove_history_entry(*s, text);
    };
    window.remove_favorite = [weak](std::string text) {
        if (const auto s = weak.lock()) remove_favorite(*s, text);
    };
    window.export_palette = [weak](std::string id) {
        if (const auto s = weak.lock()) export_palette(*s, id);
    };
    window.open_folder = [weak](std::string which) {
        if (const auto s = weak.lock()) open_folder(*s, which);
    };
    window.open_link = [weak](std::string link) {
        if (const auto s = weak.lock()) open_link(*s, link);
    };
}

}  // namespace shadeloom
