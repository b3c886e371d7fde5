#pragma once
// ShadeStrip: one cell per row of `shade_items` (tints, the colour, shades),
// sharing the width equally as one rounded bar; a click picks the cell's colour.

#include <string>
#include <vector>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/rows.hpp"

namespace toolkit {
class TouchArea;
}

namespace ui {

class ShadeStrip;

class ShadeCell : public toolkit::Rectangle {
public:
    ShadeCell(ShadeStrip& strip, const toolkit::RepeatedItem<ColorItem>& item);

    toolkit::TouchArea& touch_area() { return *touch_; }
    // The marker dot, while it exists.
    toolkit::Rectangle* dot() const;

private:
    toolkit::TouchArea* touch_ = nullptr;
    toolkit::Element* dot_place_ = nullptr;
};

class ShadeStrip : public toolkit::Row {
public:
    ShadeStrip();

    toolkit::Property<toolkit::ModelPtr<ColorItem>> shade_items;
    toolkit::Callback<void(std::string)> set_color;

    std::vector<ShadeCell*> cells() const;
};

}  // namespace ui
