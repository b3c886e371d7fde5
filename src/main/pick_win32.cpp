#include "main/pick_win32.hpp"

#include <dwmapi.h>

#include <chrono>
#include <string>

#include "main/actions.hpp"
#include "main/core.hpp"
#include "main/view.hpp"
#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/core/event_loop.hpp"
#include "toolkit/core/timer.hpp"
#include "ui/main_window.hpp"
#include "win/placement.hpp"

namespace shadeloom {

namespace {

using namespace std::chrono_literals;

constexpr DWORD DWMWA_TRANSITIONS_OFF = 3;  // DWMWA_TRANSITIONS_FORCEDISABLED

bool g_starting = false;

void set_transitions_disabled(HWND window, BOOL disabled) {
    DwmSetWindowAttribute(window, DWMWA_TRANSITIONS_OFF, &disabled, sizeof disabled);
}

HWND main_hwnd(const AppState& state) {
    return state.desktop && state.desktop->main_hwnd ? to_hwnd(*state.desktop->main_hwnd) : nullptr;
}

}  // namespace

bool pick_in_progress() { return g_starting || is_picking(); }

void start_pick(AppState& state) {
    if (pick_in_progress()) return;
    PickRequest request{state.weak_from_this(), false, false};
    if (state.desktop && state.desktop->window_visible) {
        const HWND main = main_hwnd(state);
        const bool visible = main ? IsWindowVisible(main) != 0 : true;
        if (state.settings.picker.hide_window && visible) {
            if (const auto window = window_of(state)) {
                remember_window_geometry(*state.desktop, state.settings.window);
                if (main) set_transitions_disabled(main, TRUE);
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
        on_pick_result(state, PickResult{}, request.was_visible, request.hidden);
        return;
    }
    g_starting = true;
    toolkit::Timer::single_shot(request.hidden ? 16ms : 0ms, [request] { open_pick(request); });
}

void open_pick(const PickRequest& request) {
    if (request.hidden) {
        // The hidden main window leaves the screen before the capture.
        DwmFlush();
        DwmFlush();
    }
    g_starting = false;
    const std::shared_ptr<AppState> state = request.state.lock();
    if (!state) return;
    PickHost host;
    host.spot_size = state->settings.picker.spot_size;
    host.zoom = state->settings.picker.zoom;
    host.hex_upper = state->settings.format.hex_upper;
    host.hex_hash = state->settings.format.hex_hash;
    host.hint_text = tr(state->i18n, "picker.hint");
    if (state->i18n) host.font_family = ui_font_family(*state->i18n);
    host.completion = [request](PickResult result) { pick_completion(request, result); };
    host.post = [weak = request.state](std::function<void()> task) {
        if (!weak.lock()) return false;
        return toolkit::Win32EventLoop::post_to_ui_thread(std::move(task));
    };
    if (!open_picker_overlay(std::move(host))) {
        on_pick_result(*state, PickResult{}, request.was_visible, request.hidden);
    }
}

void pick_completion(const PickRequest& request, PickResult result) {
    if (const std::shared_ptr<AppState> state = request.state.lock()) {
        on_pick_result(*state, result, request.was_visible, request.hidden);
    }
}

void on_pick_result(AppState& state, PickResult result, bool was_visible, bool hidden) {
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
    if (hidden) {
        if (state.desktop) show_main_window(state.desktop);
        if (const HWND main = main_hwnd(state); main && toolkit::EventLoop::current()) {
            toolkit::Timer::single_shot(300ms, [main] { reenable_transitions(main); });
        }
    } else if (was_visible) {
        if (const HWND main = main_hwnd(state)) bring_to_front(main);
    }
}

void reenable_transitions(HWND window) { set_transitions_disabled(window, FALSE); }

}  // namespace shadeloom
