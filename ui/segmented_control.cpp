#include "ui/segmented_control.hpp"

#include <algorithm>

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text.hpp"
#include "ui/globals.hpp"

namespace ui {

using namespace std::chrono_literals;
using toolkit::Color;

SegmentedControl::SegmentedControl() {
    Theme& theme = globals().theme;
    item_width = [this] {
        const auto& m = model();
        const std::size_t n = m ? m->row_count() : 0;
        return (width() - 4) / float(std::max<std::size_t>(n, 1));
    };
    fixed_height([this] { return item_height() + 4; });

    background = [&theme] { return theme.card(); };
    radius = 9;

    auto& shadow = add<toolkit::Shadow>();
    auto& thumb = add<toolkit::Rectangle>();
    thumb.x = toolkit::animate([this] { return item_width() * float(current_index()) + 2; }, 180ms,
                               toolkit::cubic_bezier(0.2f, 0.8f, 0.2f, 1));
    thumb.y = 2;
    thumb.width = [this] { return item_width(); };
    thumb.height = [this] { return item_height(); };
    thumb.radius = 7;
    thumb.background = [&theme] { return theme.dark() ? theme.control() : Color::white(); };

    shadow.x = [&thumb] { return thumb.x(); };
    shadow.y = [&thumb] { return thumb.y(); };
    shadow.width = [&thumb] { return thumb.width(); };
    shadow.height = [&thumb] { return thumb.height(); };
    shadow.radius = 7;
    shadow.color = Color::from_rgba(0x0000001A);
    shadow.offset_y = 1;
    shadow.blur = [&theme] { return theme.dark() ? 0.0f : 3.0f; };
    thumb_ = &thumb;
    thumb_shadow_ = &shadow;

    auto& segments = add<toolkit::Repeater<std::string>>(
        [this](toolkit::Element& place, const toolkit::RepeatedItem<std::string>& item) {
            auto& segment = place.add<SegmentItem>(*this);
            if (!segment_test_prefix.empty()) segment.test_name = segment_test_prefix + "." + std::to_string(item.index());
            segment.index = [&item] { return item.index(); };
            segment.label = [&item] { return item.data(); };
        });
    segments.model = [this] { return model(); };
}

SegmentItem::SegmentItem(SegmentedControl& control) {
    Theme& theme = globals().theme;
    x = [this, &control] { return float(index()) * control.item_width() + 2; };
    y = 2;
    width = [&control] { return control.item_width(); };
    height = [&control] { return control.item_height(); };

    auto& text = add<toolkit::Text>();
    auto& touch = add<toolkit::TouchArea>();
    auto current = [this, &control] { return index() == control.current_index(); };

    text.text = [this] { return label(); };
    text.font_size = [&control] { return control.font_size(); };
    text.font_weight = [current] { return current() ? 600 : 400; };
    text.color = [current, &touch, &theme] { return current() || touch.has_hover() ? theme.text() : theme.muted(); };
    // The segment's whole width, centred there: a label too long for it ends in "…"
    // instead of running under its neighbours.
    text.width = [this] { return width(); };
    text.horizontal_alignment = toolkit::HAlign::center;
    text.elide = true;
    text.y = [this, &text] { return (height() - text.height()) / 2; };

    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this, &control] {
        const int i = index();
        control.current_index = i;
        control.selected(i);
    };
    label_text_ = &text;
    touch_ = &touch;
}

}  // namespace ui
