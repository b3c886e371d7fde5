#pragma once
// Start-up, the event loop and the end, in three calls so tests never block: app_start
// (folders, stored state, window, state, host, handlers, placement, timers), app_run (the
// loop) and app_finish (the final save and the release in order).

#include <iosfwd>
#include <memory>
#include <string>
#include <variant>

#include "main/app_state.hpp"
#include "main/services.hpp"
#include "toolkit/core/timer.hpp"

namespace toolkit {
class Platform;
}

namespace shadeloom {

struct StartOptions {
    bool tray_start = false;
};

// What runs between start and finish. Members go in reverse order: the watch, the state,
// then the window.
struct App {
    toolkit::Platform* platform = nullptr;
    std::shared_ptr<ui::MainWindow> window;
    std::shared_ptr<AppState> state;
    std::unique_ptr<toolkit::Timer> scale_watch;
};

// The running program, or the description of why the window could not be created (nothing
// has been written then).
std::variant<App, std::string> app_start(std::shared_ptr<const CoreServices> services, toolkit::Platform& platform,
                                         StartOptions options);
// Runs the event loop until quit_app ends it.
void app_run(App& app);
// Stops the scale watch, saves once more, releases the state and then the window; the exit code.
int app_finish(App& app);
// All three; on a creation failure "failed to create window: <description>" on `errors`, and 1.
int app_main(std::shared_ptr<const CoreServices> services, toolkit::Platform& platform, StartOptions options,
             std::ostream& errors);

// The saved place when it still lies on a monitor, the size for the monitor it shows
// on, then the first show (unless a tray start with close_to_tray and a host).
void place_main_window(AppState& state, bool tray_start);

}  // namespace shadeloom
