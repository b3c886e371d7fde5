#pragma once
// The handlers that act on the current colour and the two library lists, and copying with its
// confirmation. Each takes the state; the registered closures lock their weak reference first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/app_state.hpp"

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

}  // namespace shadeloom
