#pragma once
// LineEdit: the standard single-line text field. `edited` runs after every
// change the user makes (typing, deleting, cutting, pasting, the accessibility
// set-value action), never for writes of `text`; Return runs `accepted`. A
// right click opens a menu with Cut, Copy, Paste and Select All.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/element.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/widgets/popup.hpp"

namespace toolkit::widgets {

class PopupMenu;
class LineEdit;

namespace detail {
// The editor inside a LineEdit: adds the context menu to TextInput.
class LineEditInput final : public TextInput {
public:
    explicit LineEditInput(LineEdit& owner) : owner_(owner) {}
    EventResult handle_pointer(const PointerEvent& local) override;
    EventResult handle_key(const KeyEvent& e) override;
    void set_focused(bool f) override;
    void set_hovered(bool h) override;

protected:
    // The field answers for its editor.
    void init_accessibility(Accessibility&) override {}

private:
    LineEdit& owner_;
};
}  // namespace detail

class LineEdit : public Element {
public:
    LineEdit();
    ~LineEdit() override;

    Property<std::string> text;
    Property<float> font_size{0};  // 0: the window's default
    Property<std::string> placeholder_text;
    Property<bool> enabled{true};
    Property<bool> read_only{false};
    Property<bool> has_hover{false};
    // Output: the field holds keyboard focus.
    Property<bool> has_focus{false};

    Callback<void()> edited;
    Callback<void()> accepted;

    TextInput& input() { return *input_; }
    void focus_input() { input_->focus(); }
    void select_all() { input_->select_all(); }

    // The context menu at window coordinates (what a right click does).
    void open_context_menu(Point at);
    PopupMenu* context_menu() const { return menu_.existing(); }
    bool menu_open() const;

    LayoutInfo implicit_layout_info(Orientation o) const override;
    bool sizes_to_content() const override { return true; }

protected:
    void init_accessibility(Accessibility& a) override;

private:
    friend class detail::LineEditInput;
    detail::LineEditInput* input_ = nullptr;
    PopupSlot<PopupMenu> menu_;
};

}  // namespace toolkit::widgets
