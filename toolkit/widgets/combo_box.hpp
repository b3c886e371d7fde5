#pragma once
// ComboBox: shows the entry at `current_index` and opens a list of all entries
// below itself (scrolling when long). A user's choice sets `current_index`,
// then invokes `selected`; writes from the program notify nobody. Keys: Up,
// Down, Home, End choose while closed; Return, Space, F4 or Alt+Down open;
// while open they move through the list, Return, F4, Alt+Up and Alt+Down pick
// and Escape closes.
// Typed characters go to the next entry starting with them (highlighted while
// open, chosen while closed); characters within a second of each other add up
// to a prefix.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/clock.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/core/watch.hpp"
#include "toolkit/elements/element.hpp"
#include "toolkit/widgets/popup.hpp"

namespace toolkit::widgets {

class ComboPopup;

class ComboBox : public Element {
public:
    ComboBox();
    ~ComboBox() override;

    Property<ModelPtr<std::string>> model;
    Property<int> current_index{0};  // kept when the model is replaced
    Property<bool> enabled{true};
    // Output: the text of the current entry ("" when there is none).
    Property<std::string> current_text;
    // Output: the list is open.
    Property<bool> is_open{false};
    Property<bool> has_hover{false};
    Property<bool> pressed{false};
    Property<bool> has_focus{false};
    // Runs after a user's choice has been written to `current_index`.
    Callback<void(int)> selected;

    void open_popup();
    void close_popup();
    // Sets the index as a user choice (index, then `selected`).
    void choose(int index);
    int entry_count() const;
    // The open list, when it was ever opened.
    ComboPopup* popup() const { return popup_.existing(); }

    LayoutInfo implicit_layout_info(Orientation o) const override;
    bool sizes_to_content() const override { return true; }
    bool accepts_pointer() const override { return enabled(); }
    EventResult handle_pointer(const PointerEvent& local) override;
    void set_hovered(bool h) override { has_hover = h; }
    bool focusable() const override { return enabled(); }
    bool focus_on_press() const override { return true; }
    EventResult handle_key(const KeyEvent& e) override;
    void set_focused(bool f) override { has_focus = f; }

protected:
    void init_accessibility(Accessibility& a) override;

private:
    void type_ahead(std::string_view typed);

    Watch disabled_watch_;
    std::string typed_;  // the prefix typed so far
    TimePoint typed_at_{};
    PopupSlot<ComboPopup> popup_;
};

// The list of a ComboBox.
class ComboPopup : public Popup {
public:
    explicit ComboPopup(ComboBox& owner);

    // The entry under the pointer or the keys.
    Property<int> highlighted{-1};
    // Entries shown without scrolling.
    static constexpr int VISIBLE_ENTRIES = 12;
    static constexpr float ITEM_HEIGHT = 32;
    // Space left and right of an entry's text.
    static constexpr float LABEL_INSET = 12;

    void move_highlight(int delta);
    void scroll_to(int index);
    bool accepts_pointer() const override { return true; }
    EventResult handle_pointer(const PointerEvent&) override { return EventResult::accept; }
    class ScrollView& list() { return *list_; }

private:
    ComboBox& owner_;
    class ScrollView* list_ = nullptr;
};

}  // namespace toolkit::widgets
