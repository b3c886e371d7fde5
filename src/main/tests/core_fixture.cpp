#include "main/tests/core_fixture.hpp"

#include <atomic>
#include <fstream>
#include <sstream>

#include "settings/store.hpp"

namespace core_test {

namespace {
std::atomic<int> dir_counter{0};
}

TempDir::TempDir(const std::string& name) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec) / "shadeloom-core-test";
    path = base / (name + "-" + std::to_string(dir_counter++) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFF));
    fs::remove_all(path, ec);
    fs::create_directories(path, ec);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
}

void write_text(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

QuitCounter::QuitCounter(toolkit::VirtualEventLoop& inner) : inner_(inner), previous_(toolkit::EventLoop::current()) {
    toolkit::EventLoop::set_current(this);
}

QuitCounter::~QuitCounter() { toolkit::EventLoop::set_current(previous_); }

CoreFixture::CoreFixture() = default;

CoreFixture::~CoreFixture() {
    // The state and window go before the platform they live on.
    app.reset();
}

std::shared_ptr<CoreServices> CoreFixture::services() {
    auto s = std::make_shared<CoreServices>();
    s->exe_path = [this] { return std::optional<fs::path>(exe.path / "shadeloom.exe"); };
    s->appdata = [this] { return appdata; };
    s->user_locale = [this] { return locale; };
    s->read_autostart_state = [this] { return run_value; };
    s->set_autostart = [this](bool enable, bool with_tray) {
        log.push_back(std::string("autostart ") + (enable ? "1" : "0") + (with_tray ? "1" : "0"));
    };
    s->rewrite_autostart_command = [this](bool with_tray) {
        log.push_back(std::string("autostart command ") + (with_tray ? "1" : "0"));
    };
    s->build_number = [this] { return build_number; };
    s->monitor_at = [this](std::int32_t x, std::int32_t y, bool nearest) -> std::optional<MonitorInfo> {
        log.push_back("monitor_at " + std::to_string(x) + " " + std::to_string(y) + (nearest ? " nearest" : ""));
        if (monitor_query_fails) return std::nullopt;
        for (const MonitorInfo& m : monitors) {
            if (x >= m.work.left && x < m.work.right && y >= m.work.top && y < m.work.bottom) return m;
        }
        if (nearest && !monitors.empty()) return monitors.front();
        return std::nullopt;
    };
    s->cursor_pos = [this] { return cursor; };
    s->create_host = [this](Fn<void(HostEvent)> handler) -> std::optional<HostLink> {
        log.push_back("create_host");
        if (!host_available) return std::nullopt;
        host_handler = std::move(handler);
        host_alive = true;
        HostLink link;
        link.owner = std::shared_ptr<void>(nullptr, [this](void*) {
            log.push_back("host dropped");
            host_alive = false;
        });
        link.handle = NativeHandle{0x77};
        link.set_tray_visible = [this](bool shown) { log.push_back(std::string("tray ") + (shown ? "1" : "0")); };
        link.set_tray_texts = [this](std::string tip, std::array<std::string, 3> labels) {
            log.push_back("tray texts " + tip + "|" + labels[0] + "|" + labels[1] + "|" + labels[2]);
        };
        link.register_hotkey = [this](const PickerSettings&, const LanguageSet&) {
            log.push_back("register_hotkey");
            return hotkey_outcome;
        };
        return link;
    };
    s->set_session_end_handler = [this](Fn<void()> handler) {
        log.push_back("session_end set");
        session_end = std::move(handler);
    };
    s->save_all = [this](const fs::path& dir, const Settings& settings, const std::vector<std::string>& history,
                         const std::vector<std::string>& favorites) {
        ++saves;
        save_times.push_back(now());
        log.push_back("save");
        shadeloom::save_all(dir, settings, history, favorites);
    };
    s->set_clipboard_text = [this](std::optional<NativeHandle> owner, std::string_view text) {
        if (!clipboard_works) return false;
        clipboard.push_back({owner, std::string(text)});
        return true;
    };
    s->open_path = [this](const fs::path& path) { opened_paths.push_back(path); };
    s->open_link = [this](std::string_view link) { opened_links.emplace_back(link); };
    if (fill_picker) {
        s->start_pick = [this](AppState&) { log.push_back("start_pick"); };
        s->pick_in_progress = [this] { return picking; };
        s->is_window_visible = [this](NativeHandle) { return system_shows_window; };
        s->set_transitions_disabled = [this](NativeHandle, bool disabled) {
            log.push_back(disabled ? "transitions off" : "transitions on");
        };
    }
    s->native_frame = [this] {
        NativeFrame n;
        n.window_handle = [this](toolkit::Window& w) -> std::optional<NativeHandle> {
            const int query = handle_queries++;
            if (!first_handle_query) {
                first_handle_query = now();
                visible_at_first_query = toolkit::HeadlessPlatform::backend_of(w).visible();
            }
            if (handle_from_query < 0 || query < handle_from_query) return std::nullopt;
            return NativeHandle{0x1234};
        };
        n.style_window = [this](NativeHandle) { log.push_back("style"); };
        n.apps_use_light_theme = [this] {
            ++theme_reads;
            return apps_use_light_theme;
        };
        n.apply_window_colors = [](NativeHandle, bool) {};
        n.work_area = [](NativeHandle) { return std::optional<PixelRect>(); };
        n.window_rect = [](NativeHandle) { return std::optional<PixelRect>(); };
        n.is_minimized = [this](NativeHandle) { return fake_window_minimized; };
        n.bring_to_front = [this](NativeHandle) { log.push_back("raise"); };
        n.set_window_icons = [](NativeHandle) {};
        return n;
    };
    return s;
}

bool CoreFixture::start(StartOptions options) {
    auto started = app_start(services(), platform, options);
    if (auto* error = std::get_if<std::string>(&started)) {
        start_error = *error;
        return false;
    }
    app.emplace(std::move(std::get<App>(started)));
    return true;
}

int CoreFixture::finish() { return app_finish(*app); }

int CoreFixture::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& entry : log) n += entry.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace core_test
