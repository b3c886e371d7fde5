#include "toolkit/widgets/popup_menu.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/core/ascii.hpp"
#include "toolkit/core/rounding.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_service.hpp"
#include "toolkit/text/utf8.hpp"
#include "toolkit/widgets/style.hpp"

namespace toolkit::widgets {

namespace {
constexpr float PADDING = 4;
constexpr float ITEM_HEIGHT = 30;
constexpr float SEPARATOR_HEIGHT = 9;  // a 1 px line with 4 px above and below
constexpr float TEXT_INSET = 12;
constexpr float MIN_WIDTH = 140;

float height_of(const MenuItem& item) { return item.separator ? SEPARATOR_HEIGHT : ITEM_HEIGHT; }

// The first character of `s` as UTF-8, ASCII letters folded to lower case.
std::string folded_first(std::string_view s) {
    std::string c(s.substr(0, utf8_next(s, 0)));
    if (c.size() == 1) c[0] = ascii_lower(c[0]);
    return c;
}

FontSpec menu_font(const Element& e) { return e.host() ? e.host()->default_font() : FontSpec{}; }
}  // namespace

MenuLabel menu_label(std::string_view marked) {
    MenuLabel out;
    bool have_key = false;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] != '&' || i + 1 == marked.size()) {
            out.text += marked[i];
            continue;
        }
        ++i;  // the mark goes; what follows it stays
        if (marked[i] != '&' && !have_key) {
            have_key = true;
            out.key_start = out.text.size();
            out.key_end = out.key_start + (utf8_next(marked, i) - i);
        }
        out.text += marked[i];
    }
    return out;
}

PopupMenu::PopupMenu() {
    auto& panel = add_panel();

    // One row per item, rebuilt when the list changes (menus are short).
    auto& rows = panel.add<Element>();
    rows.x = 0;
    rows.y = 0;
    auto build = [this, &rows] {
        rows.clear_children();
        const auto list = items();
        float top = PADDING;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int index = int(i);
            const MenuItem item = list[i];
            auto& row = rows.add<Element>();
            row.x = PADDING;
            row.y = top;
            row.width = [this] { return width() - 2 * PADDING; };
            row.height = height_of(item);
            top += height_of(item);
            if (item.separator) {
                auto& line = row.add<Rectangle>();
                line.x = 0;
                line.y = std::floor(SEPARATOR_HEIGHT / 2);
                line.width = [&row] { return row.width(); };
                line.height = 1;
                line.background = [] { return palette().popup_border; };
                continue;
            }
            const MenuLabel shown = menu_label(item.text);
            auto& fill = row.add<Rectangle>();
            fill.radius = CONTROL_RADIUS;
            fill.background = [this, index] {
                return highlighted() == index ? palette().item_hover : Color::transparent();
            };
            auto text_color = [enabled = item.enabled] { return enabled ? palette().text : palette().text_disabled; };
            auto& label = row.add<Text>();
            label.text = shown.text;
            label.x = TEXT_INSET;
            label.y = 0;
            label.height = ITEM_HEIGHT;
            label.vertical_alignment = VAlign::center;
            label.color = text_color;
            if (shown.key_end > shown.key_start) {
                // Under the key's character, one pixel below the baseline.
                auto& underline = row.add<Rectangle>();
                underline.test_name = "menu.access_key";
                auto left = [this, text = shown.text, at = shown.key_start] {
                    return TextService::current().caret_x(text, menu_font(*this), at);
                };
                underline.x = [left] { return TEXT_INSET + left(); };
                underline.width = [this, left, text = shown.text, at = shown.key_end] {
                    return TextService::current().caret_x(text, menu_font(*this), at) - left();
                };
                underline.y = [this, text = shown.text] {
                    TextService& ts = TextService::current();
                    const FontSpec f = menu_font(*this);
                    return float(round_half_away((ITEM_HEIGHT - ts.natural_size(text, f).height) / 2 + ts.baseline(f) + 1));
                };
                underline.height = 1;
                underline.visible = [this] { return access_keys_shown(); };
                underline.background = text_color;
            }
            if (!item.shortcut.empty()) {
                auto& hint = row.add<Text>();
                hint.text = item.shortcut;
                hint.x = [&row, &hint] { return row.width() - TEXT_INSET - hint.width(); };
                hint.y = 0;
                hint.height = ITEM_HEIGHT;
                hint.vertical_alignment = VAlign::center;
                hint.color = [enabled = item.enabled] {
                    return enabled ? palette().text_secondary : palette().text_disabled;
                };
            }
            auto& touch = row.add<TouchArea>();
            touch.enabled = item.enabled;
            touch.pointer_event = [this, index](const PointerEvent& e) {
                if (e.kind == PointerEvent::Kind::move) highlighted = index;
            };
            touch.clicked = [this, index] { pick(index); };
        }
    };
    watch_ = on_change(items, build);
    build();
}

Size PopupMenu::menu_size() const {
    float w = MIN_WIDTH, h = 2 * PADDING;
    TextService& ts = TextService::current();
    const FontSpec font = menu_font(*this);
    for (const MenuItem& item : items()) {
        h += height_of(item);
        if (item.separator) continue;
        float row = TEXT_INSET + ts.natural_size(menu_label(item.text).text, font).width + TEXT_INSET;
        if (!item.shortcut.empty()) row += 32 + ts.natural_size(item.shortcut, font).width;
        w = std::max(w, row + 2 * PADDING);
    }
    return {std::ceil(w), h};
}

Rect PopupMenu::item_rect(int index) const {
    const auto& list = items();
    float top = PADDING;
    for (int i = 0; i < index && i < int(list.size()); ++i) top += height_of(list[std::size_t(i)]);
    const float h = index >= 0 && index < int(list.size()) ? height_of(list[std::size_t(index)]) : 0;
    return {PADDING, top, width() - 2 * PADDING, h};
}

void PopupMenu::popup(Point at, bool from_keyboard) {
    const Size s = menu_size();
    auto* layer = dynamic_cast<PopupLayer*>(parent());
    const Rect room = layer ? layer->room() : Rect{at.x, at.y, s.width, s.height};
    // Flip left or up rather than run off the screen, as native menus do.
    const float left = at.x + s.width > room.right() ? at.x - s.width : at.x;
    highlighted = -1;
    access_keys_shown = from_keyboard || (host() && host()->menu_underlines_always());
    open(place_popup({left, at.y, 0, 0}, s, room, 0, s.height), this);
}

void PopupMenu::step(int direction) {
    const auto& list = items();
    const int n = int(list.size());
    if (n == 0) return;
    int i = highlighted();
    for (int k = 0; k < n; ++k) {
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        const MenuItem& item = list[std::size_t(i)];
        if (item.enabled && !item.separator) {
            highlighted = i;
            return;
        }
    }
}

void PopupMenu::pick(int index) {
    const auto& list = items();
    if (index < 0 || index >= int(list.size())) return;
    const MenuItem& item = list[std::size_t(index)];
    if (!item.enabled || item.separator) return;
    close();
    activated(index);
}

void PopupMenu::access_key(std::string_view typed) {
    const std::string key = folded_first(typed);
    const auto& list = items();
    std::vector<int> matches;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const MenuItem& item = list[i];
        if (item.separator || !item.enabled) continue;
        const MenuLabel label = menu_label(item.text);
        if (label.key_end > label.key_start && folded_first(std::string_view(label.text).substr(label.key_start)) == key)
            matches.push_back(int(i));
    }
    if (matches.size() == 1) {
        pick(matches.front());
        return;
    }
    // Items sharing a key: each press moves on to the next of them; Return picks.
    for (int i : matches) {
        if (i > highlighted()) {
            highlighted = i;
            return;
        }
    }
    if (!matches.empty()) highlighted = matches.front();
}

EventResult PopupMenu::handle_key(const KeyEvent& e) {
    if (e.kind == KeyEvent::Kind::text) {
        if (!e.text.empty()) access_key(e.text);
        return EventResult::accept;
    }
    if (e.kind != KeyEvent::Kind::press) return EventResult::accept;
    switch (e.key) {
        case Key::up: step(-1); break;
        case Key::down: step(1); break;
        case Key::home:
            highlighted = -1;
            step(1);
            break;
        case Key::end:
            highlighted = -1;
            step(-1);
            break;
        case Key::enter:
        case Key::space: pick(highlighted()); break;
        case Key::escape: close(); break;
        case Key::tab:
            close();
            return EventResult::reject;  // on to the window, which moves the focus
        default: break;
    }
    return EventResult::accept;
}

}  // namespace toolkit::widgets
