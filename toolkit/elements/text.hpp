#pragma once
// Text: a run of UTF-8 text in a font, aligned in its box, optionally wrapped or elided.
// Out of a layout it takes its natural size; with wrap on, its height follows its width.

#include <string>

#include "toolkit/elements/element.hpp"
#include "toolkit/elements/painter.hpp"

namespace toolkit {

// `family`, `size` and `weight` with the window's defaults for empty, 0 and 0.
FontSpec resolve_font(const Element& e, const std::string& family, float size, int weight);

class Text : public Element {
public:
    Property<std::string> text;
    // Empty family and size 0 take the window's defaults.
    Property<std::string> font_family;
    Property<float> font_size{0};
    Property<int> font_weight{0};
    Property<Color> color{Color::black()};
    Property<HAlign> horizontal_alignment{HAlign::left};
    Property<VAlign> vertical_alignment{VAlign::top};
    Property<bool> wrap{false};
    Property<bool> elide{false};

    // The font actually used (window defaults filled in).
    FontSpec font() const;
    TextOptions options() const;
    // Width and height of the text on one line.
    Size natural_size() const;
    float height_for_width(float w) const;
    // Width of the longest unbreakable run (a word, or one CJK character).
    float min_wrap_width() const;

    void paint(Painter& p) override;
    bool sizes_to_content() const override { return true; }
    LayoutInfo implicit_layout_info(Orientation o) const override;

protected:
    void init_accessibility(Accessibility& a) override;

private:
    Property<Size> natural_;
    Property<float> min_wrap_;
};

}  // namespace toolkit
