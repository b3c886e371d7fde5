#include "toolkit/elements/text_input.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/core/animation.hpp"

#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_service.hpp"
#include "toolkit/text/grapheme.hpp"

namespace toolkit {

namespace {
// Word edges for the caret and double-click: space and tab; every other byte is a word's.
bool is_space(char c) { return c == ' ' || c == '\t'; }
// A pause in typing this long ends the undo step.
constexpr Duration TYPING_PAUSE = 1s;
constexpr std::size_t UNDO_LIMIT = 100;

std::size_t boundary_at_or_before(std::string_view t, std::size_t i) {
    return is_grapheme_boundary(t, i) ? std::min(i, t.size()) : grapheme_previous(t, i);
}
}  // namespace

TextInput::TextInput() {
    // A write of `text` (the program's, not the user's) may leave the caret or the
    // anchor past the new end or inside a character.
    text_watch_ = on_change(text, [this] {
        const int c = int(caret()), a = int(anchor());
        if (c != cursor_position()) cursor_position = c;
        if (a != anchor_position()) anchor_position = a;
    });
    // The caret blinks only while it is drawn, so an idle or inactive window has no timer running.
    blink_watch_ = on_change([this] { return draws_focus() && enabled() && !read_only(); }, [this](bool on) { blink(on); });
    // A caret that moves, or text that changes under it, shows at once, as a native caret does.
    caret_moved_watch_ = on_change([this] { return std::pair(cursor_position(), text()); }, [this] {
        if (blinking_) blink(true);
    });
}

bool TextInput::draws_focus() const { return has_focus() && window_active(); }

void TextInput::blink(bool on) {
    blinking_ = on;
    caret_shown_ = true;
    const std::optional<Duration> interval = on && host() ? host()->caret_blink_time() : std::nullopt;
    if (!interval) {
        blink_timer_.stop();
        return;
    }
    // After the caret timeout without input the caret rests shown, and nothing wakes the loop
    // until the next input, as a native caret does.
    rest_in_ = host()->caret_timeout();
    if (rest_in_ && *rest_in_ <= *interval) {
        rest_caret();
        return;
    }
    const Duration turn = *interval;
    blink_timer_.start(Timer::Mode::repeated, turn, [this, turn] {
        caret_shown_ = !caret_shown_();
        if (!rest_in_) return;
        *rest_in_ -= turn;
        if (*rest_in_ <= turn) rest_caret();
    });
}

void TextInput::rest_caret() {
    const Duration left = std::max(*rest_in_, Duration{0});
    blink_timer_.start(Timer::Mode::single_shot, left, [this] { caret_shown_ = true; });
}

void TextInput::set_text(std::string t) {
    text = std::move(t);
    clear_history();
}

FontSpec TextInput::font() const { return resolve_font(*this, font_family(), font_size(), font_weight()); }

std::size_t TextInput::caret() const {
    const std::string& t = text();
    return grapheme_at_or_after(t, std::size_t(std::max(0, cursor_position())));
}
std::size_t TextInput::anchor() const {
    const std::string& t = text();
    return grapheme_at_or_after(t, std::size_t(std::max(0, anchor_position())));
}

void TextInput::move_to(std::size_t pos, bool extend) {
    run_kind_ = EditKind::other;
    cursor_position = int(pos);
    if (!extend) anchor_position = int(pos);
}

void TextInput::select_all() {
    anchor_position = 0;
    cursor_position = int(text().size());
}

void TextInput::set_selection_offsets(int start, int end) {
    const std::string& t = text();
    anchor_position = int(grapheme_at_or_after(t, std::size_t(std::max(0, start))));
    cursor_position = int(grapheme_at_or_after(t, std::size_t(std::max(0, end))));
}

std::string TextInput::selected_text() const {
    const std::size_t a = std::min(caret(), anchor()), b = std::max(caret(), anchor());
    return text().substr(a, b - a);
}

void TextInput::check_history() {
    if (text() != history_text_) clear_history();
}

void TextInput::clear_history() {
    undo_.clear();
    redo_.clear();
    run_kind_ = EditKind::other;
    history_text_ = text();
}

void TextInput::user_changed(std::string new_text, std::size_t caret, EditKind kind) {
    check_history();
    const TimePoint now = Animations::instance().now();
    // A run goes on while the caret stays where the last change of its kind left it, without a
    // selection and a pause; typing also ends a run where a new word starts.
    bool joins = kind != EditKind::other && kind == run_kind_ && !has_selection() && this->caret() == run_caret_ &&
                 now - run_time_ < TYPING_PAUSE;
    if (joins && kind == EditKind::typing) {
        const std::size_t c = this->caret();
        const bool word_start = c > 0 && c < new_text.size() && is_space(new_text[c - 1]) && !is_space(new_text[c]);
        joins = !word_start;
    }
    if (!joins) {
        undo_.push_back({text(), cursor_position(), anchor_position()});
        if (undo_.size() > UNDO_LIMIT) undo_.erase(undo_.begin());
    }
    redo_.clear();
    run_kind_ = kind;
    run_caret_ = caret;
    run_time_ = now;
    history_text_ = new_text;
    text = std::move(new_text);
    cursor_position = int(caret);
    anchor_position = int(caret);
    edited();
}

bool TextInput::can_undo() const { return !undo_.empty() && text() == history_text_; }
bool TextInput::can_redo() const { return !redo_.empty() && text() == history_text_; }

void TextInput::restore(std::vector<EditState>& from, std::vector<EditState>& to) {
    check_history();
    if (from.empty() || read_only()) return;
    EditState s = std::move(from.back());
    from.pop_back();
    to.push_back({text(), cursor_position(), anchor_position()});
    run_kind_ = EditKind::other;
    const bool changed = s.text != text();
    history_text_ = s.text;
    text = std::move(s.text);
    cursor_position = s.cursor;
    anchor_position = s.anchor;
    if (changed) edited();
}

void TextInput::undo() { restore(undo_, redo_); }
void TextInput::redo() { restore(redo_, undo_); }

void TextInput::insert_text(std::string_view s) {
    replace_range(std::min(caret(), anchor()), std::max(caret(), anchor()), s, EditKind::other);
}

void TextInput::replace_range(std::size_t a, std::size_t b, std::string_view s, EditKind kind) {
    const std::string& t = text();
    std::string clean;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;  // single line: no controls
    if (clean.empty() && a == b) return;
    std::string next = t.substr(0, a) + clean + t.substr(b);
    user_changed(std::move(next), a + clean.size(), kind);
}

void TextInput::erase_selection() { insert_text({}); }

void TextInput::delete_selection() {
    if (!read_only()) erase_selection();
}

void TextInput::copy() {
    if (!has_selection()) return;
    if (TreeHost* w = host()) w->set_clipboard_text(selected_text());
}

void TextInput::cut() {
    if (!has_selection() || read_only()) return;
    copy();
    erase_selection();
}

void TextInput::paste() {
    if (read_only()) return;
    TreeHost* w = host();
    if (!w) return;
    if (auto clip = w->clipboard_text()) {
        // Pasted line breaks (CRLF, LF or a lone CR) and tabs become spaces in a single-line field.
        std::string s;
        for (std::size_t i = 0; i < clip->size(); ++i) {
            const char c = (*clip)[i];
            if (c == '\r' && i + 1 < clip->size() && (*clip)[i + 1] == '\n') continue;
            s += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
        }
        insert_text(s);
    }
}

float TextInput::caret_x(std::size_t offset) const {
    return TextService::current().caret_x(text(), font(), offset);
}

std::size_t TextInput::offset_at_x(float px) const {
    const std::string& t = text();
    const std::size_t o = TextService::current().offset_at(t, font(), px + scroll_);
    if (is_grapheme_boundary(t, o)) return o;
    // Inside a cluster: the nearer of its two ends.
    const std::size_t before = grapheme_previous(t, o), after = grapheme_next(t, o);
    const float at = px + scroll_;
    return at - caret_x(before) <= caret_x(after) - at ? before : after;
}

Rect TextInput::caret_rect() const {
    const Point origin = window_position();
    const float h = TextService::current().natural_size("", font()).height;
    const float top = (height() - h) / 2;
    return {origin.x + caret_x(caret()) - scroll_, origin.y + top, 1, h};
}

LayoutInfo TextInput::implicit_layout_info(Orientation o) const {
    const Size n = TextService::current().natural_size(text(), font());
    if (o == Orientation::horizontal) return {0, n.width, UNBOUNDED, 1};
    const float h = TextService::current().natural_size("", font()).height;
    return {h, h, UNBOUNDED, 1};
}

void TextInput::paint(Painter& p) {
    const std::string& t = text();
    const FontSpec f = font();
    const float line = TextService::current().natural_size("", f).height;
    const VAlign va = vertical_alignment();
    const float top = va == VAlign::top ? 0 : va == VAlign::center ? (height() - line) / 2 : height() - line;
    const float cx = caret_x(caret());
    // Keep the caret inside the box.
    if (cx - scroll_ > width() - 1) scroll_ = cx - width() + 1;
    if (cx - scroll_ < 0) scroll_ = cx;
    const float full = caret_x(t.size());
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, full - width() + 1));

    p.save();
    p.clip_rect({0, 0, width(), height()});
    // In an inactive window the focused input looks unfocused, as a native edit does.
    const bool focused = draws_focus();
    if (focused && has_selection()) {
        const float x0 = caret_x(std::min(caret(), anchor())) - scroll_;
        const float x1 = caret_x(std::max(caret(), anchor())) - scroll_;
        p.fill_rounded_rect({x0, top, x1 - x0, line}, CornerRadii(0), selection_color());
    }
    if (!t.empty()) p.draw_text(t, f, {false, false, HAlign::left, VAlign::top}, {-scroll_, top, full + 1, line}, color());
    if (focused && enabled() && !read_only() && caret_shown_())
        p.fill_rounded_rect({cx - scroll_, top, 1, line}, CornerRadii(0), color());
    p.restore();
}

EventResult TextInput::handle_pointer(const PointerEvent& local) {
    if (local.kind == PointerEvent::Kind::press && blinking_) blink(true);  // input ends a resting caret
    if (local.button == PointerButton::left) {
        if (local.kind == PointerEvent::Kind::press) {
            const TimePoint now = Animations::instance().now();
            const bool double_click = now - last_press_ < 500ms && std::abs(local.position.x - last_press_x_) < 4;
            last_press_ = now;
            last_press_x_ = local.position.x;
            if (double_click && !local.modifiers.shift) {
                // A double click selects the word under the pointer.
                const std::string& t = text();
                std::size_t a = offset_at_x(local.position.x), b = a;
                while (a > 0 && !is_space(t[a - 1])) --a;
                while (b < t.size() && !is_space(t[b])) ++b;
                anchor_position = int(boundary_at_or_before(t, a));
                cursor_position = int(grapheme_at_or_after(t, b));
                last_press_ = TimePoint{-1'000'000'000'000};
                return EventResult::accept;
            }
            move_to(offset_at_x(local.position.x), local.modifiers.shift);
            selecting_ = true;
        } else if (local.kind == PointerEvent::Kind::release) {
            selecting_ = false;
        }
    }
    if (local.kind == PointerEvent::Kind::move && selecting_) move_to(offset_at_x(local.position.x), true);
    return EventResult::accept;
}

EventResult TextInput::handle_key(const KeyEvent& e) {
    if (!enabled()) return EventResult::reject;
    // Any key, also one that changes nothing, shows the caret and starts its blinking again.
    if (e.kind != KeyEvent::Kind::release && blinking_) blink(true);
    const std::string& t = text();
    if (e.kind == KeyEvent::Kind::text) {
        // Whatever the modifiers: Windows reports AltGr as Ctrl+Alt, so `{`, `@` or `ł` come with
        // Ctrl held on many layouts. Ctrl+letter arrives as a control character, never printable.
        if (read_only()) return EventResult::reject;
        const bool printable = std::any_of(e.text.begin(), e.text.end(),
                                           [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; });
        if (!printable) return EventResult::reject;
        replace_range(std::min(caret(), anchor()), std::max(caret(), anchor()), e.text, EditKind::typing);
        return EventResult::accept;
    }
    if (e.kind != KeyEvent::Kind::press) return EventResult::reject;
    const bool shift = e.modifiers.shift, ctrl = e.modifiers.control;
    const std::size_t c = caret();
    auto word_left = [&](std::size_t i) {
        while (i > 0 && is_space(t[i - 1])) --i;
        while (i > 0 && !is_space(t[i - 1])) --i;
        return boundary_at_or_before(t, i);
    };
    auto word_right = [&](std::size_t i) {
        while (i < t.size() && !is_space(t[i])) ++i;
        while (i < t.size() && is_space(t[i])) ++i;
        return grapheme_at_or_after(t, i);
    };
    if (e.modifiers.alt && !ctrl && !shift && e.key == Key::backspace) {
        undo();
        return EventResult::accept;
    }
    if (shift && e.key == Key::delete_key) {
        cut();
        return EventResult::accept;
    }
    switch (e.key) {
        case Key::left:
            if (has_selection() && !shift)
                move_to(std::min(c, anchor()), false);
            else
                move_to(ctrl ? word_left(c) : grapheme_previous(t, c), shift);
            return EventResult::accept;
        case Key::right:
            if (has_selection() && !shift)
                move_to(std::max(c, anchor()), false);
            else
                move_to(ctrl ? word_right(c) : grapheme_next(t, c), shift);
            return EventResult::accept;
        case Key::home: move_to(0, shift); return EventResult::accept;
        case Key::end: move_to(t.size(), shift); return EventResult::accept;
        case Key::backspace:
            if (read_only()) return EventResult::accept;
            if (has_selection())
                erase_selection();
            else if (c > 0)
                // Backspace may take a letter's last mark alone, never half an emoji.
                replace_range(ctrl ? word_left(c) : backspace_start(t, c), c, {}, EditKind::backspace);
            return EventResult::accept;
        case Key::delete_key:
            if (read_only()) return EventResult::accept;
            if (has_selection())
                erase_selection();
            else if (c < t.size())
                replace_range(c, ctrl ? word_right(c) : grapheme_next(t, c), {}, EditKind::delete_forward);
            return EventResult::accept;
        case Key::enter: accepted(); return EventResult::accept;
        default: break;
    }
    // Ctrl without Alt: AltGr (Ctrl+Alt) with A, C, X or V types a letter on some layouts.
    if (ctrl && !e.modifiers.alt) {
        switch (e.key) {
            case Key::a: select_all(); return EventResult::accept;
            case Key::c: copy(); return EventResult::accept;
            case Key::x: cut(); return EventResult::accept;
            case Key::v: paste(); return EventResult::accept;
            case Key::insert: copy(); return EventResult::accept;
            case Key::z:
                if (read_only()) return EventResult::reject;
                if (shift)
                    redo();
                else
                    undo();
                return EventResult::accept;
            case Key::y:
                if (read_only()) return EventResult::reject;
                redo();
                return EventResult::accept;
            default: break;
        }
    }
    if (shift && e.key == Key::insert) {
        paste();
        return EventResult::accept;
    }
    return EventResult::reject;
}

void TextInput::init_accessibility(Accessibility& a) {
    a.role = AccessibleRole::text_input;
    a.value = [this] { return text(); };
    a.enabled = [this] { return enabled(); };
    a.read_only = [this] { return read_only(); };
    a.set_value = [this](std::string v) {
        if (read_only() || !enabled()) return;
        const std::size_t end = v.size();
        user_changed(std::move(v), end, EditKind::other);
    };
    a.set_selection = [this](int start, int end) { set_selection_offsets(start, end); };
}

}  // namespace toolkit
