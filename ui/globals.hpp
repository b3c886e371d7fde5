#pragma once
// The UI-wide globals of the program's window: Tr (translation), Theme (colours
// and fonts) and Icons (stroke icon paths). One set exists per main window;
// components read the set current while they are built.

#include "ui/icons.hpp"
#include "ui/theme.hpp"
#include "ui/tr.hpp"

namespace ui {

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
