#pragma once
// The tree the window benchmarks share: 50 rows of ten elements.
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace bench_rows {
using namespace toolkit;
// 50 rows of ten elements: a row layout, a shadow, a background with a touch area,
// a label, an icon box with its glyph, a value text and a clip with a child.
inline void build(Window& w) {
    auto& col = w.add<Column>();
    col.padding(16);
    col.spacing = 4;
    for (int i = 0; i < 50; ++i) {
        auto& row = col.add<Row>();
        row.fixed_height(30);
        row.spacing = 8;
        auto& shadow = row.add<Shadow>();
        shadow.fixed_width(4);
        shadow.blur = 3;
        auto& bg = row.add<Rectangle>();
        bg.radius = 6;
        auto& area = bg.add<TouchArea>();
        bg.background = [&area] { return area.has_hover() ? Color::from_rgba(0x0000000F) : Color::transparent(); };
        auto& label = row.add<Text>();
        label.text = "Row label";
        auto& icon = row.add<Element>();
        icon.fixed_width(18);
        auto& glyph = icon.add<Rectangle>();
        glyph.radius = 3;
        auto& value = row.add<Text>();
        value.text = "#FF6B35";
        value.horizontal_stretch = 1;
        auto& spare = row.add<Clip>();
        spare.fixed_width(10);
        spare.add<Element>();
    }
}

inline float layout_all(Element& e) {
    float sum = e.x() + e.y() + e.width() + e.height();
    for (const auto& c : e.children()) sum += layout_all(*c);
    return sum;
}
}  // namespace bench_rows
