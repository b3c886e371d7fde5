#include "toolkit/elements/text.hpp"

#include "toolkit/elements/text_service.hpp"

namespace toolkit {

FontSpec resolve_font(const Element& e, const std::string& family, float size, int weight) {
    FontSpec f{family, size, weight};
    const FontSpec d = e.host() ? e.host()->default_font() : FontSpec{};
    if (f.family.empty()) f.family = d.family;
    if (f.size <= 0) f.size = d.size;
    if (f.weight <= 0) f.weight = d.weight;
    return f;
}

FontSpec Text::font() const { return resolve_font(*this, font_family(), font_size(), font_weight()); }

TextOptions Text::options() const {
    return {wrap(), elide(), horizontal_alignment(), vertical_alignment()};
}

Size Text::natural_size() const {
    if (!natural_.is_bound())
        const_cast<Property<Size>&>(natural_) = [this] { return TextService::current().natural_size(text(), font()); };
    return natural_();
}

float Text::min_wrap_width() const {
    if (!min_wrap_.is_bound())
        const_cast<Property<float>&>(min_wrap_) = [this] {
            return TextService::current().min_wrap_width(text(), font());
        };
    return min_wrap_();
}

float Text::height_for_width(float w) const {
    if (!wrap()) return natural_size().height;
    return TextService::current().height_for_width(text(), font(), w);
}

LayoutInfo Text::implicit_layout_info(Orientation o) const {
    const Size n = natural_size();
    if (o == Orientation::horizontal) {
        // Wrapped or elided text may be narrower than its natural width.
        // Wrapped text can shrink to its longest unbreakable run; elided text to nothing.
        const float min = elide() ? 0 : wrap() ? min_wrap_width() : n.width;
        return {min, n.width, UNBOUNDED, 1};
    }
    const float h = wrap() ? height_for_width(width()) : n.height;
    return {h, h, UNBOUNDED, 1};
}

void Text::paint(Painter& p) {
    const std::string& t = text();
    if (t.empty()) return;
    const Color c = color();
    if (c.is_transparent()) return;
    p.draw_text(t, font(), options(), {0, 0, width(), height()}, c);
}

void Text::init_accessibility(Accessibility& a) {
    a.role = AccessibleRole::text;
    a.label = [this] { return text(); };
}

}  // namespace toolkit
