#include "toolkit/layout/box_layout.hpp"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// Rounding in the cells' sizes must not count as crowding.
constexpr float FIT_TOLERANCE = 1e-3f;

// The cells at their preferred sizes with the spacing between them.
float preferred_run(const std::vector<LayoutInfo>& cells, float spacing) {
    float run = cells.empty() ? 0 : spacing * float(cells.size() - 1);
    for (const LayoutInfo& c : cells) run += c.preferred;
    return run;
}

}  // namespace

std::vector<AxisSlot> solve_main_axis(const std::vector<LayoutInfo>& cells, float start, float extent, float spacing,
                                      LayoutAlignment alignment) {
    std::vector<AxisSlot> out;
    solve_main_axis(cells, start, extent, spacing, alignment, out);
    return out;
}

void solve_main_axis(const std::vector<LayoutInfo>& cells, float start, float extent, float spacing,
                     LayoutAlignment alignment, std::vector<AxisSlot>& out) {
    const std::size_t n = cells.size();
    out.resize(n);
    if (n == 0) return;
    // Scratch kept between solves: a relayout allocates nothing.
    thread_local std::vector<float> size;
    thread_local std::vector<char> open;
    size.assign(n, 0);
    float total = 0;
    for (std::size_t i = 0; i < n; ++i) total += size[i] = cells[i].preferred;
    const float available = extent - spacing * float(n - 1);

    if (alignment == LayoutAlignment::stretch && total < available) {
        // Grow in proportion to stretch; cells reaching their maximum drop out.
        open.assign(n, 0);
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
            open.assign(n, 0);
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
}

AxisSlot solve_cross_axis(const LayoutInfo& cell, float start, float extent) {
    const float size = std::clamp(extent, cell.min, cell.max);
    // Centred, an oversized cell would lose its start (the first words of a text) before the box.
    return {start + std::max(0.0f, (extent - size) / 2), size};
}

BoxLayout::BoxLayout(Orientation o) : orientation_(o) {
    h_revision_ = [this] { return solve(Orientation::horizontal); };
    v_revision_ = [this] { return solve(Orientation::vertical); };
}

void BoxLayout::padding(float all) {
    padding_left = all;
    padding_right = all;
    padding_top = all;
    padding_bottom = all;
}

std::uint64_t BoxLayout::solve(Orientation axis) const {
    const bool h = axis == Orientation::horizontal;
    Solution& current = h ? h_ : v_;
    Solution& next = h ? h_next_ : v_next_;
    std::vector<LayoutInfo>& infos = h ? h_infos_ : v_infos_;
    next.cells.clear();
    each_expanded_child([&](const Element& c) { next.cells.push_back(&c); });
    const float whole = h ? width() : height();
    float start = h ? padding_left() : padding_top();
    float end = h ? padding_right() : padding_bottom();
    if (axis == orientation_) {
        infos.clear();
        for (const Element* c : next.cells) infos.push_back(c->layout_info(axis));
        if (padding_only_when_crowded() && preferred_run(infos, spacing()) <= whole + FIT_TOLERANCE) start = end = 0;
        solve_main_axis(infos, start, std::max(0.0f, whole - start - end), spacing(), alignment(), next.slots);
    } else {
        const float extent = std::max(0.0f, whole - start - end);
        next.slots.clear();
        for (const Element* c : next.cells) next.slots.push_back(solve_cross_axis(c->layout_info(axis), start, extent));
    }
    if (next.cells != current.cells || next.slots != current.slots) {
        std::swap(next.cells, current.cells);
        std::swap(next.slots, current.slots);
        ++current.revision;
    }
    return current.revision;
}

std::pair<float, float> BoxLayout::slot_of(const Element& child, Orientation o) const {
    const bool h = o == Orientation::horizontal;
    (h ? h_revision_ : v_revision_).get();
    const Solution& s = h ? h_ : v_;
    std::size_t i = child.layout_hint_;
    if (i >= s.cells.size() || s.cells[i] != &child) {
        i = std::size_t(std::find(s.cells.begin(), s.cells.end(), &child) - s.cells.begin());
        if (i == s.cells.size()) return {0.0f, 0.0f};
        child.layout_hint_ = std::uint32_t(i);
    }
    return {s.slots[i].position, s.slots[i].size};
}

LayoutInfo BoxLayout::implicit_layout_info(Orientation o) const {
    const bool h = o == Orientation::horizontal;
    const float pad = h ? padding_left() + padding_right() : padding_top() + padding_bottom();
    LayoutInfo info{pad, pad, pad, 1};
    if (o == orientation_) {
        int count = 0;
        info = {pad, pad, pad, 1};
        each_expanded_child([&](const Element& c) {
            const LayoutInfo ci = c.layout_info(o);
            info.min += ci.min;
            info.preferred += ci.preferred;
            info.max += ci.max;
            ++count;
        });
        const float gaps = count == 0 ? 0 : spacing() * float(count - 1);
        info.min += gaps;
        info.preferred += gaps;
        info.max += gaps;
        if (padding_only_when_crowded()) {
            // At its preferred size and above the cells fit without the paddings.
            info.preferred -= pad;
            info.max -= pad;
            info.min = std::min(info.min, info.preferred);
        }
        if (alignment() != LayoutAlignment::stretch) info.max = UNBOUNDED;
    } else {
        bool any = false;
        float mx = 0;
        each_expanded_child([&](const Element& c) {
            const LayoutInfo ci = c.layout_info(o);
            info.min = std::max(info.min, ci.min + pad);
            info.preferred = std::max(info.preferred, ci.preferred + pad);
            mx = std::max(mx, ci.max);
            any = true;
        });
        info.max = (any ? mx : UNBOUNDED) + pad;
    }
    return info;
}

}  // namespace toolkit
