#pragma once
// Box layouts: a row or a column of cells with padding, spacing and alignment.
//
// Along its direction a box is as small as the sum of its cells' minima plus
// spacing and padding, prefers the sum of their (limited) preferred sizes and
// gives free space to cells in proportion to their stretch; start and center
// alignment keep cells at their preferred size and pack them. Across, each cell
// spans the inner extent within its own limits and is centred when it is smaller;
// a cell larger than the extent starts at its start and runs over its end.

#include <cstdint>
#include <vector>

#include "toolkit/elements/element.hpp"

namespace toolkit {

enum class LayoutAlignment : std::uint8_t { stretch, start, center, end };

// Sizes and positions of cells along one axis (the solver behind the boxes).
struct AxisSlot {
    float position = 0, size = 0;
    friend bool operator==(const AxisSlot&, const AxisSlot&) = default;
};
std::vector<AxisSlot> solve_main_axis(const std::vector<LayoutInfo>& cells, float start, float extent, float spacing,
                                      LayoutAlignment alignment);
// The same into `out`, reusing its storage.
void solve_main_axis(const std::vector<LayoutInfo>& cells, float start, float extent, float spacing,
                     LayoutAlignment alignment, std::vector<AxisSlot>& out);
AxisSlot solve_cross_axis(const LayoutInfo& cell, float start, float extent);

class BoxLayout : public Element {
public:
    Property<float> padding_left{0}, padding_right{0}, padding_top{0}, padding_bottom{0};
    Property<float> spacing{0};
    Property<LayoutAlignment> alignment{LayoutAlignment::stretch};
    // On, the paddings along the box's direction apply only while the cells' preferred
    // sizes do not fit the whole box: a row that fits is laid out edge to edge (centred,
    // say), one that does not shrinks its cells and keeps the paddings as room at the ends.
    Property<bool> padding_only_when_crowded{false};
    // Sets all four paddings.
    void padding(float all);

    Orientation orientation() const { return orientation_; }
    LayoutInfo implicit_layout_info(Orientation o) const override;
    std::pair<float, float> slot_of(const Element& child, Orientation o) const override;

protected:
    explicit BoxLayout(Orientation o);

private:
    // The cells (in order) and their slots along one axis. The properties below
    // hold a revision that moves whenever either changes, so a reordering of cells
    // of equal sizes moves them too.
    struct Solution {
        std::vector<const Element*> cells;
        std::vector<AxisSlot> slots;
        std::uint64_t revision = 0;
    };
    std::uint64_t solve(Orientation axis) const;
    Orientation orientation_;
    // Per axis, since solving one axis may read the other (wrapped text).
    mutable Solution h_, v_, h_next_, v_next_;
    mutable std::vector<LayoutInfo> h_infos_, v_infos_;
    Property<std::uint64_t> h_revision_, v_revision_;
};

// Cells left to right.
class Row : public BoxLayout {
public:
    Row() : BoxLayout(Orientation::horizontal) {}
};

// Cells top to bottom.
class Column : public BoxLayout {
public:
    Column() : BoxLayout(Orientation::vertical) {}
};

}  // namespace toolkit
