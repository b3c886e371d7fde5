#pragma once
// The hidden host window: tray icon and menu, global hotkey, second-launch activation and the
// end of the session. Its window procedure only posts HostEvent codes to the event loop.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "host/host_event.hpp"
#include "host/hotkey_text.hpp"
#include "i18n/i18n.hpp"
#include "settings/settings.hpp"

struct HWND__;
using HWND = HWND__*;

namespace shadeloom {

// Owns the host's native window; dropping it removes the tray icon, frees hotkey 1 and
// destroys the window.
class HostWindow {
public:
    explicit HostWindow(HWND hwnd) noexcept : hwnd_(hwnd) {}
    HostWindow(HostWindow&& other) noexcept : hwnd_(std::exchange(other.hwnd_, nullptr)) {}
    HostWindow& operator=(HostWindow&& other) noexcept;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    ~HostWindow();

    HWND hwnd() const noexcept { return hwnd_; }

private:
    HWND hwnd_;
};

// Creates the window of class "Larkwell.Shadeloom.Host"; the handler receives every event on
// the event loop. Nothing when the window cannot be created.
std::optional<HostWindow> create_host_window(std::function<void(HostEvent)> handler);

// The tray icon's wanted state; adds or removes the icon when the state changes.
void set_tray_visible(const HostWindow& host, bool shown);
// Stores the tip and the three menu labels, and refreshes a shown icon.
void set_tray_texts(const HostWindow& host, std::string tip, std::array<std::string, 3> labels);

// Hands the event to the event loop, which then runs dispatch_host_event; dropped when no loop
// can take it.
void post_host_event(HostEvent event);
// Calls the handler (when set) with the event; no host state is borrowed while it runs.
void dispatch_host_event(HostEvent event);

// Runs synchronously when Windows ends the session (WM_ENDSESSION): the last chance to save.
void set_session_end_handler(std::function<void()> handler);

// (Re)registers hotkey 1 from the settings. Nothing without a host (nothing may be written);
// otherwise the texts for hotkey-text and hotkey-error, and on failure the translated message.
std::optional<HotkeyOutcome> register_hotkey(const HostWindow* host, const PickerSettings& picker,
                                             const LanguageSet& languages);

// Claims the per-session instance mutex; a second instance asks the first one to show itself.
InstanceRole claim_single_instance();

}  // namespace shadeloom
