#include "toolkit/widgets/combo_box.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/core/animation.hpp"
#include "toolkit/core/ascii.hpp"

#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_service.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/inner_text.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/widgets/style.hpp"

namespace toolkit::widgets {

namespace {
constexpr float TEXT_INSET = 11;
constexpr float CHEVRON_SIZE = 12;
constexpr float CHEVRON_INSET = 12;
constexpr float LIST_PADDING = 4;
constexpr char CHEVRON[] = "M3 4.5l3 3 3-3";
constexpr Key F4 = Key(std::uint16_t(Key::f1) + 3);
// Characters typed closer together than this extend the prefix.
constexpr Duration TYPE_AHEAD_PAUSE = 1s;

// ASCII letters fold to lower case; other bytes compare as they are.
bool starts_with_folded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}
}  // namespace

ComboBox::ComboBox() {
    current_text = [this] {
        const auto& m = model();
        if (!m) return std::string();
        const int i = current_index();
        if (i < 0) return std::string();
        return m->row_data(std::size_t(i)).value_or(std::string());
    };

    auto& frame = add<Rectangle>();
    frame.radius = CONTROL_RADIUS;
    frame.border_width = 1;
    frame.background = [this] {
        const Palette& p = palette();
        if (!enabled()) return p.control_disabled;
        if (pressed() || is_open()) return p.control_pressed;
        return has_hover() ? p.control_hover : p.control;
    };
    // Focus kept in an inactive window does not show, as in a native box.
    frame.border_color = [this] {
        const Palette& p = palette();
        return has_focus() && window_active() && enabled() ? p.accent : p.border;
    };
    // The slightly darker lower edge of a resting Windows 11 control.
    auto& edge = frame.add<Rectangle>();
    edge.x = CONTROL_RADIUS;
    edge.y = [&frame] { return frame.height() - 1; };
    edge.width = [&frame] { return frame.width() - 2 * CONTROL_RADIUS; };
    edge.height = 1;
    edge.visible = [this] { return enabled() && !(has_focus() && window_active()); };
    edge.background = [] { return palette().border_bottom; };

    auto& label = add<detail::InnerText>();
    label.text = [this] { return current_text(); };
    label.x = TEXT_INSET;
    label.y = 0;
    label.width = [this] { return std::max(0.0f, width() - TEXT_INSET - CHEVRON_INSET - CHEVRON_SIZE - 6); };
    label.height = [this] { return height(); };
    label.vertical_alignment = VAlign::center;
    label.elide = true;
    label.color = [this] { return enabled() ? palette().text : palette().text_disabled; };

    auto& chevron = add<PathView>();
    chevron.commands = std::string(CHEVRON);
    chevron.view_box_width = 12;
    chevron.view_box_height = 12;
    chevron.x = [this] { return width() - CHEVRON_INSET - CHEVRON_SIZE; };
    chevron.y = [this] { return (height() - CHEVRON_SIZE) / 2; };
    chevron.width = CHEVRON_SIZE;
    chevron.height = CHEVRON_SIZE;
    chevron.stroke_width = 1.25f;
    chevron.stroke = [this] { return enabled() ? palette().text_secondary : palette().text_disabled; };

    // A disabled box cannot stay open or focused.
    disabled_watch_ = on_change(enabled, [this](bool on) {
        if (on) return;
        close_popup();
        if (has_focus()) {
            if (TreeHost* w = host()) w->set_focus(nullptr);
        }
    });
}

ComboBox::~ComboBox() = default;

int ComboBox::entry_count() const {
    const auto& m = model();
    return m ? int(m->row_count()) : 0;
}

LayoutInfo ComboBox::implicit_layout_info(Orientation o) const {
    if (o == Orientation::vertical) return {CONTROL_HEIGHT, CONTROL_HEIGHT, UNBOUNDED, 0};
    return {TEXT_INSET + CHEVRON_INSET + CHEVRON_SIZE + 24, 120, UNBOUNDED, 1};
}

void ComboBox::choose(int index) {
    if (index < 0 || index >= entry_count()) return;
    current_index = index;
    selected(index);
}

void ComboBox::open_popup() {
    if (!enabled() || is_open()) return;
    ComboPopup& list = popup_.get(*this, *this);
    const int n = entry_count();
    const int shown = std::clamp(n, 1, ComboPopup::VISIBLE_ENTRIES);
    const float h = float(shown) * ComboPopup::ITEM_HEIGHT + 2 * LIST_PADDING;
    const Point at = window_position();
    auto* layer = dynamic_cast<PopupLayer*>(list.parent());
    const Rect room = layer ? layer->room() : Rect{at.x, at.y + height(), width(), h};
    // Wide enough for the widest entry, so that only what the screen cannot hold is cut.
    float w = std::max(width(), 80.0f);
    if (const auto& m = model()) {
        TextService& ts = TextService::current();
        const FontSpec font = host() ? host()->default_font() : FontSpec{};
        for (std::size_t i = 0; i < m->row_count(); ++i)
            w = std::max(w, std::ceil(ts.natural_size(m->row_data(i).value_or(std::string()), font).width) +
                                2 * ComboPopup::LABEL_INSET + 2 * LIST_PADDING);
    }
    constexpr float margin = 4;  // between the list and the screen's top or bottom edge
    const Rect inside{room.x, room.y + margin, room.width, room.height - 2 * margin};
    list.highlighted = std::clamp(current_index(), -1, n - 1);
    list.open(place_popup({at.x, at.y, width(), height()}, {w, h}, inside, 2, ComboPopup::ITEM_HEIGHT + 2 * LIST_PADDING));
    is_open = true;
    list.scroll_to(list.highlighted());
}

void ComboBox::close_popup() {
    if (ComboPopup* list = popup_.existing()) list->close();
}

EventResult ComboBox::handle_pointer(const PointerEvent& local) {
    if (local.button != PointerButton::left) return EventResult::accept;
    if (local.kind == PointerEvent::Kind::press) {
        pressed = true;
        if (is_open())
            close_popup();
        else
            open_popup();
    } else if (local.kind == PointerEvent::Kind::release) {
        pressed = false;
    }
    return EventResult::accept;
}

void ComboBox::type_ahead(std::string_view typed) {
    const TimePoint now = Animations::instance().now();
    if (now - typed_at_ > TYPE_AHEAD_PAUSE) typed_.clear();
    typed_at_ = now;
    // The Space that opened the list starts no prefix.
    if (typed_.empty() && typed == " ") return;
    typed_ += typed;
    const int n = entry_count();
    if (n == 0) return;
    ComboPopup* list = is_open() ? popup_.existing() : nullptr;
    const int from = list ? list->highlighted() : current_index();
    // One character, or the same one again and again, steps through the entries starting
    // with it; a longer prefix stays on the current entry while it still matches.
    const bool repeated =
        std::all_of(typed_.begin(), typed_.end(), [&](char c) { return ascii_lower(c) == ascii_lower(typed_[0]); });
    const std::string_view prefix = repeated ? std::string_view(typed_).substr(0, typed.size()) : std::string_view(typed_);
    const int start = repeated ? from + 1 : std::max(from, 0);
    const auto& m = *model();
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (!starts_with_folded(m.row_data(std::size_t(i)).value_or(std::string()), prefix)) continue;
        if (i == from) return;
        if (list) {
            list->highlighted = i;
            list->scroll_to(i);
        } else {
            choose(i);
        }
        return;
    }
}

EventResult ComboBox::handle_key(const KeyEvent& e) {
    if (!enabled()) return EventResult::reject;
    if (e.kind == KeyEvent::Kind::text) {
        // Control characters (Tab, Return, Ctrl+letter) are keys, not text.
        const bool printable = !e.text.empty() && std::none_of(e.text.begin(), e.text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        if (!printable) return EventResult::reject;
        type_ahead(e.text);
        return EventResult::accept;
    }
    if (e.kind != KeyEvent::Kind::press) return EventResult::reject;
    const int n = entry_count();
    if (is_open()) {
        ComboPopup& list = *popup_.existing();
        // F4, Alt+Up and Alt+Down close the list as they opened it, taking the highlighted entry.
        const bool toggle = e.key == F4 || (e.modifiers.alt && (e.key == Key::up || e.key == Key::down));
        if (toggle) {
            const int i = list.highlighted();
            close_popup();
            choose(i);
            return EventResult::accept;
        }
        switch (e.key) {
            case Key::up: list.move_highlight(-1); return EventResult::accept;
            case Key::down: list.move_highlight(1); return EventResult::accept;
            case Key::page_up: list.move_highlight(-(ComboPopup::VISIBLE_ENTRIES - 1)); return EventResult::accept;
            case Key::page_down: list.move_highlight(ComboPopup::VISIBLE_ENTRIES - 1); return EventResult::accept;
            case Key::home: list.move_highlight(-n); return EventResult::accept;
            case Key::end: list.move_highlight(n); return EventResult::accept;
            case Key::enter:
            case Key::space: {
                const int i = list.highlighted();
                close_popup();
                choose(i);
                return EventResult::accept;
            }
            case Key::escape: close_popup(); return EventResult::accept;
            case Key::tab: close_popup(); return EventResult::reject;
            default: return EventResult::accept;
        }
    }
    if (e.key == F4) {
        open_popup();
        return EventResult::accept;
    }
    const int i = current_index();
    switch (e.key) {
        case Key::down:
            if (e.modifiers.alt) {
                open_popup();
            } else {
                choose(std::min(i + 1, n - 1));
            }
            return EventResult::accept;
        case Key::up: choose(std::max(i - 1, 0)); return EventResult::accept;
        case Key::home: choose(0); return EventResult::accept;
        case Key::end: choose(n - 1); return EventResult::accept;
        case Key::enter:
        case Key::space: open_popup(); return EventResult::accept;
        default: return EventResult::reject;
    }
}

void ComboBox::init_accessibility(Accessibility& a) {
    a.role = AccessibleRole::combo_box;
    a.enabled = [this] { return enabled(); };
    a.expandable = true;
    a.expanded = [this] { return is_open(); };
    a.value = [this] { return current_text(); };
    a.expand = [this] { open_popup(); };
}

ComboPopup::ComboPopup(ComboBox& owner) : owner_(owner) {
    closed = [this] { owner_.is_open = false; };

    auto& panel = add_panel();
    panel.clip = true;

    list_ = &panel.add<ScrollView>();
    list_->x = 1;
    list_->y = 1;
    list_->width = [&panel] { return panel.width() - 2; };
    list_->height = [&panel] { return panel.height() - 2; };
    auto& column = list_->add_content<Column>();
    column.padding(LIST_PADDING - 1);

    auto& entries = column.add<Repeater<std::string>>(
        [this](Element& place, const RepeatedItem<std::string>& item) {
            auto& row = place.add<Element>();
            row.fixed_height(ITEM_HEIGHT);
            auto index = [&item] { return item.index(); };
            auto& fill = row.add<Rectangle>();
            fill.radius = CONTROL_RADIUS;
            auto& touch = row.add<TouchArea>();
            fill.background = [this, index, &touch] {
                // Only the row under the pointer or the keys is shaded; the current one has its pill.
                if (touch.pressed()) return palette().item_pressed;
                if (highlighted() == index()) return palette().item_hover;
                return Color::transparent();
            };
            // The current entry's accent pill, as in the native lists.
            auto& pill = row.add<Rectangle>();
            pill.x = 0;
            pill.y = [&row] { return (row.height() - 16) / 2; };
            pill.width = 3;
            pill.height = 16;
            pill.radius = 1.5f;
            pill.visible = [this, index] { return owner_.current_index() == index(); };
            pill.background = [] { return palette().accent; };
            auto& label = row.add<Text>();
            label.text = [&item] { return item.data(); };
            label.x = LABEL_INSET;
            label.y = 0;
            label.width = [&row] { return std::max(0.0f, row.width() - 2 * LABEL_INSET); };
            label.height = ITEM_HEIGHT;
            label.vertical_alignment = VAlign::center;
            label.elide = true;
            label.color = [] { return palette().text; };
            touch.pointer_event = [this, index](const PointerEvent& e) {
                if (e.kind == PointerEvent::Kind::move) highlighted = index();
            };
            touch.clicked = [this, index] {
                const int i = index();
                close();
                owner_.choose(i);
            };
        },
        RepeatPolicy::keep_by_index);
    entries.model = [this] { return owner_.model(); };
}

void ComboPopup::move_highlight(int delta) {
    const int n = owner_.entry_count();
    if (n == 0) return;
    const int from = highlighted() < 0 ? (delta > 0 ? -1 : n) : highlighted();
    highlighted = std::clamp(from + delta, 0, n - 1);
    scroll_to(highlighted());
}

void ComboPopup::scroll_to(int index) {
    if (index < 0) return;
    Flickable& view = list_->viewport();
    const float top = LIST_PADDING - 1 + ITEM_HEIGHT * float(index);
    const float bottom = top + ITEM_HEIGHT;
    if (top < view.scroll_y()) view.scroll_y = top - (LIST_PADDING - 1);
    else if (bottom > view.scroll_y() + view.height()) view.scroll_y = bottom + (LIST_PADDING - 1) - view.height();
}

}  // namespace toolkit::widgets
