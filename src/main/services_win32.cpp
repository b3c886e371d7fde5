#include "main/services_win32.hpp"

#include <windows.h>
#include <shellscalingapi.h>

#include <string>

#include "host/host.hpp"
#include "main/pick_win32.hpp"
#include "settings/store.hpp"
#include "toolkit/backends/win32/clipboard.hpp"
#include "win/winutil.hpp"

namespace shadeloom {

std::optional<MonitorInfo> monitor_info_at(std::int32_t x, std::int32_t y, bool nearest) {
    HMONITOR monitor = MonitorFromPoint(POINT{x, y}, nearest ? MONITOR_DEFAULTTONEAREST : MONITOR_DEFAULTTONULL);
    if (!monitor) return std::nullopt;
    MonitorInfo info;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(monitor, &mi)) {
        info.work = {int(mi.rcWork.left), int(mi.rcWork.top), int(mi.rcWork.right), int(mi.rcWork.bottom)};
    }
    UINT dpi_x = 0, dpi_y = 0;
    if (SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))) info.dpi = dpi_x;
    return info;
}

std::optional<std::array<std::int32_t, 2>> cursor_position() {
    POINT p{};
    if (!GetCursorPos(&p)) return std::nullopt;
    return std::array<std::int32_t, 2>{std::int32_t(p.x), std::int32_t(p.y)};
}

std::optional<std::u16string> read_build_number() {
    wchar_t buffer[32] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"CurrentBuildNumber",
                     RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const std::size_t units = size < 2 ? 0 : std::min<std::size_t>(size / 2 - 1, 32);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), units);
}

std::optional<std::filesystem::path> appdata_folder() {
    const DWORD needed = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (needed <= 1) return std::nullopt;
    std::wstring value(needed, L'\0');
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", value.data(), needed);
    if (n == 0 || n >= needed) return std::nullopt;
    value.resize(n);
    return std::filesystem::path(value);
}

std::shared_ptr<const CoreServices> make_win32_services() {
    auto s = std::make_shared<CoreServices>();
    s->exe_path = []() -> std::optional<std::filesystem::path> {
        std::wstring path = executable_path();
        if (path.empty()) return std::nullopt;
        return std::filesystem::path(std::move(path));
    };
    s->appdata = appdata_folder;
    s->user_locale = user_locale_name;
    s->read_autostart_state = read_autostart_state;
    s->build_number = read_build_number;
    s->monitor_at = monitor_info_at;
    s->cursor_pos = cursor_position;
    s->create_host = [](Fn<void(HostEvent)> handler) -> std::optional<HostLink> {
        std::optional<HostWindow> created = create_host_window(std::move(handler));
        if (!created) return std::nullopt;
        auto host = std::make_shared<HostWindow>(std::move(*created));
        const std::weak_ptr<HostWindow> weak = host;
        HostLink link;
        link.handle = to_native_handle(host->hwnd());
        link.set_tray_visible = [weak](bool shown) {
            if (const auto h = weak.lock()) set_tray_visible(*h, shown);
        };
        link.set_tray_texts = [weak](std::string tip, std::array<std::string, 3> labels) {
            if (const auto h = weak.lock()) set_tray_texts(*h, std::move(tip), std::move(labels));
        };
        link.register_hotkey = [weak](const PickerSettings& picker, const LanguageSet& languages) {
            const auto h = weak.lock();
            return register_hotkey(h.get(), picker, languages);
        };
        link.owner = std::move(host);
        return link;
    };
    s->set_session_end_handler = [](Fn<void()> handler) { set_session_end_handler(std::move(handler)); };
    s->set_clipboard_text = [](std::optional<NativeHandle> owner, std::string_view text) {
        return toolkit::win32::set_clipboard_text(owner ? to_hwnd(*owner) : nullptr, text);
    };
    s->open_path = [](const std::filesystem::path& path) { shell_open(path); };
    s->open_link = [](std::string_view link) { shell_open(link); };
    s->set_autostart = set_autostart;
    s->rewrite_autostart_command = rewrite_autostart_command;
    s->start_pick = [](AppState& state) { start_pick(state); };
    s->pick_in_progress = [] { return pick_in_progress(); };
    s->is_window_visible = [](NativeHandle window) { return IsWindowVisible(to_hwnd(window)) != 0; };
    s->set_transitions_disabled = [](NativeHandle window, bool disabled) {
        set_transitions_disabled(to_hwnd(window), disabled);
    };
    s->save_all = [](const std::filesystem::path& dir, const Settings& settings,
                     const std::vector<std::string>& history, const std::vector<std::string>& favorites) {
        save_all(dir, settings, history, favorites);
    };
    return s;
}

}  // namespace shadeloom
