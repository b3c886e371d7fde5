#include "toolkit/elements/text_input.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/core/animation.hpp"

#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_service.hpp"

namespace toolkit {

namespace {
bool is_space(char c) { return c == ' ' || c == '\t'; }
}  // namespace

TextInput::TextInput() {
    // A write of `text` (the program's, not the user's) may leave the caret or the
    // anchor past the new end or inside a character.
    text_watch_ = on_change(text, [this] {
        const int c = int(caret()), a = int(anchor());
        if (c != cursor_position()) cursor_position = c;
        if (a != anchor_position()) anchor_position = a;
    });
}

FontSpec TextInput::font() const { return resolve_font(*this, font_family(), font_size(), font_weight()); }

std::size_t TextInput::caret() const {
    const std::string& t = text();
    return utf8::boundary_at_or_after(t, std::size_t(std::max(0, cursor_position())));
}
std::size_t TextInput::anchor() const {
    const std::string& t = text();
    return utf8::boundary_at_or_after(t, std::size_t(std::max(0, anchor_position())));
}

void TextInput::move_to(std::size_t pos, bool extend) {
    cursor_position = int(pos);
    if (!extend) anchor_position = int(pos);
}

void TextInput::select_all() {
    anchor_position = 0;
    cursor_position = int(text().size());
}

void TextInput::clear_selection() { anchor_position = cursor_position(); }

void TextInput::set_selection_offsets(int start, int end) {
    const std::string& t = text();
    anchor_position = int(utf8::boundary_at_or_after(t, std::size_t(std::max(0, start))));
    cursor_position = int(utf8::boundary_at_or_after(t, std::size_t(std::max(0, end))));
}

std::string TextInput::selected_text() const {
    const std::size_t a = std::min(caret(), anchor()), b = std::max(caret(), anchor());
    return text().substr(a, b - a);
}

void TextInput::user_changed(std::string new_text, std::size_t caret) {
    text = std::move(new_text);
    cursor_position = int(caret);
    anchor_position = int(caret);
    edited();
}

void TextInput::insert_text(std::string_view s) {
    const std::string& t = text();
    const std::size_t a = std::min(caret(), anchor()), b = std::max(caret(), anchor());
    std::string clean;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;  // single line: no controls
    if (clean.empty() && a == b) return;
    std::string next = t.substr(0, a) + clean + t.substr(b);
    user_changed(std::move(next), a + clean.size());
}

void TextInput::erase_selection() { insert_text({}); }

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
        // Pasted line breaks and tabs become spaces in a single-line field.
        std::string s = *clip;
        std::replace_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
        std::erase(s, '\r');
        insert_text(s);
    }
}

float TextInput::caret_x(std::size_t offset) const {
    return TextService::current().caret_x(text(), font(), offset);
}

std::size_t TextInput::offset_at_x(float px) const {
    return TextService::current().offset_at(text(), font(), px + scroll_);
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
    const bool focused = has_focus();
    if (focused && has_selection()) {
        const float x0 = caret_x(std::min(caret(), anchor())) - scroll_;
        const float x1 = caret_x(std::max(caret(), anchor())) - scroll_;
        p.fill_rounded_rect({x0, top, x1 - x0, line}, CornerRadii(0), selection_color());
    }
    if (!t.empty()) p.draw_text(t, f, {false, false, HAlign::left, VAlign::top}, {-scroll_, top, full + 1, line}, color());
    if (focused && enabled() && !read_only()) p.fill_rounded_rect({cx - scroll_, top, 1, line}, CornerRadii(0), color());
    p.restore();
}

EventResult TextInput::handle_pointer(const PointerEvent& local) {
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
                anchor_position = int(a);
                cursor_position = int(b);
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
    const std::string& t = text();
    if (e.kind == KeyEvent::Kind::text) {
        // Whatever the modifiers: Windows reports AltGr as Ctrl+Alt, so `{`, `@` or `ł` come with
        // Ctrl held on many layouts. Ctrl+letter arrives as a control character, never printable.
        if (read_only()) return EventResult::reject;
        const bool printable = std::any_of(e.text.begin(), e.text.end(),
                                           [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; });
        if (!printable) return EventResult::reject;
        insert_text(e.text);
        return EventResult::accept;
    }
    if (e.kind != KeyEvent::Kind::press) return EventResult::reject;
    const bool shift = e.modifiers.shift, ctrl = e.modifiers.control;
    const std::size_t c = caret();
    auto word_left = [&](std::size_t i) {
        while (i > 0 && is_space(t[i - 1])) --i;
        while (i > 0 && !is_space(t[i - 1])) --i;
        return i;
    };
    auto word_right = [&](std::size_t i) {
        while (i < t.size() && !is_space(t[i])) ++i;
        while (i < t.size() && is_space(t[i])) ++i;
        return i;
    };
    if (shift && e.key == Key::delete_key) {
        cut();
        return EventResult::accept;
    }
    switch (e.key) {
        case Key::left:
            if (has_selection() && !shift)
                move_to(std::min(c, anchor()), false);
            else
                move_to(ctrl ? word_left(c) : utf8::previous(t, c), shift);
            return EventResult::accept;
        case Key::right:
            if (has_selection() && !shift)
                move_to(std::max(c, anchor()), false);
            else
                move_to(ctrl ? word_right(c) : utf8::next(t, c), shift);
            return EventResult::accept;
        case Key::home: move_to(0, shift); return EventResult::accept;
        case Key::end: move_to(t.size(), shift); return EventResult::accept;
        case Key::backspace:
            if (read_only()) return EventResult::accept;
            if (!has_selection()) anchor_position = int(ctrl ? word_left(c) : utf8::previous(t, c));
            erase_selection();
            return EventResult::accept;
        case Key::delete_key:
            if (read_only()) return EventResult::accept;
            if (!has_selection()) anchor_position = int(ctrl ? word_right(c) : utf8::next(t, c));
            erase_selection();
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
        user_changed(std::move(v), end);
    };
    a.set_selection = [this](int start, int end) { set_selection_offsets(start, end); };
}

}  // namespace toolkit
