#pragma once
// PopupMenu: a list of commands in a popup. Pick with the mouse or with the
// arrow keys and Return; an outside click or Escape dismisses it. Disabled
// items are drawn faint and cannot be picked.

#include <string>
#include <vector>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/watch.hpp"
#include "toolkit/widgets/popup.hpp"

namespace toolkit::widgets {

struct MenuItem {
    std::string text;
    bool enabled = true;
    std::string shortcut;  // shown at the right, for example "Ctrl+C"
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

class PopupMenu : public Popup {
public:
    PopupMenu();

    Property<std::vector<MenuItem>> items;
    // The item under the pointer or chosen with the keys; -1 for none.
    Property<int> highlighted{-1};
    // Runs with the index of the picked item, after the menu closed.
    Callback<void(int)> activated;

    // Opens with its top-left corner at `at` (window coordinates), kept inside the window.
    void popup(Point at);
    // Size the menu needs for its items.
    Size menu_size() const;

    bool focusable() const override { return is_open(); }
    EventResult handle_key(const KeyEvent& e) override;
    bool accepts_pointer() const override { return true; }  // presses between items stay in the menu
    EventResult handle_pointer(const PointerEvent&) override { return EventResult::accept; }

    void pick(int index);

private:
    void step(int direction);
    Watch watch_;
};

}  // namespace toolkit::widgets
