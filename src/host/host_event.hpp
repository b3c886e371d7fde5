#pragma once
// The host window's events and the pure pieces of its tray and of the single-instance check:
// portable, so the core's state and these rules build and test without Windows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shadeloom {

enum class HostEvent : std::uint8_t { Hotkey = 0, TrayClick, MenuPick, MenuShow, MenuExit, SecondInstance, ThemeChanged };

inline constexpr unsigned WM_APP_TRAY = 0x8000 + 1;  // the tray icon's callback message
inline constexpr unsigned WM_APP_SHOW = 0x8000 + 2;  // posted by a second launch

// Tray menu command 1, 2 or 3 gives MenuPick, MenuShow or MenuExit; 0 (dismissed) and any
// other value give nothing.
std::optional<HostEvent> host_event_for_menu_command(int command);

// The tray tip field holds 127 units and a NUL; a surrogate pair is never split.
std::u16string cut_tray_tip(std::u16string_view tip);

// Menu labels show "&" literally instead of underlining the next letter.
std::string escape_menu_label(std::string_view label);

enum class InstanceRole { Only, Other };

// GetLastError values of CreateMutexW that the instance check tells apart.
inline constexpr std::uint32_t LAST_ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t LAST_ERROR_ALREADY_EXISTS = 183;

// The role after CreateMutexW of the instance mutex, from whether a handle came back and the
// last error right after the call: Other when the name existed, also when it may not be opened;
// any other failure runs on as the only instance.
InstanceRole instance_role(bool got_handle, std::uint32_t last_error);

}  // namespace shadeloom
