#include "ui/pages/swatch_grid.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/globals.hpp"

namespace ui {

using toolkit::LayoutInfo;
using toolkit::Orientation;
using toolkit::PointerButton;
using toolkit::PointerEvent;

namespace {
constexpr double GAP = 6;
constexpr double PITCH = 36;  // a 30 px cell and its gap: the width that adds a column
constexpr float EMPTY_HEIGHT = 48;
}  // namespace

SwatchGridLayout swatch_grid_layout(float width, std::size_t count) {
    // Double, so that a width of 36k − 6 steps up exactly there.
    const double w = width;
    const int columns = std::max(8, int(std::floor((w + GAP) / PITCH)));
    const double cell = (w - GAP * (columns - 1)) / columns;
    SwatchGridLayout l;
    l.columns = columns;
    l.cell = float(cell);
    if (count == 0) {
        l.height = EMPTY_HEIGHT;
    } else {
        const std::size_t rows = (count + std::size_t(columns) - 1) / std::size_t(columns);
        l.height = float(double(rows) * (cell + GAP) - GAP);
    }
    return l;
}

toolkit::Rect SwatchGridLayout::cell_rect(std::size_t index) const {
    const double pitch = double(cell) + GAP;
    const std::size_t c = std::size_t(columns);
    return {float(double(index % c) * pitch), float(double(index / c) * pitch), cell, cell};
}

SwatchGrid::SwatchGrid(std::string name) : name_(std::move(name)) {
    test_name = name_ + ".grid";
    layout = [this] { return swatch_grid_layout(width(), row_count()); };

    auto& placeholder = add<toolkit::Conditional>([this](toolkit::Element& place) {
        auto& card = place.add<SwatchPlaceholder>();
        card.test_name = name_ + ".placeholder";
        card.text = [this] { return empty_text(); };
    });
    placeholder.condition = [this] { return row_count() == 0; };
    placeholder_place_ = &placeholder;

    auto& cells = add<toolkit::Repeater<ColorItem>>(
        [this](toolkit::Element& place, const toolkit::RepeatedItem<ColorItem>& item) {
            // Instances stay by index, so a cell keeps its number.
            place.add<SwatchItem>(*this, item).test_name = name_ + ".cell." + std::to_string(item.index());
        },
        toolkit::RepeatPolicy::keep_by_index);
    cells.model = [this] { return model(); };
    // A hovered cell whose row is gone gets no leave from the window: apply the rule here.
    cells.dropping = [](toolkit::Element& e) {
        if (auto* cell = dynamic_cast<SwatchItem*>(&e); cell && cell->hovered()) cell->leave();
    };
    cells_ = &cells;
}

SwatchGrid::~SwatchGrid() {
    // The cells write `hovered` (possibly linked outward) while they go: before it dies.
    clear_children();
}

std::size_t SwatchGrid::row_count() const {
    const auto& m = model();
    return m ? m->row_count() : 0;
}

std::vector<SwatchItem*> SwatchGrid::cells() const {
    std::vector<SwatchItem*> out;
    for (const auto& e : cells_->children())
        if (auto* cell = dynamic_cast<SwatchItem*>(e.get())) out.push_back(cell);
    return out;
}

SwatchPlaceholder* SwatchGrid::placeholder() const {
    const auto& kids = placeholder_place_->children();
    return kids.empty() ? nullptr : dynamic_cast<SwatchPlaceholder*>(kids.front().get());
}

LayoutInfo SwatchGrid::implicit_layout_info(Orientation o) const {
    if (o == Orientation::horizontal) return {0, 0, toolkit::UNBOUNDED, 1};
    const float h = layout().height;  // height for the width given
    return {h, h, h, 0};
}

SwatchItem::SwatchItem(SwatchGrid& grid, const toolkit::RepeatedItem<ColorItem>& item) : grid_(grid) {
    Theme& theme = globals().theme;
    index = [&item] { return item.index(); };
    label = [&item] { return item.data().label; };
    swatch = [&item] { return item.data().swatch; };
    label_color = [&item] { return item.data().label_color; };

    auto rect = [this] { return grid_.layout().cell_rect(std::size_t(std::max(0, index()))); };
    x = [rect] { return rect().x; };
    y = [rect] { return rect().y; };
    width = [rect] { return rect().width; };
    height = [rect] { return rect().height; };

    auto& body = add<toolkit::Rectangle>();
    body.radius = 8;
    body.background = [this] { return swatch(); };
    body.border_width = 1;
    body.border_color = [&theme] { return theme.hover(); };
    body_ = &body;

    auto& frame = add<toolkit::Rectangle>();
    frame.radius = 8;
    frame.border_color = [this] { return swatch().faded(0.75f); };
    frame.border_width = [this] { return hovered() ? 2.0f : 0.0f; };
    frame_ = &frame;

    auto& dot = add<toolkit::Conditional>([this](toolkit::Element& place) {
        auto& d = place.add<SwatchDot>();
        d.background = [this] { return label_color(); };
        d.x = [this] { return (width() - 6) / 2; };
        d.y = [this] { return (height() - 6) / 2; };
    });
    dot.condition = [this, &grid] { return label() == grid.current(); };
    dot_place_ = &dot;

    auto& touch = add<toolkit::TouchArea>();
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this] { grid_.clicked(label()); };
    touch.pointer_event = [this](const PointerEvent& e) {
        if (e.kind == PointerEvent::Kind::release && e.button == PointerButton::right)
            grid_.remove_requested(label());
    };
    touch_ = &touch;

    hover_watch_ = toolkit::on_change([&touch] { return touch.has_hover(); }, [this](bool now) {
        if (now) {
            grid_.hovered = label();
        } else {
            leave();
        }
    });
    // The row under a resting pointer changed: the grid names the colour now shown.
    label_watch_ = toolkit::on_change(label, [this](const std::string& l) {
        if (hovered()) grid_.hovered = l;
    });
}

bool SwatchItem::hovered() const { return touch_->has_hover(); }

void SwatchItem::leave() {
    if (grid_.hovered() == label()) grid_.hovered = std::string();
}

toolkit::Rectangle* SwatchItem::dot() const {
    const auto& kids = dot_place_->children();
    return kids.empty() ? nullptr : dynamic_cast<toolkit::Rectangle*>(kids.front().get());
}

SwatchDot::SwatchDot() {
    width = 6;
    height = 6;
    radius = 3;
}

SwatchPlaceholder::SwatchPlaceholder() {
    Theme& theme = globals().theme;
    background = [&theme] { return theme.card(); };
    radius = 10;
    // Centred in the card; a text too long for it keeps its start, clear of the rounded
    // corners, and ends in "…".
    auto& row = add<toolkit::Row>();
    row.alignment = toolkit::LayoutAlignment::center;
    row.padding_left = 10;
    row.padding_right = 10;
    row.padding_only_when_crowded = true;
    auto& t = row.add<toolkit::Text>();
    t.text = [this] { return text(); };
    t.font_size = 12;
    t.color = [&theme] { return theme.faint(); };
    t.vertical_alignment = toolkit::VAlign::center;
    t.elide = true;
    label_ = &t;
}

}  // namespace ui
