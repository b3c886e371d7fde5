#pragma once
// The look of the standard widgets: a light and a dark palette and the colour
// scheme that picks one (follow the system, or the program's choice).

#include <cstdint>

#include "toolkit/core/property.hpp"
#include "toolkit/render/color.hpp"

namespace toolkit::widgets {

// The scheme's numbering is the one programs store: 0 system, 1 dark, 2 light.
enum class ColorScheme : std::uint8_t { system = 0, dark = 1, light = 2 };

// Colours of the standard widgets in one scheme.
struct Palette {
    Color control;           // resting fill of combo boxes and line edits
    Color control_hover;     // fill under the pointer
    Color control_pressed;   // fill while pressed or open
    Color control_disabled;  // fill of a disabled control
    Color border;            // 1 px outline of controls
    Color border_bottom;     // the slightly stronger bottom edge of a resting control
    Color text;              // entries, typed text
    Color text_secondary;    // chevrons, shortcut hints
    Color text_disabled;
    Color placeholder;
    Color accent;            // focus line, selection marker, selected item pill
    Color on_accent;         // text drawn on the accent
    Color selection;         // selected text background
    Color popup;             // popup list and menu background
    Color popup_border;
    Color popup_shadow;
    Color item_hover;        // popup item under the pointer or keyboard
    Color item_pressed;
    Color scrollbar_thumb;
    Color scrollbar_thumb_hover;
    Color scrollbar_track;   // shown behind the thumb while the bar is hovered
    friend bool operator==(const Palette&, const Palette&) = default;
};

// Fixed metrics of the style (logical px).
inline constexpr float CONTROL_RADIUS = 4;
inline constexpr float POPUP_RADIUS = 8;
inline constexpr float CONTROL_HEIGHT = 32;
inline constexpr float SCROLLBAR_WIDTH = 12;

// The style of this thread's widgets.
class Style {
public:
    static Style& current();

    // The program's choice; starts by following the system.
    Property<ColorScheme> color_scheme{ColorScheme::system};
    // The system's scheme, written by the platform backend when it learns it.
    Property<bool> system_dark{false};

    // True when the dark palette applies (recorded as a dependency).
    bool dark() const;
    // The palette in use (recorded as a dependency).
    const Palette& palette() const { return dark() ? dark_palette() : light_palette(); }

    static const Palette& light_palette();
    static const Palette& dark_palette();
};

// Shorthand for bindings: the current thread's palette.
inline const Palette& palette() { return Style::current().palette(); }

}  // namespace toolkit::widgets
