#pragma once
// PopupMenu: a list of commands in a popup, in groups between separator lines. Pick
// with the mouse, with the arrow keys and Return, or by typing an item's access key;
// an outside click or Escape dismisses it. Disabled items are drawn faint and cannot
// be picked. Access keys are underlined when the menu was opened from the keyboard
// (always, when the user's setting asks for it), as native menus do.

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/watch.hpp"
#include "toolkit/widgets/popup.hpp"

namespace toolkit::widgets {

struct MenuItem {
    // "&" marks the access key, the character after it; "&&" shows one "&".
    std::string text{};
    bool enabled = true;
    std::string shortcut{};  // shown at the right, for example "Ctrl+C"
    bool separator = false;  // a line between groups instead of a command
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// An item's text as shown, and where its access key lies in it (bytes; empty: none).
struct MenuLabel {
    std::string text;
    std::size_t key_start = 0, key_end = 0;
};
MenuLabel menu_label(std::string_view marked);

class PopupMenu : public Popup {
public:
    PopupMenu();

    Property<std::vector<MenuItem>> items;
    // The item under the pointer or chosen with the keys; -1 for none.
    Property<int> highlighted{-1};
    // The access keys are drawn underlined.
    Property<bool> access_keys_shown{false};
    // Runs with the index of the picked item, after the menu closed.
    Callback<void(int)> activated;

    // Opens with its top-left corner at `at` (window coordinates), kept inside the window.
    void popup(Point at, bool from_keyboard = false);
    // Size the menu needs for its items.
    Size menu_size() const;
    // Where item `index` lies, in the menu's own coordinates.
    Rect item_rect(int index) const;

    bool focusable() const override { return is_open(); }
    EventResult handle_key(const KeyEvent& e) override;
    bool accepts_pointer() const override { return true; }  // presses between items stay in the menu
    EventResult handle_pointer(const PointerEvent&) override { return EventResult::accept; }

    void pick(int index);

private:
    void step(int direction);
    void access_key(std::string_view typed);
    Watch watch_;
};

}  // namespace toolkit::widgets
