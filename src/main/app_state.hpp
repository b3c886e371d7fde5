#pragma once
// The one application state record: every handler, timer and the host-event handler work on it
// through a weak reference and do nothing once it is gone.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "color/color.hpp"
#include "i18n/i18n.hpp"
#include "main/services.hpp"
#include "settings/settings.hpp"
#include "toolkit/core/timer.hpp"
#include "win/desktop_window.hpp"

namespace ui {
class MainWindow;
}

namespace shadeloom {

struct AppState : std::enable_shared_from_this<AppState> {
    AppState() = default;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;
    // Releases the fields in declaration order (members alone would go the other way): the
    // host's tray icon and hotkey go before the timers stop.
    ~AppState();

    std::weak_ptr<ui::MainWindow> ui;
    std::filesystem::path exe_dir;
    std::filesystem::path data_dir;
    Settings settings;
    std::vector<std::string> history;  // newest first
    std::vector<std::string> favorites;
    std::shared_ptr<LanguageSet> i18n;  // also held by the translate handler
    std::optional<HostLink> host;
    std::vector<std::string> hotkey_keys;
    toolkit::Timer toast_timer;
    toolkit::Timer copied_timer;
    toolkit::Timer save_timer;
    // main_hwnd, window_visible and height_timer live here; its timers hold it weakly.
    std::shared_ptr<DesktopWindow> desktop;
    Rgb current_color{};
    std::shared_ptr<const CoreServices> services;
};

// The key choices of the settings page: "", "A" to "Z", "0" to "9", "F1" to "F12".
std::vector<std::string> build_hotkey_keys();

}  // namespace shadeloom
