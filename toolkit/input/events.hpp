#pragma once
// Input events as backends deliver them to a window, in logical pixels.

#include <cstdint>
#include <string>

#include "toolkit/render/geometry.hpp"

namespace toolkit {

enum class PointerButton : std::uint8_t { none, left, right, middle };

// Modifier keys held during an event.
struct Modifiers {
    bool shift = false, control = false, alt = false, meta = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct PointerEvent {
    enum class Kind : std::uint8_t {
        move,     // the pointer moved (buttons may be held)
        press,    // `button` went down (double clicks arrive as presses too)
        release,  // `button` went up
        wheel,    // scrolled by `delta`
        leave,    // the pointer left the window
    };
    Kind kind = Kind::move;
    PointerButton button = PointerButton::none;
    Point position;  // window coordinates (logical px)
    // Wheel distance in logical px: positive y scrolls towards the end (content moves up),
    // positive x towards the right.
    Point delta;
    Modifiers modifiers;
};

// Keys by the toolkit's codes: letters and digits are their upper-case ASCII codes.
enum class Key : std::uint16_t {
    unknown = 0,
    digit_0 = '0', digit_9 = '9',
    a = 'A', c = 'C', v = 'V', x = 'X', y = 'Y', z = 'Z',
    space = ' ',
    backspace = 0x100, tab, enter, escape, insert, delete_key,
    left, right, up, down, home, end, page_up, page_down,
    shift, control, alt, meta,
    menu,  // the context-menu key
    f1 = 0x140, f12 = 0x14B,
};

struct KeyEvent {
    enum class Kind : std::uint8_t {
        press,    // key down (auto-repeat gives more presses)
        release,  // key up
        text,     // text typed (`text` holds UTF-8, joined surrogate pairs included)
    };
    Kind kind = Kind::press;
    Key key = Key::unknown;
    std::string text;
    Modifiers modifiers;
    bool repeat = false;
};

// What a handler did with an event: accepted events stop; rejected ones bubble on.
enum class EventResult : std::uint8_t { reject, accept };

// Mouse cursor shapes a touch area or text input may ask for.
enum class CursorShape : std::uint8_t { arrow, pointing_hand, ibeam, move, resize_horizontal, resize_vertical, not_allowed };

}  // namespace toolkit
