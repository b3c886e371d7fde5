#include "toolkit/layout/box_layout.hpp"

#include <algorithm>
#include <cmath>

namespace toolkit {

std::vector<AxisSlot> solve_main_axis(const std::vector<LayoutInfo>& cells, float start, float extent, float spacing,
                                      LayoutAlignment alignment) {
    const std::size_t n = cells.size();
    std::vector<AxisSlot> out(n);
    if (n == 0) return out;
    std::vector<float> size(n);
    float total = 0;
    for (std::size_t i = 0; i < n; ++i) total += size[i] = cells[i].preferred;
    const float available = extent - spacing * float(n - 1);

    if (alignment == LayoutAlignment::stretch && total < available) {
        // Grow in proportion to stretch; cells reaching their maximum drop out.
        std::vector<bool> open(n);
        for (std::size_t i = 0; i < n; ++i) open[i] = cells[i].stretch > 0 && size[i] < cells[i].max;
        float left = available - total;
        for (int round = 0; round < int(n) + 1 && left > 1e-4f; ++round) {
            float weight = 0;
            for (std::size_t i = 0; i < n; ++i)
                if (open[i]) weight += cells[i].stretch;
            if (weight <= 0) break;
            float used = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (!open[i]) continue;
                const float want = left * cells[i].stretch / weight;
                const float grow = std::min(want, cells[i].max - size[i]);
                size[i] += grow;
                used += grow;
                if (size[i] >= cells[i].max) open[i] = false;
            }
            left -= used;
        }
    } else if (total > available) {
        // Shrink towards the minima in proportion to stretch (cells without stretch last).
        float excess = total - available;
        for (int pass = 0; pass < 2 && excess > 1e-4f; ++pass) {
            std::vector<bool> open(n);
            for (std::size_t i = 0; i < n; ++i)
                open[i] = size[i] > cells[i].min && (pass == 1 || cells[i].stretch > 0);
            for (int round = 0; round < int(n) + 1 && excess > 1e-4f; ++round) {
                float weight = 0;
                for (std::size_t i = 0; i < n; ++i)
                    if (open[i]) weight += pass == 0 ? cells[i].stretch : 1;
                if (weight <= 0) break;
                float taken = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    if (!open[i]) continue;
                    const float want = excess * (pass == 0 ? cells[i].stretch : 1) / weight;
                    const float cut = std::min(want, size[i] - cells[i].min);
                    size[i] -= cut;
                    taken += cut;
                    if (size[i] <= cells[i].min) open[i] = false;
                }
                excess -= taken;
            }
        }
    }

    float used = spacing * float(n - 1);
    for (float s : size) used += s;
    float pos = start;
    if (used < extent) {
        if (alignment == LayoutAlignment::center) pos += (extent - used) / 2;
        if (alignment == LayoutAlignment::end) pos += extent - used;
    }
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = {pos, size[i]};
        pos += size[i] + spacing;
    }
    return out;
}

AxisSlot solve_cross_axis(const LayoutInfo& cell, float start, float extent) {
    const float size = std::clamp(extent, cell.min, cell.max);
    return {start + (extent - size) / 2, size};
}

BoxLayout::BoxLayout(Orientation o) : orientation_(o) {
    h_slots_ = [this] { return solve(Orientation::horizontal); };
    v_slots_ = [this] { return solve(Orientation::vertical); };
}

void BoxLayout::padding(float all) {
    padding_left = all;
    padding_right = all;
    padding_top = all;
    padding_bottom = all;
}

std::vector<AxisSlot> BoxLayout::solve(Orientation axis) const {
    const auto cells = expanded_children();
    const bool h = axis == Orientation::horizontal;
    const float start = h ? padding_left() : padding_top();
    const float extent = std::max(0.0f, (h ? width() : height()) - start - (h ? padding_right() : padding_bottom()));
    std::vector<AxisSlot> out;
    if (axis == orientation_) {
        std::vector<LayoutInfo> infos;
        infos.reserve(cells.size());
        for (Element* c : cells) infos.push_back(c->layout_info(axis));
        out = solve_main_axis(infos, start, extent, spacing(), alignment());
    } else {
        out.reserve(cells.size());
        for (Element* c : cells) out.push_back(solve_cross_axis(c->layout_info(axis), start, extent));
    }
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i]->layout_index = i;
    return out;
}

std::pair<float, float> BoxLayout::slot_of(const Element& child, Orientation o) const {
    const auto& slots = o == Orientation::horizontal ? h_slots_() : v_slots_();
    if (child.layout_index < slots.size()) {
        const AxisSlot s = slots[child.layout_index];
        return {s.position, s.size};
    }
    return {0.0f, 0.0f};
}

LayoutInfo BoxLayout::implicit_layout_info(Orientation o) const {
    const auto cells = expanded_children();
    const bool h = o == Orientation::horizontal;
    const float pad = h ? padding_left() + padding_right() : padding_top() + padding_bottom();
    LayoutInfo info{pad, pad, pad, 1};
    if (o == orientation_) {
        const float gaps = cells.empty() ? 0 : spacing() * float(cells.size() - 1);
        info = {pad + gaps, pad + gaps, pad + gaps, 1};
        for (Element* c : cells) {
            const LayoutInfo ci = c->layout_info(o);
            info.min += ci.min;
            info.preferred += ci.preferred;
            info.max += ci.max;
        }
        if (alignment() != LayoutAlignment::stretch) info.max = UNBOUNDED;
    } else {
        float mx = cells.empty() ? UNBOUNDED : 0;
        for (Element* c : cells) {
            const LayoutInfo ci = c->layout_info(o);
            info.min = std::max(info.min, ci.min + pad);
            info.preferred = std::max(info.preferred, ci.preferred + pad);
            mx = std::max(mx, ci.max);
        }
        info.max = mx + pad;
    }
    return info;
}

}  // namespace toolkit
