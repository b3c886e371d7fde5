#pragma once
// The handlers of the application core that start-up needs: saving and its debounce, closing
// and quitting, the toast, translation, the theme, the hotkey and the window actions.
// Handlers take the state weakly and do nothing once it is gone.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_event.hpp"
#include "main/app_state.hpp"
#include "toolkit/window/backend.hpp"

namespace shadeloom {

// The window, or null once it is gone.
std::shared_ptr<ui::MainWindow> window_of(const AppState& state);

// Writes settings.toml and library.toml now.
void save_now(AppState& state);
// (Re)starts the 500 ms save timer with a new weak reference to the state.
void schedule_save(AppState& state);
// The save timer's body.
void save_timer_fired(const std::weak_ptr<AppState>& weak);

// A request to close the main window: to the tray (geometry, hidden, saved), or quit.
void on_close_requested(AppState& state);
// The toolkit window's close request: always answers to hide the window.
toolkit::CloseResponse on_window_close_requested(const std::weak_ptr<AppState>& weak);
// The title bar's close button: nothing once the state is gone.
void on_close_clicked(const std::weak_ptr<AppState>& weak);
// Geometry and save while the window exists, the host dropped, the loop asked to end.
void quit_app(AppState& state);

// Shows the toast for 1.7 s (a second toast replaces the first and restarts the count).
void show_toast(AppState& state, std::string text);
// The toast timer's body.
void hide_toast(const std::weak_ptr<ui::MainWindow>& window);
// The translate handler of Tr: the key's text in the shared set (the revision is unused).
std::string tr_handler(const std::shared_ptr<LanguageSet>& set, std::string_view key, int revision);

// System dark flag from the registry (when it reads), then the theme applied.
void refresh_theme(AppState& state);
// Registers the hotkey with a host and writes hotkey-text and hotkey-error (when the window
// exists); the failure message for the caller's toast.
std::optional<std::string> register_hotkey_into(AppState& state, ui::MainWindow* window);

void remember_tab(AppState& state, int index);
void minimize_window(AppState& state);
void request_fit_height(AppState& state);
// A start of the pick through the picker's services (nothing while they are not filled).
void start_pick_from(AppState& state);
void on_host_event(const std::shared_ptr<AppState>& state, HostEvent event);

// Connects the window's callbacks to their handlers, each holding the state weakly.
void register_handlers(const std::shared_ptr<AppState>& state, ui::MainWindow& window);

}  // namespace shadeloom
