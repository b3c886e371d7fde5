#include "ui/header/shade_strip.hpp"

#include <string>

#include "toolkit/elements/interaction.hpp"

namespace ui {

ShadeStrip::ShadeStrip() {
    // Every new model object makes the cells afresh: hover and dots do not survive a refresh.
    auto& cells = add<toolkit::Repeater<ColorItem>>(
        [this](toolkit::Element& place, const toolkit::RepeatedItem<ColorItem>& item) {
            place.add<ShadeCell>(*this, item);
        },
        toolkit::RepeatPolicy::rebuild);
    cells.model = [this] { return shade_items(); };
}

std::vector<ShadeCell*> ShadeStrip::cells() const {
    std::vector<ShadeCell*> out;
    for (toolkit::Element* e : expanded_children())
        if (auto* c = dynamic_cast<ShadeCell*>(e)) out.push_back(c);
    return out;
}

ShadeCell::ShadeCell(ShadeStrip& strip, const toolkit::RepeatedItem<ColorItem>& item) {
    test_name = "strip." + std::to_string(item.index());
    min_width = 0;
    preferred_width = 0;
    horizontal_stretch = 1;
    background = [&item] { return item.data().swatch; };
    corner_radii = [&strip, &item] {
        const auto& m = strip.shade_items();
        const int last = m ? int(m->row_count()) - 1 : 0;
        const float left = item.index() == 0 ? 8.0f : 0.0f;
        const float right = item.index() == last ? 8.0f : 0.0f;
        return toolkit::CornerRadii(left, right, right, left);
    };

    auto& touch = add<toolkit::TouchArea>();
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [&strip, &item] {
        // Copied first: the handler may replace the model and with it this cell.
        std::string label = item.data().label;
        strip.set_color(std::move(label));
    };

    auto& dot = add<toolkit::Conditional>([this, &item](toolkit::Element& place) {
        auto& d = place.add<toolkit::Rectangle>();
        d.x = [this] { return (width() - 5) / 2; };
        d.y = 9.5f;
        d.width = 5;
        d.height = 5;
        d.radius = 2.5f;
        d.background = [&item] {
            const toolkit::Color c = item.data().label_color;
            return item.index() == 4 ? c : c.with_alpha(float(c.a) / 255 * 0.6f);
        };
    });
    dot.condition = [&item, &touch] { return item.index() == 4 || touch.has_hover(); };
    touch_ = &touch;
    dot_place_ = &dot;
}

toolkit::Rectangle* ShadeCell::dot() const {
    for (toolkit::Element* e : dot_place_->expanded_children())
        if (auto* r = dynamic_cast<toolkit::Rectangle*>(e)) return r;
    return nullptr;
}

}  // namespace ui
