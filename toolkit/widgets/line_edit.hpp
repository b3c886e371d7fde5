#pragma once
// LineEdit: the standard single-line text field. `edited` runs after every
// change the user makes (typing, deleting, cutting, pasting, the accessibility
// set-value action, undo and redo), never for writes of `text`; Return runs `accepted`.
// A right click, Shift+F10 or the Menu key opens the standard menu: Undo | Cut, Copy,
// Paste, Delete | Select All. Tab into the field selects its text.
// MenuTextInput: a bare TextInput with that same menu, for fields drawn their own way.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/element.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/widgets/popup.hpp"

namespace toolkit::widgets {

class PopupMenu;
class LineEdit;

class MenuTextInput : public TextInput {
public:
    MenuTextInput();
    ~MenuTextInput() override;

    // The context menu at window coordinates (what a right click does; the keyboard's
    // underlines its access keys).
    void open_context_menu(Point at, bool from_keyboard = false);
    PopupMenu* context_menu() const;
    bool menu_open() const;

    EventResult handle_pointer(const PointerEvent& local) override;
    bool context_menu_requested(std::optional<Point> at) override;
    void set_focused(bool f) override;

protected:
    // The field looks focused (`has_focus`) while it holds the focus or its menu is open.
    virtual void show_focus(bool f) { has_focus = f; }

private:
    PopupSlot<PopupMenu> menu_;
};

namespace detail {
// The editor inside a LineEdit: reports focus and hover to its frame.
class LineEditInput final : public MenuTextInput {
public:
    explicit LineEditInput(LineEdit& owner) : owner_(owner) {}
    void set_hovered(bool h) override;

protected:
    void show_focus(bool f) override;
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
    // Output: the field holds keyboard focus (kept while the window is inactive).
    Property<bool> has_focus{false};

    Callback<void()> edited;
    Callback<void()> accepted;

    TextInput& input() { return *input_; }
    void focus_input() { input_->focus(); }
    void select_all() { input_->select_all(); }

    // The context menu at window coordinates (what a right click does).
    void open_context_menu(Point at, bool from_keyboard = false) { input_->open_context_menu(at, from_keyboard); }
    PopupMenu* context_menu() const { return input_->context_menu(); }
    bool menu_open() const { return input_->menu_open(); }

    LayoutInfo implicit_layout_info(Orientation o) const override;
    bool sizes_to_content() const override { return true; }

protected:
    void init_accessibility(Accessibility& a) override;

private:
    detail::LineEditInput* input_ = nullptr;
};

}  // namespace toolkit::widgets
