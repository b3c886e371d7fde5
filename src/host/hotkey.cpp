#include <windows.h>

#include "host/host.hpp"

namespace shadeloom {

std::optional<HotkeyOutcome> register_hotkey(const HostWindow* host, const PickerSettings& picker,
                                             const LanguageSet& languages) {
    if (!host) {
        return std::nullopt;
    }
    const HotkeySpec spec = parse_hotkey(picker.hotkey_mods, picker.hotkey_key);
    UnregisterHotKey(host->hwnd(), 1);
    bool registered = true;
    if (spec.key) {
        registered = RegisterHotKey(host->hwnd(), 1, registered_modifiers(spec) | HOTKEY_MOD_NOREPEAT, *spec.key) != FALSE;
    }
    std::string display = hotkey_display_text(picker.hotkey_mods, picker.hotkey_key);
    if (registered) {
        return HotkeyOutcome{std::move(display), {}, std::nullopt};
    }
    std::string message = tr_args(languages, "toast.hotkey_failed", "hotkey", display);
    return HotkeyOutcome{{}, message, message};
}

}  // namespace shadeloom
