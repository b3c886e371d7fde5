#pragma once
// Internal state shared by the element layer and the window; not for components.

#include <vector>

#include "toolkit/elements/element.hpp"

namespace toolkit {
class Element;
namespace detail {
// Elements whose paint record got a mark since the last frame. Each knows its entry,
// so destroying one is O(1) however long the list is.
void add_paint_candidate(Element& e);
// Moves the list into `out` (which is cleared first) and empties it.
void take_paint_candidates(std::vector<Element*>& out);

// The window's view of an element's private state.
struct ElementAccess {
    static PaintNode& paint_node(Element& e) { return e.paint_node_; }
    static bool& painted(Element& e) { return e.painted_; }
    static Rect& painted_bounds(Element& e) { return e.painted_bounds_; }
    static const Property<int>& children_revision(const Element& e) { return e.children_revision_; }
    static void set_host(Element& root, TreeHost* host) { root.set_host(host); }
    static bool dying(const Element& e) { return e.dying_; }
    static std::uintptr_t extent_start(const Element& e) { return e.extent_start_; }
    static std::uint32_t extent_size(const Element& e) { return e.extent_size_; }
};
}  // namespace detail
}  // namespace toolkit
