#include "toolkit/elements/dynamic.hpp"

#include <algorithm>


namespace toolkit {
namespace {
thread_local std::vector<DynamicPlace*> pending_places;

std::vector<std::size_t> tree_path(const Element& e) {
    std::vector<std::size_t> path;
    for (const Element* c = &e; c->parent(); c = c->parent()) {
        const auto& siblings = c->parent()->children();
        const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == c; });
        path.push_back(std::size_t(it - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}
}  // namespace

namespace detail {
void PlaceNode::on_marked() {
    if (!pending) {
        pending = true;
        pending_places.push_back(&place_);
        if (TreeHost* w = place_.host()) w->request_update();
    }
}
void PlaceNode::evaluate() { place_.resync(); }
}  // namespace detail

DynamicPlace::DynamicPlace() {
    node_.pending = true;
    pending_places.push_back(this);
}

DynamicPlace::~DynamicPlace() { std::erase(pending_places, this); }

void DynamicPlace::update() {
    node_.pending = false;
    std::erase(pending_places, this);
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
    // Parents first: building an outer instance may create or drop inner places.
    // Each round orders the pending places once (a change such as the current
    // colour marks a place in every cell); places made during a round wait for
    // the next, places dropped during it are skipped.
    std::vector<std::pair<std::vector<std::size_t>, DynamicPlace*>> round;
    for (int guard = 0; guard < 10000 && !pending_places.empty(); ++guard) {
        round.clear();
        for (DynamicPlace* p : pending_places) round.emplace_back(tree_path(*p), p);
        std::sort(round.begin(), round.end());
        for (auto& [path, place] : round)
            if (std::find(pending_places.begin(), pending_places.end(), place) != pending_places.end()) place->update();
    }
}

bool dynamic_places_pending() { return !pending_places.empty(); }

}  // namespace toolkit
