#pragma once
// A pick's Windows side: the start and the picker's overlay, and the calls on the main window
// that keep it out of the way of the capture. The rest of a pick is portable (main/actions.hpp).
// UI thread only.

#include <windows.h>

#include "main/actions.hpp"
#include "main/app_state.hpp"
#include "picker/picker.hpp"

namespace shadeloom {

// Starts a pick unless one is starting or open; hides the main window first when the settings
// ask for it.
void start_pick(AppState& state);
// From start_pick's timer until the overlay opened or the start gave up, and while a pick is
// open: show requests and new starts wait.
bool pick_in_progress();
// The start timer's body: the overlay, or at once a cancelled result when it cannot open.
void open_pick(const PickRequest& request);
// The main window's DWM transitions, off while it is hidden for a pick.
void set_transitions_disabled(HWND window, bool disabled);

}  // namespace shadeloom
