// The picker's view of the application core. Every member holds the state weakly: the state owns
// the host, so a strong reference would keep both alive for ever.

#include <memory>

#include "main/actions.hpp"
#include "main/core.hpp"
#include "main/services_win32.hpp"
#include "main/view.hpp"
#include "picker/picker.hpp"
#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/core/event_loop.hpp"
#include "toolkit/core/timer.hpp"
#include "ui/main_window.hpp"
#include "win/placement.hpp"

namespace shadeloom {

std::shared_ptr<PickHost> make_pick_host(const std::shared_ptr<AppState>& state) {
    const std::weak_ptr<AppState> weak = state;
    auto host = std::make_shared<PickHost>();
    host->window_visible = [weak] {
        const auto s = weak.lock();
        return s && s->desktop && s->desktop->window_visible;
    };
    host->main_hwnd = [weak]() -> HWND {
        const auto s = weak.lock();
        if (!s || !s->desktop || !s->desktop->main_hwnd) return nullptr;
        return to_hwnd(*s->desktop->main_hwnd);
    };
    host->main_window_exists = [weak] {
        const auto s = weak.lock();
        return s && window_of(*s) != nullptr;
    };
    host->settings = [weak]() -> const Settings& {
        static const Settings fallback{};
        const auto s = weak.lock();
        return s ? s->settings : fallback;
    };
    host->history = [weak]() -> std::vector<std::string>& {
        static std::vector<std::string> fallback;
        const auto s = weak.lock();
        if (s) return s->history;
        fallback.clear();
        return fallback;
    };
    host->hint_text = [weak]() -> std::string {
        const auto s = weak.lock();
        return s ? tr(s->i18n, "picker.hint") : std::string();
    };
    host->ui_font_family = [weak]() -> std::string {
        const auto s = weak.lock();
        return s && s->i18n ? ui_font_family(*s->i18n) : std::string();
    };
    host->remember_window_geometry = [weak] {
        if (const auto s = weak.lock(); s && s->desktop) remember_window_geometry(*s->desktop, s->settings.window);
    };
    host->hide_main_window = [weak] {
        if (const auto s = weak.lock()) {
            if (const auto window = window_of(*s)) (void)ui::main_window_hide(*window);
        }
    };
    host->show_main_window = [weak] {
        if (const auto s = weak.lock(); s && s->desktop) show_main_window(s->desktop);
    };
    host->bring_to_front = [weak](HWND hwnd) {
        if (weak.lock()) bring_to_front(hwnd);
    };
    host->refresh_library_lists = [weak] {
        if (const auto s = weak.lock()) {
            if (const auto window = window_of(*s)) refresh_library_lists(*s, *window);
        }
    };
    host->set_color = [weak](Rgb c, bool keep_editors) {
        if (const auto s = weak.lock()) set_color(*s, c, keep_editors);
    };
    host->copy_with_toast = [weak](std::string_view id, std::string_view text) {
        if (const auto s = weak.lock()) copy_with_toast(*s, id, text);
    };
    host->single_shot = [weak](std::chrono::milliseconds delay, std::function<void()> body) {
        if (!weak.lock() || !toolkit::EventLoop::current()) return false;
        toolkit::Timer::single_shot(delay, std::move(body));
        return true;
    };
    host->post = [weak](std::function<void()> task) {
        if (!weak.lock()) return false;
        return toolkit::Win32EventLoop::post_to_ui_thread(std::move(task));
    };
    return host;
}

}  // namespace shadeloom
