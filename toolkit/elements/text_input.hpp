#pragma once
// TextInput: editable single-line text with caret, selection and clipboard shortcuts.
// `edited` runs for user changes only (typing, deleting, cutting, pasting, the
// set-value action), never for writes of `text`; Return runs `accepted`; Escape
// is rejected so it bubbles to the enclosing focus scope.

#include <optional>
#include <string>

#include "toolkit/core/clock.hpp"
#include "toolkit/core/watch.hpp"
#include "toolkit/elements/element.hpp"
#include "toolkit/elements/painter.hpp"

namespace toolkit {

class TextInput : public Element {
public:
    TextInput();

    Property<std::string> text;
    Property<std::string> font_family;
    Property<float> font_size{0};
    Property<int> font_weight{0};
    Property<Color> color{Color::black()};
    Property<Color> selection_color{Color::from_rgba(0x6B5CF666)};
    Property<VAlign> vertical_alignment{VAlign::center};
    Property<bool> enabled{true};
    Property<bool> read_only{false};
    // Caret and selection anchor, as byte offsets into `text`; after a write of
    // `text` both are moved to the new text (at or before its end, on a character boundary).
    Property<int> cursor_position{0};
    Property<int> anchor_position{0};
    // Output: the input holds keyboard focus.
    Property<bool> has_focus{false};

    Callback<void()> accepted;
    Callback<void()> edited;

    void select_all();
    void clear_selection();
    // Selects from `start` to `end`, each moved forward to a character boundary and
    // limited to the text's end.
    void set_selection_offsets(int start, int end);
    std::string selected_text() const;
    void cut();
    void copy();
    void paste();
    // Replaces the selection by `s` as the user would (runs `edited`).
    void insert_text(std::string_view s);
    // The caret in window coordinates, for the input method window.
    Rect caret_rect() const;
    FontSpec font() const;

    void paint(Painter& p) override;
    LayoutInfo implicit_layout_info(Orientation o) const override;
    bool accepts_pointer() const override { return enabled(); }
    EventResult handle_pointer(const PointerEvent& local) override;
    CursorShape cursor() const override { return CursorShape::ibeam; }
    bool focusable() const override { return enabled(); }
    bool focus_on_press() const override { return true; }
    EventResult handle_key(const KeyEvent& e) override;
    void set_focused(bool f) override { has_focus = f; }
    std::optional<Rect> text_input_area() const override { return caret_rect(); }

protected:
    void init_accessibility(Accessibility& a) override;

private:
    std::size_t caret() const;
    std::size_t anchor() const;
    void move_to(std::size_t pos, bool extend);
    void erase_selection();
    bool has_selection() const { return cursor_position() != anchor_position(); }
    std::size_t offset_at_x(float x) const;
    float caret_x(std::size_t offset) const;
    void user_changed(std::string new_text, std::size_t caret);

    Watch text_watch_;
    float scroll_ = 0;  // horizontal shift keeping the caret visible
    bool selecting_ = false;
    TimePoint last_press_{-1'000'000'000'000};
    float last_press_x_ = 0;
};

}  // namespace toolkit
