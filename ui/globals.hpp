#pragma once
// The UI-wide globals of the program's window: Tr (translation), Theme (colours
// and fonts) and Icons (stroke icon paths). One set exists per main window;
// components read the set current while they are built.

#include <string>
#include <string_view>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/render/color.hpp"

namespace ui {

using toolkit::Color;
using toolkit::Property;

// Carries translation into the bindings of the UI.
class Tr {
public:
    // Generation of the current language; the core adds 1 after a language change.
    Property<int> revision{0};
    // (key, revision) -> text; installed by the application core.
    toolkit::Callback<std::string(std::string, int)> translate;

    // The text of a dotted key, as every translated binding asks for it: depends
    // on the handler slot and on `revision`; empty while no handler is installed.
    std::string translate_call(std::string_view key) const;
    std::string operator()(std::string_view key) const { return translate_call(key); }
};

// The program's own colour scheme; the fourteen tokens follow `dark`.
class Theme {
public:
    Theme();
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    Property<bool> dark{false};

    Property<Color> accent{Color::from_rgb(0x6B5CF6)};
    Property<Color> accent_hover{Color::from_rgb(0x7A6CF8)};
    Property<Color> accent_pressed{Color::from_rgb(0x5B4DE0)};
    Property<std::string> mono_font{std::string("Consolas")};

    Property<Color> background, surface, card, control, border, text, muted, faint;
    Property<Color> hover, subtle, overlay, success, warning, danger;
};

// Path data of the fourteen stroke icons, in a 24 × 24 view box.
class Icons {
public:
    Property<std::string> icon_back, icon_check, icon_close, icon_copy, icon_edit, icon_external, icon_folder;
    Property<std::string> icon_globe, icon_minus, icon_pin, icon_pipette, icon_reset, icon_settings, icon_star;
    Icons();
};

// One window's set of globals. The first set made on a thread becomes the
// current one until it is destroyed.
class Globals {
public:
    Globals();
    ~Globals();
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;

    Tr tr;
    Theme theme;
    Icons icons;
};

// The current set (components capture it while they are built).
Globals& globals();

// Switches the program's theme and the standard widgets' colour scheme together;
// from then on the widgets no longer follow the system's scheme.
void set_dark(Globals& globals, bool dark);

}  // namespace ui
