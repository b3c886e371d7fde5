#include "main/app.hpp"

#include <limits>
#include <ostream>
#include <utility>

#include "color/rounding.hpp"
#include "main/core.hpp"
#include "main/settings_page.hpp"
#include "main/startup.hpp"
#include "main/view.hpp"
#include "toolkit/render/image.hpp"
#include "toolkit/window/backend.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/tr.hpp"
#include "win/frame.hpp"
#include "win/placement.hpp"
#include "win/window_icons.hpp"
#include "win/window_rules.hpp"

namespace shadeloom {

namespace {

toolkit::Image to_image(const RgbaImage& image) {
    return toolkit::Image::from_rgba(image.width, image.height, image.rgba);
}

// What the desktop side needs of the window, holding nothing strongly.
MainWindowLink window_link(const std::weak_ptr<ui::MainWindow>& weak_ui) {
    MainWindowLink link;
    link.window = [weak_ui]() -> toolkit::Window* {
        const auto window = weak_ui.lock();
        return window ? &ui::toolkit_window(*window) : nullptr;
    };
    link.set_icons = [weak_ui](RgbaImage small, RgbaImage large) {
        if (const auto window = weak_ui.lock()) {
            window->icon_small.set(to_image(small));
            window->icon_large.set(to_image(large));
        }
    };
    return link;
}

MainWindowLink full_link(const std::weak_ptr<ui::MainWindow>& weak_ui, const std::weak_ptr<AppState>& weak_state) {
    MainWindowLink link = window_link(weak_ui);
    link.preferred_height = [weak_ui] {
        const auto window = weak_ui.lock();
        return double(window ? window->preferred_height() : ui::MIN_WINDOW_HEIGHT);
    };
    link.theme = [weak_state] {
        const auto state = weak_state.lock();
        return state ? state->settings.theme : std::string();
    };
    link.set_dark = [weak_ui](bool dark) {
        if (const auto window = weak_ui.lock()) ui::set_dark(*window, dark);
    };
    return link;
}

bool fits_32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

void place_main_window(AppState& state, bool tray_start) {
    const auto window = window_of(state);
    if (!window) return;
    toolkit::Window& tw = ui::toolkit_window(*window);
    const CoreServices& services = *state.services;
    const WindowState& saved = state.settings.window;

    // In 64 bits: hand-edited coordinates near the 32-bit limits must not overflow; a probe
    // point beyond them lies on no monitor.
    std::int64_t px = 0, py = 0;
    bool restored = false;
    if (saved.x && saved.y) {
        px = std::int64_t(*saved.x) + 40;
        py = std::int64_t(*saved.y) + 20;
        if (fits_32(px) && fits_32(py) && services.monitor_at &&
            services.monitor_at(std::int32_t(px), std::int32_t(py), false)) {
            tw.set_position({*saved.x, *saved.y});
            restored = true;
        }
    }
    if (!restored) {
        const auto cursor = services.cursor_pos ? services.cursor_pos() : std::nullopt;
        px = cursor ? (*cursor)[0] : 0;
        py = cursor ? (*cursor)[1] : 0;
    }
    const std::optional<MonitorInfo> monitor =
        services.monitor_at ? services.monitor_at(std::int32_t(px), std::int32_t(py), true) : std::nullopt;
    const PixelRect work = monitor ? monitor->work : PixelRect{};
    // A DPI of 0 reported as success would divide by zero.
    const double scale = monitor && monitor->dpi && *monitor->dpi > 0 ? *monitor->dpi / 96.0 : 1.0;
    const double work_w = (double(work.right) - double(work.left)) / scale;
    const double work_h = (double(work.bottom) - double(work.top)) / scale;

    const float width = placement_width(saved.w, work_w);
    tw.set_size({width, 800});
    // Rows of lists (the pages' value rows) are placed by the window's frame pipeline, which
    // runs after a dispatch; at start-up none has run since the models were filled, and the
    // preferred height would leave the rows out (a window 300 px too short that jumps later).
    tw.update();
    const float height = placement_height(window->preferred_height(), work_h);
    tw.set_size({width, height});
    // A saved place where the window would now end below the work area (a taller page, a
    // smaller work area) is moved up by the height fit's own rule before the first show, not
    // one frame after it.
    if (restored && monitor) {
        const int top = *saved.y, h = detail::round_saturate<int>(double(tw.height()) * scale);
        const PixelRect rect{*saved.x, top, *saved.x + detail::round_saturate<int>(double(width) * scale),
                             detail::saturate<int>(double(top) + h)};
        const HeightPlan plan = plan_height(tw.height(), ui::MIN_WINDOW_HEIGHT, h, scale, work, rect);
        if (plan.move) tw.set_position({plan.move->x, plan.move->y});
    }

    // Without a host there is no tray icon to come back through: a tray start shows too.
    if (tray_start && state.settings.close_to_tray && state.host) return;
    (void)ui::main_window_show(*window);
    state.desktop->window_visible = true;
}

std::variant<App, std::string> app_start(std::shared_ptr<const CoreServices> services, toolkit::Platform& platform,
                                         StartOptions options) {
    if (!services) services = std::make_shared<const CoreServices>();
    const CoreServices& s = *services;

    // Folders and stored state; nothing is written yet, so a window that fails leaves no file.
    const std::filesystem::path exe_dir = exe_dir_of(s.exe_path ? s.exe_path() : std::nullopt);
    const std::filesystem::path data_dir = choose_data_dir(exe_dir, s.appdata ? s.appdata() : std::nullopt);
    StoredState stored = load_stored_state(exe_dir, data_dir, s.read_autostart_state && s.read_autostart_state(),
                                           s.user_locale ? s.user_locale() : std::nullopt);

    ui::MainWindow::Created created = ui::MainWindow::create(&platform);
    if (!created.window) return created.error.empty() ? std::string("unknown error") : created.error;
    App app;
    app.platform = &platform;
    app.window = std::move(created.window);
    ui::MainWindow& window = *app.window;

    // Icons, version and the translate handler before anything reads a translated text.
    const std::weak_ptr<ui::MainWindow> weak_ui = ui::main_window_weak(window);
    update_window_icons(window_link(weak_ui), 1.0);
    window.version.set(std::string("1.0.0"));
    {
        std::shared_ptr<LanguageSet> set = stored.i18n;
        ui::tr_global(window)->translate = [set](std::string key, int revision) {
            return tr_handler(set, key, revision);
        };
    }

    // The state; everything that follows holds it weakly.
    auto state = std::make_shared<AppState>();
    state->ui = weak_ui;
    state->exe_dir = exe_dir;
    state->data_dir = data_dir;
    state->settings = std::move(stored.settings);
    state->history = std::move(stored.history);
    state->favorites = std::move(stored.favorites);
    state->i18n = std::move(stored.i18n);
    state->hotkey_keys = build_hotkey_keys();
    state->current_color = stored.start_color;
    state->services = services;
    state->desktop = std::make_shared<DesktopWindow>();
    state->desktop->link = full_link(weak_ui, state);
    if (s.native_frame) state->desktop->native = s.native_frame();
    app.state = state;
    const std::weak_ptr<AppState> weak = state;

    // The host (tray, hotkey, second instance), then the session end, which outlives the host.
    if (s.create_host) {
        state->host = s.create_host([weak](HostEvent e) {
            if (const auto st = weak.lock()) on_host_event(st, e);
        });
    }
    if (s.set_session_end_handler) {
        s.set_session_end_handler([weak] {
            if (const auto st = weak.lock()) {
                remember_window_geometry(*st->desktop, st->settings.window);
                save_now(*st);
            }
        });
    }

    // The initial state into the window; the hotkey's failure toast waits for the first show.
    apply_language(*state, window);
    push_settings_to_ui(*state, window);
    refresh_theme(*state);
    if (state->host && state->host->set_tray_visible) state->host->set_tray_visible(state->settings.close_to_tray);
    refresh_color_view(*state, window, false);
    refresh_library_lists(*state, window);
    const std::optional<std::string> hotkey_failure = register_hotkey_into(*state, &window);

    register_handlers(state, window);

    // Written while the window is still hidden, so the outline is there from the first frame.
    window.before_windows_11.set(is_before_windows_11(s.build_number ? s.build_number() : std::nullopt));

    // Placement and first show, styling once the window has a handle, then the scale watch.
    place_main_window(*state, options.tray_start);
    schedule_window_styling(state->desktop, 0);
    if (hotkey_failure) show_toast(*state, *hotkey_failure);
    app.scale_watch = start_scale_watch(state->desktop);
    return app;
}

void app_run(App& app) {
    if (app.platform) app.platform->event_loop().run();
}

int app_finish(App& app) {
    if (app.scale_watch) app.scale_watch->stop();
    app.scale_watch.reset();
    if (app.state) save_now(*app.state);
    app.state.reset();
    app.window.reset();
    return 0;
}

int app_main(std::shared_ptr<const CoreServices> services, toolkit::Platform& platform, StartOptions options,
             std::ostream& errors) {
    std::variant<App, std::string> started = app_start(std::move(services), platform, options);
    if (const std::string* error = std::get_if<std::string>(&started)) {
        errors << "failed to create window: " << *error << '\n';
        errors.flush();
        return 1;
    }
    App& app = std::get<App>(started);
    app_run(app);
    return app_finish(app);
}

}  // namespace shadeloom
