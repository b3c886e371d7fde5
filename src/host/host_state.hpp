#pragma once
// The desktop side's per-thread record, shared by the host's source files.

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "host/host_detail.hpp"
#include "host/host_event.hpp"

namespace shadeloom::detail {

struct HostState {
    std::string tip = "Shadeloom";
    std::array<std::string, 3> menu_labels = {"Pick color", "Show", "Exit"};
    std::shared_ptr<const std::function<void(HostEvent)>> handler;
    std::shared_ptr<const std::function<void()>> session_end;
    HICON tray_icon = nullptr;  // kept for the process's life
    UINT taskbar_created = 0;
    bool tray_visible = false;  // the wanted state
    bool menu_open = false;
    int tray_retries_left = 0;  // > 0 while the retry timer runs
    NotifyIcon notify;
};

// Touched only on the UI thread; every access is short and never spans a call that can
// re-enter the window procedure or the handler.
HostState& host_state();

}  // namespace shadeloom::detail
