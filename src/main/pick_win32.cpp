#include "main/pick_win32.hpp"

#include <dwmapi.h>

#include <string>

#include "main/actions.hpp"
#include "main/core.hpp"
#include "toolkit/backends/win32/event_loop.hpp"

namespace shadeloom {

namespace {

constexpr DWORD DWMWA_TRANSITIONS_OFF = 3;  // DWMWA_TRANSITIONS_FORCEDISABLED

bool g_starting = false;

}  // namespace

bool pick_in_progress() { return g_starting || is_picking(); }

void start_pick(AppState& state) {
    if (pick_in_progress()) return;
    g_starting = begin_pick(state, open_pick);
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
    if (!open_picker_overlay(std::move(host))) on_pick_result(*state, PickResult{}, request);
}

void set_transitions_disabled(HWND window, bool disabled) {
    const BOOL value = disabled ? TRUE : FALSE;
    DwmSetWindowAttribute(window, DWMWA_TRANSITIONS_OFF, &value, sizeof value);
}

}  // namespace shadeloom
