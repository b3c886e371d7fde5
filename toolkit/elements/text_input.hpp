#pragma once
// TextInput: editable single-line text with caret, selection, clipboard shortcuts and
// undo. `edited` runs for user changes only (typing, deleting, cutting, pasting, the
// set-value action, undo and redo), never for writes of `text`, which start a new undo
// history when they change it (set_text always does); Return runs `accepted`; Escape is
// rejected so it bubbles to the enclosing focus scope. The caret steps over whole
// characters as the user sees them (grapheme clusters) and blinks at the user's rate
// while the input shows focus (holds it in the active window), until the user's caret
// timeout passes without input: then it rests shown. Tab into the input selects its text.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/clock.hpp"
#include "toolkit/core/timer.hpp"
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
    // `text` both are moved to the new text (at or before its end, on a cluster boundary).
    Property<int> cursor_position{0};
    Property<int> anchor_position{0};
    // Output: the input holds keyboard focus (kept while the window is inactive).
    Property<bool> has_focus{false};

    Callback<void()> accepted;
    Callback<void()> edited;

    // Writes `text` as the program does and starts a new undo history, also when the text
    // stays the same (as setting a native edit control's text does).
    void set_text(std::string t);

    void select_all();
    // Selects from `start` to `end`, each moved forward to a cluster boundary and
    // limited to the text's end.
    void set_selection_offsets(int start, int end);
    std::string selected_text() const;
    void cut();
    void copy();
    void paste();
    // Replaces the selection by `s` as the user would (runs `edited`), as one undo step.
    void insert_text(std::string_view s);
    // Deletes the selection as the user would.
    void delete_selection();
    bool has_selection() const { return cursor_position() != anchor_position(); }
    // Steps back or forward through the user's changes (Ctrl+Z, Ctrl+Y), running `edited`.
    bool can_undo() const;
    bool can_redo() const;
    void undo();
    void redo();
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
    void tabbed_into() override { select_all(); }
    std::optional<Rect> text_input_area() const override { return caret_rect(); }

protected:
    void init_accessibility(Accessibility& a) override;

private:
    std::size_t caret() const;
    std::size_t anchor() const;
    void move_to(std::size_t pos, bool extend);
    void erase_selection();
    std::size_t offset_at_x(float x) const;
    float caret_x(std::size_t offset) const;
    // How a change joins the undo history: typing and single deletions of one kind run
    // together into one step; every other change is a step of its own.
    enum class EditKind { typing, backspace, delete_forward, other };
    // Replaces bytes [a, b) by `s` (control characters dropped) as the user would.
    void replace_range(std::size_t a, std::size_t b, std::string_view s, EditKind kind);
    void user_changed(std::string new_text, std::size_t caret, EditKind kind);

    struct EditState {
        std::string text;
        int cursor = 0, anchor = 0;
    };
    // Forgets the history when the program wrote `text` since the last user change.
    void check_history();
    void clear_history();
    void restore(std::vector<EditState>& from, std::vector<EditState>& to);
    // Holds the focus in the active window: the caret and the selection are drawn.
    bool draws_focus() const;
    // Starts or stops the blinking; a started caret shows at once.
    void blink(bool on);
    // The last turn: the caret shows when the timeout has passed and stays so.
    void rest_caret();

    Property<bool> caret_shown_{true};  // the blinking caret's phase
    Timer blink_timer_;
    bool blinking_ = false;  // wanted: the input shows focus and is editable
    std::optional<Duration> rest_in_;  // from the last turn to the rest; none: no timeout
    Watch text_watch_;
    Watch blink_watch_, caret_moved_watch_;
    std::vector<EditState> undo_, redo_;
    std::string history_text_;  // the text the history leads to
    EditKind run_kind_ = EditKind::other;  // the open run's kind; other: none open
    std::size_t run_caret_ = 0;
    TimePoint run_time_{};
    float scroll_ = 0;  // horizontal shift keeping the caret visible
    bool selecting_ = false;
    TimePoint last_press_{-1'000'000'000'000};
    float last_press_x_ = 0;
};

}  // namespace toolkit
