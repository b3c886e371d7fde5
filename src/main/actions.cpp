#include "main/actions.hpp"

#include <algorithm>
#include <chrono>

#include "main/core.hpp"
#include "main/view.hpp"
#include "toolkit/core/event_loop.hpp"
#include "toolkit/core/timer.hpp"
#include "toolkit/text/utf8.hpp"
#include "ui/main_window.hpp"
#include "win/placement.hpp"

namespace shadeloom {

using namespace std::chrono_literals;

void set_color(AppState& state, Rgb c, bool keep_editors) {
    if (const auto window = window_of(state)) {
        state.current_color = c;
        state.settings.window.color = hex_string(c, true, true);
        refresh_color_view(state, *window, keep_editors);
        refresh_format_captions(state, *window);
    }
    schedule_save(state);
}

void push_history(std::vector<std::string>& history, const std::string& text, std::uint64_t history_max) {
    std::erase(history, text);
    history.insert(history.begin(), text);
    if (history.size() >= history_max) history.resize(static_cast<std::size_t>(history_max));
}

bool write_clipboard(AppState& state, std::string_view text) {
    if (!state.services || !state.services->set_clipboard_text) return false;
    std::optional<NativeHandle> owner;
    if (state.host) owner = state.host->handle;
    return state.services->set_clipboard_text(owner, text);
}

std::string shorten_copied_value(std::string_view text) {
    std::size_t end = 0;
    std::size_t cut = 0;
    std::size_t count = 0;
    while (end < text.size()) {
        end = toolkit::utf8_next(text, end);
        ++count;
        if (count == 32) cut = end;
        if (count > 34) return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";
    }
    return std::string(text);
}

void clear_copied_mark(const std::weak_ptr<ui::MainWindow>& weak) {
    if (const auto window = weak.lock()) window->copied_format.set(std::string());
}

void copy_with_toast(AppState& state, std::string_view id, std::string_view text) {
    if (!write_clipboard(state, text)) return;
    if (state.i18n) show_toast(state, tr_args(*state.i18n, "toast.copied", "value", shorten_copied_value(text)));
    const auto window = window_of(state);
    if (!window) return;
    window->copied_format.set(std::string(id));
    std::weak_ptr<ui::MainWindow> weak = window;
    state.copied_timer.start(toolkit::Timer::Mode::single_shot, 1300ms, [weak] { clear_copied_mark(weak); });
}

void on_color_entered(AppState& state, std::string_view text) {
    if (const auto c = parse_color(text))
        set_color(state, *c, false);
    else
        show_toast(state, tr(state.i18n, "toast.invalid"));
}

void set_color_text(AppState& state, std::string_view text) {
    if (const auto c = parse_color(text)) set_color(state, *c, false);
}

void set_color_from_hsl(AppState& state, float hue, float saturation, float lightness) {
    set_color(state, hsl_to_rgb(hue, saturation, lightness), true);
}

void copy_as_format(AppState& state, std::string_view id) {
    // An id outside the thirteen would copy an empty text and report it done.
    if (std::find(FORMAT_ORDER.begin(), FORMAT_ORDER.end(), id) == FORMAT_ORDER.end()) return;
    copy_with_toast(state, id, format_color(state.current_color, id, state.settings.format));
}

void toggle_favorite(AppState& state) {
    const std::string text = hex_string(state.current_color, true, true);
    auto& favorites = state.favorites;
    const char* key = "toast.favorite_added";
    if (const auto found = std::find(favorites.begin(), favorites.end(), text); found != favorites.end()) {
        favorites.erase(found);
        key = "toast.favorite_removed";
    } else {
        favorites.insert(favorites.begin(), text);
    }
    if (const auto window = window_of(state)) refresh_library_lists(state, *window);
    show_toast(state, tr(state.i18n, key));
    schedule_save(state);
}

namespace {

// Removes every entry showing the colour, whatever its spelling: the cells show each entry that
// parses, so each must be removable. Nothing without a window; the count removed.
std::size_t remove_matching(AppState& state, std::vector<std::string>& list, Rgb c) {
    const auto window = window_of(state);
    if (!window) return 0;
    const auto removed = std::erase_if(list, [c](const std::string& entry) { return parse_color(entry) == c; });
    refresh_library_lists(state, *window);
    return removed;
}

}  // namespace

void remove_history_entry(AppState& state, std::string_view text) {
    const auto c = parse_color(text);
    if (!c) return;
    remove_matching(state, state.history, *c);
    schedule_save(state);
}

void remove_favorite(AppState& state, std::string_view text) {
    const auto c = parse_color(text);
    if (!c) return;
    if (remove_matching(state, state.favorites, *c) > 0) show_toast(state, tr(state.i18n, "toast.favorite_removed"));
    schedule_save(state);
}

void clear_history(AppState& state) {
    state.history.clear();
    if (const auto window = window_of(state)) refresh_library_lists(state, *window);
    show_toast(state, tr(state.i18n, "toast.history_cleared"));
    schedule_save(state);
}

bool begin_pick(AppState& state, std::function<void(const PickRequest&)> open) {
    PickRequest request{state.weak_from_this(), false, false};
    const CoreServices* services = state.services.get();
    if (state.desktop && state.desktop->window_visible) {
        const std::optional<NativeHandle> main = state.desktop->main_hwnd;
        const bool visible =
            main && services && services->is_window_visible ? services->is_window_visible(*main) : true;
        if (state.settings.picker.hide_window && visible) {
            if (const auto window = window_of(state)) {
                remember_window_geometry(*state.desktop, state.settings.window);
                if (main && services && services->set_transitions_disabled) {
                    services->set_transitions_disabled(*main, true);
                }
                (void)ui::main_window_hide(*window);
            }
            request.hidden = true;
            request.was_visible = true;
        } else {
            request.was_visible = visible;
        }
    }
    if (!toolkit::EventLoop::current()) {
        // Without a timer the window hidden above would never come back.
        on_pick_result(state, PickResult{}, request);
        return false;
    }
    toolkit::Timer::single_shot(request.hidden ? 16ms : 0ms, [request, open = std::move(open)] { open(request); });
    return true;
}

void pick_completion(const PickRequest& request, PickResult result) {
    if (const std::shared_ptr<AppState> state = request.state.lock()) on_pick_result(*state, result, request);
}

void on_pick_result(AppState& state, PickResult result, const PickRequest& request) {
    if (result.picked) {
        if (const auto window = window_of(state)) {
            push_history(state.history, hex_string(result.color, true, true), state.settings.history_max);
            refresh_library_lists(state, *window);
        }
        set_color(state, result.color, false);
        const std::string id = state.settings.picker.copy_format;
        const std::string value = format_color(result.color, id, state.settings.format);
        if (state.settings.picker.auto_copy) copy_with_toast(state, id, value);
    }
    if (!state.desktop) return;
    DesktopWindow& desktop = *state.desktop;
    if (request.hidden) {
        show_main_window(state.desktop);
        const std::shared_ptr<const CoreServices> services = state.services;
        if (desktop.main_hwnd && services && services->set_transitions_disabled) {
            toolkit::Timer::single_shot(
                300ms, [services, main = *desktop.main_hwnd] { services->set_transitions_disabled(main, false); });
        }
    } else if (request.was_visible) {
        if (desktop.main_hwnd && desktop.native.bring_to_front) desktop.native.bring_to_front(*desktop.main_hwnd);
    }
}

}  // namespace shadeloom
