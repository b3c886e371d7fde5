#pragma once
// The handlers that act on the current colour and the two library lists, copying with its
// confirmation, and a pick's start and result step. Each takes the state; the registered
// closures lock their weak reference first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/app_state.hpp"
#include "picker/pick_result.hpp"

namespace shadeloom {

// Makes the colour current while the window exists; always schedules a save. keep_editors:
// the hex field keeps its text.
void set_color(AppState& state, Rgb c, bool keep_editors);
// Moves text to the front (removing equal entries) and cuts to history_max.
void push_history(std::vector<std::string>& history, const std::string& text, std::uint64_t history_max);
// The text to the clipboard, owned by the host window when there is one; false: not written.
bool write_clipboard(AppState& state, std::string_view text);
// Copies the text, then the toast and (with a window) the copied mark for 1.3 s.
void copy_with_toast(AppState& state, std::string_view id, std::string_view text);
// Longer than 34 scalars: the first 32 and "…"; else the text whole.
std::string shorten_copied_value(std::string_view text);
// The copied mark timer's body.
void clear_copied_mark(const std::weak_ptr<ui::MainWindow>& window);

void on_color_entered(AppState& state, std::string_view text);
void set_color_text(AppState& state, std::string_view text);
void set_color_from_hsl(AppState& state, float hue, float saturation, float lightness);
void copy_as_format(AppState& state, std::string_view id);
void toggle_favorite(AppState& state);
void remove_history_entry(AppState& state, std::string_view text);
void remove_favorite(AppState& state, std::string_view text);
void clear_history(AppState& state);

// "languages": exe_dir/Languages; anything else the data folder; created, then opened.
void open_folder(AppState& state, std::string_view which);
// Only "https://" links reach the shell.
void open_link(AppState& state, std::string_view link);
void on_pick_clicked(AppState& state);

// One pick, from its start to its result step.
struct PickRequest {
    std::weak_ptr<AppState> state;
    bool hidden = false;       // the main window was hidden for this pick
    bool was_visible = false;  // the main window was on screen when asked
};
// Hides the main window when the settings ask for it, then runs `open` 16 ms later (0 ms when
// nothing was hidden). false: no event loop to time it, so no pick, and a hidden window is back.
bool begin_pick(AppState& state, std::function<void(const PickRequest&)> open);
// The picker's completion: the result step, unless the state is gone.
void pick_completion(const PickRequest& request, PickResult result);
// A picked colour to the front of the history, made current and copied when auto_copy is on;
// then, picked or not, the main window back as the request found it.
void on_pick_result(AppState& state, PickResult result, const PickRequest& request);

}  // namespace shadeloom
