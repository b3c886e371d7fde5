#include "toolkit/elements/element.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "toolkit/core/animation.hpp"

#include "toolkit/elements/detail/tree_state.hpp"

namespace toolkit {
namespace {
thread_local Element* pending_parent = nullptr;
thread_local std::uint64_t constructed = 0;
thread_local std::size_t live_element_bytes = 0;

// Elements made with add(), by the page their memory starts in: a property's address tells
// which element it belongs to. An element is larger than a page, so no two start in one page;
// a look-up goes back over at most as many pages as the largest element covers. Entries stay
// in the table once used, empty while no element starts there (the heap reuses the pages).
constexpr unsigned page_bits = 9;
static_assert(sizeof(Element) > (std::size_t(1) << page_bits));
thread_local std::unordered_map<std::uintptr_t, const Element*> element_starts;
thread_local std::size_t largest_extent = 0;

const Element* element_at(std::uintptr_t a) {
    const std::uintptr_t page = a >> page_bits;
    const std::uintptr_t back = std::min<std::uintptr_t>(page, (largest_extent >> page_bits) + 1);
    for (std::uintptr_t k = 0; k <= back; ++k) {
        const auto it = element_starts.find(page - k);
        if (it == element_starts.end() || !it->second) continue;
        const Element* e = it->second;
        const std::uintptr_t start = detail::ElementAccess::extent_start(*e);
        if (start > a) continue;  // starts later in the same page
        // Elements never overlap: the nearest one starting before holds the address or none does.
        return a < start + detail::ElementAccess::extent_size(*e) ? e : nullptr;
    }
    return nullptr;
}

// Bound lazy properties of elements (on the heap, outside the pages) and a place inside their
// element to look up instead.
thread_local std::unordered_map<const void*, const void*> bound_lazies;

// A value of an element whose window has never been shown, or that is in none, jumps.
bool held_for_node(const void* node) {
    const Element* e = element_at(reinterpret_cast<std::uintptr_t>(node));
    if (!e) {
        const auto it = bound_lazies.find(node);
        if (it != bound_lazies.end()) e = element_at(reinterpret_cast<std::uintptr_t>(it->second));
    }
    if (!e) return false;  // not an element's: a plain value
    const TreeHost* h = e->host();
    return !h || h->animations_held();
}

LayoutInfo stack_of_children(const Element& e, Orientation o) {
    LayoutInfo info{0, 0, UNBOUNDED, 1};
    e.each_expanded_child([&](const Element& c) {
        const LayoutInfo ci = c.layout_info(o);
        info.min = std::max(info.min, ci.min);
        info.preferred = std::max(info.preferred, ci.preferred);
    });
    return info;
}
}  // namespace

namespace detail {
namespace {
thread_local std::vector<Element*> paint_candidates;  // null: destroyed since
}

void add_paint_candidate(Element& e) {
    if (e.paint_candidate_at_ != Element::no_entry) return;
    e.paint_candidate_at_ = std::uint32_t(paint_candidates.size());
    paint_candidates.push_back(&e);
}

void take_paint_candidates(std::vector<Element*>& out) {
    out.clear();
    for (Element* e : paint_candidates) {
        if (!e) continue;
        e->paint_candidate_at_ = Element::no_entry;
        out.push_back(e);
    }
    paint_candidates.clear();
}

void PaintNode::on_marked() {
    if (!element_.dying_) add_paint_candidate(element_);
}
void PaintNode::evaluate() {
    if (TreeHost* w = element_.host()) w->damage_element(element_);
}
}  // namespace detail

void Element::RareNode::binding(const void* property) { bound_lazies[property] = this; }

Element::PendingParent::PendingParent(Element* p) : previous_(pending_parent) { pending_parent = p; }
Element::PendingParent::~PendingParent() { pending_parent = previous_; }

Element::Element()
    : parent_(std::exchange(pending_parent, nullptr)), host_(parent_ ? parent_->host_ : nullptr) {
    ++constructed;
    x.bind_shared(default_geometry_);
    y.bind_shared(default_geometry_);
    width.bind_shared(default_geometry_);
    height.bind_shared(default_geometry_);
    h_info_.bind_shared(default_layout_info_);
    v_info_.bind_shared(default_layout_info_);
}

float Element::DefaultGeometry::evaluate(const void* target) {
    const Element& e = element_;
    return e.default_geometry(target == &e.x ? 0 : target == &e.y ? 1 : target == &e.width ? 2 : 3);
}

LayoutInfo Element::DefaultLayoutInfo::evaluate(const void* target) {
    const Element& e = element_;
    return e.combined_layout_info(target == &e.h_info_ ? Orientation::horizontal : Orientation::vertical);
}

LayoutInfo Element::combined_layout_info(Orientation o) const {
    LayoutInfo info = implicit_layout_info(o);
    const bool h = o == Orientation::horizontal;
    const float mn = h ? min_width() : min_height();
    const float pr = h ? preferred_width() : preferred_height();
    const float mx = h ? max_width() : max_height();
    const float st = h ? horizontal_stretch() : vertical_stretch();
    if (!std::isnan(mn)) info.min = mn;
    if (!std::isnan(mx)) info.max = mx;
    if (!std::isnan(pr)) info.preferred = pr;
    if (!std::isnan(st)) info.stretch = st;
    info.min = std::max(info.min, 0.0f);
    if (info.max < info.min) info.max = info.min;
    info.preferred = std::clamp(info.preferred, info.min, info.max);
    return info;
}

std::uint64_t Element::constructed_count() { return constructed; }
std::size_t Element::live_bytes() { return live_element_bytes; }

Element::~Element() {
    dying_ = true;
    if (!bound_lazies.empty()) {
        auto forget = [](const auto& lazy) {
            if (lazy.existing()) bound_lazies.erase(lazy.existing());
        };
        forget(visible);
        for (const auto* lazy : {&min_width, &preferred_width, &max_width, &min_height, &preferred_height, &max_height,
                                 &horizontal_stretch, &vertical_stretch})
            forget(*lazy);
    }
    if (extent_size_ > 0) {
        live_element_bytes -= extent_size_;
        element_starts[extent_start_ >> page_bits] = nullptr;
    }
    if (TreeHost* w = host()) w->element_destroyed(*this);
    children_.clear();
    // Last: destroying children and members may mark this element's paint record.
    if (paint_candidate_at_ != no_entry) detail::paint_candidates[paint_candidate_at_] = nullptr;
}

void Element::fixed_width(float w) {
    min_width = w;
    preferred_width = w;
    max_width = w;
}
void Element::fixed_height(float h) {
    min_height = h;
    preferred_height = h;
    max_height = h;
}

// One side at a time: a width that read the parent's height too would tie the two
// axes together, and a height-for-width child inside would then loop.
float Element::parent_width() const {
    const Element* p = layout_parent();
    return p ? p->width() : 0.0f;
}
float Element::parent_height() const {
    const Element* p = layout_parent();
    return p ? p->height() : 0.0f;
}

void Element::fill(Insets m) {
    x = m.left;
    y = m.top;
    width = [this, m] { return std::max(0.0f, parent_width() - m.left - m.right); };
    height = [this, m] { return std::max(0.0f, parent_height() - m.top - m.bottom); };
}

void Element::center() {
    // The size stays as it is; natural sizes and bindings keep working.
    x = [this] { return (parent_width() - width()) / 2; };
    y = [this] { return (parent_height() - height()) / 2; };
}

void Element::anchor(Edge edge, float thickness, float margin) {
    anchor_to(edge, [thickness] { return thickness; }, margin);
}

void Element::anchor_to(Edge edge, std::function<float()> thickness, float margin) {
    const bool across_x = edge == Edge::left || edge == Edge::right;  // the strip's thickness is along x
    auto t = std::make_shared<std::function<float()>>(std::move(thickness));
    Property<float>& along_pos = across_x ? y : x;
    Property<float>& along_size = across_x ? height : width;
    Property<float>& across_pos = across_x ? x : y;
    Property<float>& across_size = across_x ? width : height;
    along_pos = 0;
    along_size = [this, across_x] { return across_x ? parent_height() : parent_width(); };
    across_size = [t] { return (*t)(); };
    if (edge == Edge::left || edge == Edge::top) {
        across_pos = margin;
    } else {
        across_pos = [this, t, across_x, margin] {
            return (across_x ? parent_width() : parent_height()) - margin - (*t)();
        };
    }
}

void Element::register_extent(const void* start, std::size_t size) {
    const auto a = reinterpret_cast<std::uintptr_t>(start);
    const Element*& entry = element_starts[a >> page_bits];
    if (entry) fault("Element memory registered twice");
    entry = this;
    extent_start_ = a;
    extent_size_ = std::uint32_t(size);
    largest_extent = std::max(largest_extent, size);
    live_element_bytes += size;
    Animations::instance().set_held_query(held_for_node);
}

void Element::adopt(std::unique_ptr<Element> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    children_revision_ = children_revision_() + 1;
}

void Element::remove_child(Element& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return;
    auto owned = std::move(*it);
    children_.erase(it);
    children_revision_ = children_revision_() + 1;
    owned.reset();
}

void Element::clear_children() {
    if (children_.empty()) return;
    auto old = std::move(children_);
    children_.clear();
    children_revision_ = children_revision_() + 1;
    old.clear();
}

Element* Element::layout_parent() const {
    Element* p = parent_;
    while (p && p->is_place()) p = p->parent_;
    return p;
}

const std::vector<std::unique_ptr<Element>>& Element::children() const {
    children_revision_.get();
    return children_;
}

std::vector<Element*> Element::expanded_children() const {
    std::vector<Element*> out;
    out.reserve(children_.size());
    each_expanded_child([&](Element& c) { out.push_back(&c); });
    return out;
}

void Element::set_host(TreeHost* h) {
    host_ = h;
    for (const auto& c : children_) c->set_host(h);
}

LayoutInfo Element::layout_info(Orientation o) const {
    return o == Orientation::horizontal ? h_info_.get() : v_info_.get();
}

LayoutInfo Element::implicit_layout_info(Orientation o) const { return stack_of_children(*this, o); }

std::pair<float, float> Element::slot_of(const Element& child, Orientation o) const {
    const bool h = o == Orientation::horizontal;
    const bool own_size = child.sizes_to_content() || !std::isnan(h ? child.preferred_width() : child.preferred_height());
    if (own_size) return {0.0f, child.layout_info(o).preferred};
    return {0.0f, h ? width() : height()};
}

float Element::default_geometry(int which) const {
    Element* lp = layout_parent();
    if (!lp) return 0;
    if (is_place()) return which < 2 ? 0.0f : (which == 2 ? lp->width() : lp->height());
    const auto slot = lp->slot_of(*this, which % 2 == 0 ? Orientation::horizontal : Orientation::vertical);
    return which < 2 ? slot.first : slot.second;
}

Rect Element::visual_bounds() const { return {0, 0, width(), height()}; }

EventResult Element::handle_pointer(const PointerEvent&) { return EventResult::reject; }
void Element::capture_ended(const PointerEvent& local, bool) { handle_pointer(local); }

void Element::focus() {
    if (TreeHost* w = host()) w->set_focus(this);
}

Accessibility& Element::accessible() {
    if (!accessibility_) {
        accessibility_ = std::make_unique<Accessibility>();
        init_accessibility(*accessibility_);
    }
    return *accessibility_;
}

namespace {
Accessibility& acc(const Element& e) { return const_cast<Element&>(e).accessible(); }
}  // namespace

AccessibleRole Element::accessible_role() const { return acc(*this).role(); }
std::string Element::accessible_label() const { return acc(*this).label(); }
std::string Element::accessible_value() const { return acc(*this).value(); }
bool Element::accessible_enabled() const { return acc(*this).enabled(); }
bool Element::accessible_expandable() const { return acc(*this).expandable(); }
bool Element::accessible_expanded() const { return acc(*this).expanded(); }
bool Element::accessible_read_only() const { return acc(*this).read_only(); }
std::string Element::accessible_placeholder() const { return acc(*this).placeholder(); }

bool Element::supports(AccessibleAction action) const {
    const Accessibility& a = acc(*this);
    switch (action) {
        case AccessibleAction::expand: return a.expand.has_handler();
        case AccessibleAction::set_value: return a.set_value.has_handler();
        case AccessibleAction::set_selection: return a.set_selection.has_handler();
    }
    return false;
}

bool Element::accessible_action(AccessibleAction action, std::string_view text, int start, int end) {
    if (!supports(action)) return false;
    Accessibility& a = accessible();
    switch (action) {
        case AccessibleAction::expand: a.expand(); break;
        case AccessibleAction::set_value: a.set_value(std::string(text)); break;
        case AccessibleAction::set_selection: a.set_selection(start, end); break;
    }
    return true;
}

Point Element::window_position() const {
    Point p{x(), y()};
    for (const Element* a = parent_; a; a = a->parent_) {
        const Point off = a->children_offset();
        p.x += a->x() + off.x;
        p.y += a->y() + off.y;
    }
    return p;
}

bool Element::visible_in_window() const {
    for (const Element* e = this; e; e = e->parent_)
        if (!e->visible()) return false;
    return host() != nullptr;
}

}  // namespace toolkit
