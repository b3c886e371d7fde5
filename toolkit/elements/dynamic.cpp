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
    for (int guard = 0; guard < 10000 && !pending_places.empty(); ++guard) {
        auto first = std::min_element(pending_places.begin(), pending_places.end(),
                                      [](DynamicPlace* a, DynamicPlace* b) { return tree_path(*a) < tree_path(*b); });
        (*first)->update();
    }
}

bool dynamic_places_pending() { return !pending_places.empty(); }

}  // namespace toolkit
