#include "toolkit/elements/dynamic.hpp"

#include <algorithm>
#include <utility>


namespace toolkit {
namespace {
// Places waiting for an update; an entry becomes null when its place is updated
// or destroyed (each place knows its entry), so both are O(1).
thread_local std::vector<DynamicPlace*> pending_places;
thread_local std::size_t pending_count = 0;

void enqueue(DynamicPlace& p, detail::PlaceNode& node) {
    node.pending = true;
    node.pending_at = pending_places.size();
    pending_places.push_back(&p);
    ++pending_count;
}

void dequeue(detail::PlaceNode& node) {
    if (!node.pending) return;
    node.pending = false;
    pending_places[node.pending_at] = nullptr;
    --pending_count;
}

std::size_t depth_of(const Element& e) {
    std::size_t d = 0;
    for (const Element* a = e.parent(); a; a = a->parent()) ++d;
    return d;
}
}  // namespace

namespace detail {
void PlaceNode::on_marked() {
    if (!pending) {
        enqueue(place_, *this);
        if (TreeHost* w = place_.host()) w->request_update();
    }
}
void PlaceNode::evaluate() { place_.resync(); }
}  // namespace detail

DynamicPlace::DynamicPlace() { enqueue(*this, node_); }

DynamicPlace::~DynamicPlace() { dequeue(node_); }

void DynamicPlace::update() {
    dequeue(node_);
    if (dirty_) {
        dirty_ = false;
        resync();
        return;
    }
    node_.settle();
}

void DynamicPlace::resync() {
    node_.record([this] { sync(); });
}

void Conditional::sync() {
    const bool on = condition();
    UntrackedScope untracked;
    if (on && !built_) {
        built_ = true;
        build_(*this);
    } else if (!on && built_) {
        built_ = false;
        clear_children();
    }
}

void update_dynamic_places() {
    // Parents first: building an outer instance may create or drop inner places,
    // so each round takes the waiting places by depth in the tree, in the order
    // they were marked within a depth (a counting sort: linear in the places).
    thread_local std::vector<std::size_t> depths, starts, order;
    for (int round = 0; round < 10000 && pending_count > 0; ++round) {
        const std::size_t n = pending_places.size();
        depths.assign(n, 0);
        starts.clear();
        for (std::size_t i = 0; i < n; ++i) {
            if (!pending_places[i]) continue;
            const std::size_t d = depth_of(*pending_places[i]);
            depths[i] = d;
            if (starts.size() < d + 2) starts.resize(d + 2, 0);
            ++starts[d + 1];
        }
        for (std::size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
        order.resize(starts.empty() ? 0 : starts.back());
        for (std::size_t i = 0; i < n; ++i)
            if (pending_places[i]) order[starts[depths[i]]++] = i;
        // Places that become pending meanwhile wait for the next round.
        for (const std::size_t i : order)
            if (DynamicPlace* p = pending_places[i]) p->update();
        // Drop the spent entries; the rest move down.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pending_places.size(); ++i) {
            if (DynamicPlace* p = pending_places[i]) {
                pending_places[kept] = p;
                p->node_.pending_at = kept++;
            }
        }
        pending_places.resize(kept);
    }
}

}  // namespace toolkit
