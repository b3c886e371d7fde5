#include "toolkit/widgets/line_edit.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_service.hpp"
#include "toolkit/widgets/inner_text.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "toolkit/widgets/style.hpp"

namespace toolkit::widgets {

namespace {
constexpr float TEXT_INSET = 11;
// Item indices, separators counted.
enum MenuCommand { undo_command, cut_command = 2, copy_command, paste_command, delete_command, select_all_command = 7 };
}  // namespace

MenuTextInput::MenuTextInput() = default;
MenuTextInput::~MenuTextInput() = default;

PopupMenu* MenuTextInput::context_menu() const { return menu_.existing(); }

bool MenuTextInput::menu_open() const {
    PopupMenu* m = menu_.existing();
    return m && m->is_open();
}

EventResult MenuTextInput::handle_pointer(const PointerEvent& local) {
    if (local.button == PointerButton::right) {
        // The menu comes with the system's request that follows the release.
        if (local.kind == PointerEvent::Kind::press && !has_focus()) focus();
        return EventResult::accept;
    }
    return TextInput::handle_pointer(local);
}

bool MenuTextInput::context_menu_requested(std::optional<Point> at) {
    if (!enabled()) return false;
    if (at) {
        open_context_menu(*at);
    } else {
        // From the keyboard: under the caret.
        const Rect caret = caret_rect();
        open_context_menu({caret.x, caret.y + caret.height}, true);
    }
    return true;
}

void MenuTextInput::set_focused(bool f) {
    // The menu borrows focus; the field keeps showing its selection meanwhile.
    show_focus(f || menu_open());
}

void MenuTextInput::open_context_menu(Point at, bool from_keyboard) {
    if (!enabled()) return;
    const bool editable = !read_only();
    const bool selection = has_selection();
    bool can_paste = false;
    if (editable) {
        if (TreeHost* w = host()) can_paste = w->clipboard_text().has_value();
    }
    PopupMenu& menu = menu_.get(*this);
    menu.items = std::vector<MenuItem>{
        {"&Undo", editable && can_undo(), "Ctrl+Z"},
        {.separator = true},
        {"Cu&t", selection && editable, "Ctrl+X"},
        {"&Copy", selection, "Ctrl+C"},
        {"&Paste", can_paste, "Ctrl+V"},
        {"&Delete", selection && editable, "Del"},
        {.separator = true},
        {"Select &All", !text().empty(), "Ctrl+A"},
    };
    menu.activated = [this](int command) {
        switch (command) {
            case undo_command: undo(); break;
            case cut_command: cut(); break;
            case copy_command: copy(); break;
            case paste_command: paste(); break;
            case delete_command: delete_selection(); break;
            case select_all_command: select_all(); break;
            default: break;
        }
    };
    menu.closed = [this] {
        // Focus is back on the field (or elsewhere); its look follows.
        if (TreeHost* w = host()) show_focus(w->focused() == this);
    };
    menu.popup(at, from_keyboard);
}

namespace detail {

void LineEditInput::show_focus(bool f) {
    MenuTextInput::show_focus(f);
    owner_.has_focus = f;
}

void LineEditInput::set_hovered(bool h) { owner_.has_hover = h; }

}  // namespace detail

LineEdit::LineEdit() {
    // The field keeps the focus in an inactive window but looks unfocused there, as a native one.
    auto looks_focused = [this] { return has_focus() && window_active(); };
    auto& frame = add<Rectangle>();
    frame.radius = CONTROL_RADIUS;
    frame.border_width = 1;
    frame.background = [this, looks_focused] {
        const Palette& p = palette();
        if (!enabled()) return p.control_disabled;
        if (looks_focused()) return p.popup;
        return has_hover() ? p.control_hover : p.control;
    };
    frame.border_color = [] { return palette().border; };
    frame.clip = true;
    // Windows 11 marks the focused field with an accent line along its lower edge.
    auto& underline = frame.add<Rectangle>();
    underline.anchor(Edge::bottom, [this, looks_focused] { return looks_focused() && enabled() ? 2.0f : 1.0f; });
    underline.background = [this, looks_focused] {
        const Palette& p = palette();
        if (!enabled()) return p.border;
        return looks_focused() ? p.accent : p.border_bottom;
    };

    auto& placeholder = add<detail::InnerText>();
    placeholder.text = [this] { return placeholder_text(); };
    placeholder.visible = [this] { return text().empty(); };
    placeholder.fill(Insets::horizontal(TEXT_INSET));
    placeholder.font_size = [this] { return font_size(); };
    placeholder.vertical_alignment = VAlign::center;
    placeholder.elide = true;
    placeholder.color = [this] { return enabled() ? palette().placeholder : palette().text_disabled; };

    input_ = &add<detail::LineEditInput>(*this);
    TextInput& in = *input_;
    in.text.link(text);
    in.fill(Insets::horizontal(TEXT_INSET));
    in.font_size = [this] { return font_size(); };
    in.enabled = [this] { return enabled(); };
    in.read_only = [this] { return read_only(); };
    in.color = [this] { return enabled() ? palette().text : palette().text_disabled; };
    in.selection_color = [] { return palette().selection; };
    in.edited = [this] { edited(); };
    in.accepted = [this] { accepted(); };
}

LineEdit::~LineEdit() = default;

LayoutInfo LineEdit::implicit_layout_info(Orientation o) const {
    if (o == Orientation::vertical) {
        FontSpec font = host() ? host()->default_font() : FontSpec{};
        if (font_size() > 0) font.size = font_size();
        const float line = TextService::current().natural_size("", font).height;
        const float h = std::max(CONTROL_HEIGHT, std::ceil(line + 12));
        return {h, h, UNBOUNDED, 0};
    }
    return {2 * TEXT_INSET + 20, 160, UNBOUNDED, 1};
}

void LineEdit::init_accessibility(Accessibility& a) {
    TextInput& in = *input_;
    a.role = AccessibleRole::text_input;
    a.value = [this] { return text(); };
    a.enabled = [this] { return enabled(); };
    a.read_only = [this] { return read_only(); };
    a.placeholder = [this] { return placeholder_text(); };
    a.set_value = [this, &in](std::string v) {
        if (read_only() || !enabled()) return;
        // Exactly as if the user had typed it over the whole text.
        in.select_all();
        in.insert_text(v);
    };
    a.set_selection = [&in](int start, int end) { in.set_selection_offsets(start, end); };
}

}  // namespace toolkit::widgets
