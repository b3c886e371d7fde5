#pragma once
// A pick from the application's side: the main window out of the way of the capture, the
// picker's overlay, and its result applied to the state. UI thread only.

#include <windows.h>

#include <memory>

#include "main/app_state.hpp"
#include "picker/picker.hpp"

namespace shadeloom {

struct PickRequest {
    std::weak_ptr<AppState> state;
    bool hidden = false;       // the main window was hidden for this pick
    bool was_visible = false;  // the main window was on screen when asked
};

// Starts a pick unless one is starting or open; hides the main window first when the settings
// ask for it.
void start_pick(AppState& state);
// From start_pick's timer until the overlay opened or the start gave up, and while a pick is
// open: show requests and new starts wait.
bool pick_in_progress();
// The start timer's body: the overlay, or at once a cancelled result when it cannot open.
void open_pick(const PickRequest& request);
// The overlay's completion: the result step, unless the state is gone.
void pick_completion(const PickRequest& request, PickResult result);
// Applies a result: history, current colour, copy, and the main window back.
void on_pick_result(AppState& state, PickResult result, bool was_visible, bool hidden);
// Turns the main window's DWM transitions back on after a pick.
void reenable_transitions(HWND window);

}  // namespace shadeloom
