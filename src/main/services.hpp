#pragma once
// The effects of the application core on the system, as plain callables: the Windows build
// fills them, tests put recorders in. An empty member is skipped.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_event.hpp"
#include "host/hotkey_text.hpp"
#include "i18n/i18n.hpp"
#include "settings/settings.hpp"
#include "win/desktop_window.hpp"
#include "win/window_rules.hpp"

namespace shadeloom {

struct AppState;

template <class F>
using Fn = std::function<F>;

// A monitor's work area in physical px and its effective DPI (nothing: the query failed).
struct MonitorInfo {
    PixelRect work;
    std::optional<std::uint32_t> dpi;
};

// The host window as the core sees it; dropping the link drops the window (tray icon,
// hotkey and native window go with it).
struct HostLink {
    std::shared_ptr<void> owner;
    NativeHandle handle{};  // the clipboard owner
    Fn<void(bool shown)> set_tray_visible;
    Fn<void(std::string tip, std::array<std::string, 3> labels)> set_tray_texts;
    Fn<std::optional<HotkeyOutcome>(const PickerSettings&, const LanguageSet&)> register_hotkey;
};

struct CoreServices {
    Fn<std::optional<std::filesystem::path>()> exe_path;
    Fn<std::optional<std::filesystem::path>()> appdata;  // nothing when unset or empty
    Fn<std::optional<std::string>()> user_locale;
    Fn<bool()> read_autostart_state;  // the Run value exists and Windows has not switched it off
    Fn<std::optional<std::u16string>()> build_number;  // without the NUL; nothing: the read failed
    Fn<std::optional<MonitorInfo>(std::int32_t x, std::int32_t y, bool nearest)> monitor_at;
    Fn<std::optional<std::array<std::int32_t, 2>>()> cursor_pos;
    Fn<std::optional<HostLink>(Fn<void(HostEvent)>)> create_host;
    Fn<void(Fn<void()>)> set_session_end_handler;
    Fn<bool(std::optional<NativeHandle> owner, std::string_view text)> set_clipboard_text;
    Fn<void(const std::filesystem::path&)> open_path;
    Fn<void(std::string_view link)> open_link;
    Fn<void(bool enable, bool with_tray)> set_autostart;
    Fn<void(bool with_tray)> rewrite_autostart_command;  // the entry's on/off state untouched
    Fn<void(const std::filesystem::path&, const Settings&, const std::vector<std::string>&,
            const std::vector<std::string>&)>
        save_all;
    Fn<void(AppState&)> start_pick;
    Fn<bool()> pick_in_progress;
    // A pick's calls on the main window: whether the system shows it, and its DWM transitions,
    // off while it is hidden for a pick so that it leaves and comes back without an animation.
    Fn<bool(NativeHandle)> is_window_visible;
    Fn<void(NativeHandle, bool disabled)> set_transitions_disabled;
    // The native layer of the main window; empty: the platform's own (tests put fakes here).
    Fn<NativeFrame()> native_frame;
};

}  // namespace shadeloom
