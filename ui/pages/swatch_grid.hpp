#pragma once
// SwatchGrid: a list of colours as a wrapping grid of rounded square cells whose
// column count follows the width. A cell marks the current colour with a dot,
// outlines itself under the pointer, reports left clicks and right-button
// releases with its label, and keeps `hovered` naming the cell under the pointer.
// An empty grid shows a placeholder card instead.

#include <cstddef>
#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/core/watch.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/element.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/render/geometry.hpp"
#include "ui/rows.hpp"
#include "ui/theme.hpp"

namespace toolkit {
class Text;
class TouchArea;
}  // namespace toolkit

namespace ui {

// The grid's geometry for a width and a row count.
struct SwatchGridLayout {
    int columns = 8;
    float cell = 0;    // side of a cell, real
    float height = 0;  // 48 for no rows
    toolkit::Rect cell_rect(std::size_t index) const;
    friend bool operator==(const SwatchGridLayout&, const SwatchGridLayout&) = default;
};
SwatchGridLayout swatch_grid_layout(float width, std::size_t count);

class SwatchItem;
class SwatchPlaceholder;

class SwatchGrid : public toolkit::Element {
public:
    // `name` prefixes the test names: <name>.grid, <name>.cell.I, <name>.placeholder.
    explicit SwatchGrid(std::string name = "swatches");
    ~SwatchGrid() override;

    Property<toolkit::ModelPtr<ColorItem>> model;
    Property<std::string> current;
    Property<std::string> empty_text;
    Property<std::string> hovered;  // in-out: label of the cell under the pointer
    toolkit::Callback<void(std::string)> clicked;
    toolkit::Callback<void(std::string)> remove_requested;

    // Derived from the width and the model's row count.
    Property<SwatchGridLayout> layout;
    std::size_t row_count() const;

    // Test access: the cells shown, in order, and the placeholder while empty.
    std::vector<SwatchItem*> cells() const;
    SwatchPlaceholder* placeholder() const;

    toolkit::LayoutInfo implicit_layout_info(toolkit::Orientation o) const override;

private:
    std::string name_;
    toolkit::Conditional* placeholder_place_ = nullptr;
    toolkit::Repeater<ColorItem>* cells_ = nullptr;
};

// One cell: body, hover frame, the dot while current, and a touch area on top.
class SwatchItem : public toolkit::Element {
public:
    SwatchItem(SwatchGrid& grid, const toolkit::RepeatedItem<ColorItem>& item);

    Property<int> index{0};
    Property<std::string> label;
    Property<Color> swatch;
    Property<Color> label_color;

    toolkit::Rectangle& body() { return *body_; }
    toolkit::Rectangle& frame() { return *frame_; }
    toolkit::TouchArea& touch_area() { return *touch_; }
    // The dot, while shown.
    toolkit::Rectangle* dot() const;
    bool hovered() const;

private:
    // The leave rule: clears the grid's `hovered` only while it still names this cell.
    void leave();
    friend class SwatchGrid;

    SwatchGrid& grid_;
    toolkit::Rectangle* body_ = nullptr;
    toolkit::Rectangle* frame_ = nullptr;
    toolkit::Conditional* dot_place_ = nullptr;
    toolkit::TouchArea* touch_ = nullptr;
    toolkit::Watch hover_watch_, label_watch_;
};

// The disc on the current colour's cell: 6 × 6, centred.
class SwatchDot : public toolkit::Rectangle {
public:
    SwatchDot();
};

// The card an empty grid shows: full width, 48 high, the empty text centred.
class SwatchPlaceholder : public toolkit::Rectangle {
public:
    SwatchPlaceholder();
    Property<std::string> text;
    toolkit::Text& label() { return *label_; }

private:
    toolkit::Text* label_ = nullptr;
};

}  // namespace ui
