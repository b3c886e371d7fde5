#include "toolkit/window/window.hpp"

#include <algorithm>
#include <utility>

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/canvas_painter.hpp"
#include "toolkit/elements/detail/tree_state.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/painter.hpp"
#include "toolkit/render/canvas.hpp"
#include "toolkit/render/pixel_buffer.hpp"

namespace toolkit {
namespace {
using detail::ElementAccess;
thread_local Platform* current_platform = nullptr;

Rect unite(Rect a, Rect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool contains(Rect r, Point p) { return p.x >= r.x && p.y >= r.y && p.x < r.right() && p.y < r.bottom(); }

// The current bounds of a subtree in window coordinates (what painting it now would touch).
Rect subtree_bounds(const Element& e, Point origin) {
    if (!e.visible()) return {};
    const Point at{origin.x + e.x(), origin.y + e.y()};
    Rect own = e.visual_bounds().translated(at.x, at.y);
    Rect kids;
    const Point off = e.children_offset();
    for (const auto& c : e.children()) kids = unite(kids, subtree_bounds(*c, {at.x + off.x, at.y + off.y}));
    if (e.clips_children()) kids = intersect(kids, Rect{at.x, at.y, e.width(), e.height()});
    return unite(own, kids);
}

Point parent_origin(const Element& e) {
    Point p;
    if (const Element* par = e.parent()) {
        p = par->window_position();
        const Point off = par->children_offset();
        p.x += off.x;
        p.y += off.y;
    }
    return p;
}

// The element that takes a pointer event at `p`; elements that take only a press
// count for a left press alone.
Element* hit(Element& e, Point p, bool left_press) {
    if (!e.visible()) return nullptr;
    const Point local{p.x - e.x(), p.y - e.y()};
    const bool inside = local.x >= 0 && local.y >= 0 && local.x < e.width() && local.y < e.height();
    if (e.clips_children() && !inside) return nullptr;
    const Point off = e.children_offset();
    const Point child_p{local.x - off.x, local.y - off.y};
    const auto& kids = e.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Element* h = hit(**it, child_p, left_press)) return h;
    const bool takes = e.accepts_pointer() && (left_press || !e.takes_only_press());
    return inside && takes && e.takes_pointer_at(local) ? &e : nullptr;
}

// The elements under `p`, outermost first, along the topmost subtree that has
// something interactive there (for wheel routing); false when there is none.
bool chain_at(Element& e, Point p, std::vector<Element*>& out) {
    if (!e.visible()) return false;
    const Point local{p.x - e.x(), p.y - e.y()};
    const bool inside = local.x >= 0 && local.y >= 0 && local.x < e.width() && local.y < e.height();
    if (e.clips_children() && !inside) return false;
    const std::size_t mark = out.size();
    if (inside) out.push_back(&e);
    bool found = inside && ((e.accepts_pointer() && !e.takes_only_press()) || e.scrollable());
    const Point off = e.children_offset();
    const auto& kids = e.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (chain_at(**it, {local.x - off.x, local.y - off.y}, out)) {
            found = true;
            break;
        }
    }
    if (!found) out.resize(mark);
    return found;
}

PointerEvent to_local(const PointerEvent& ev, const Element& e) {
    PointerEvent local = ev;
    const Point at = e.window_position();
    local.position = {ev.position.x - at.x, ev.position.y - at.y};
    return local;
}

// Stands in for a native window the platform could not make: every call does nothing.
class InertBackend final : public WindowBackend {
public:
    void set_visible(bool) override {}
    void set_title(const std::string&) override {}
    void set_size(Size) override {}
    void set_size_limits(Size, Size) override {}
    void set_always_on_top(bool) override {}
    float scale_factor() const override { return 1; }
    void request_redraw() override {}
    void request_frame() override {}
    void set_cursor(CursorShape) override {}
    void set_text_input_area(std::optional<Rect>) override {}
    std::optional<std::string> clipboard_text() override { return std::nullopt; }
    void set_clipboard_text(std::string_view) override {}
    std::optional<PhysicalPoint> position() const override { return std::nullopt; }
    void set_position(PhysicalPoint) override {}
    void minimize() override {}
    void restore() override {}
    void bring_to_front() override {}
};

}  // namespace

Platform* Platform::current() { return current_platform; }
void Platform::set_current(Platform* platform) { current_platform = platform; }

Window::Window(Platform* platform) : root_(std::make_unique<Element>()) {
    if (!platform) fault("No platform for the window");
    ElementAccess::set_host(*root_, this);
    content_ = &root_->add<Element>();
    popups_ = &root_->add<Element>();
    platform_ = platform;
    loop_ = &platform->event_loop();

    auto content = [this](Orientation o) { return content_->layout_info(o); };
    min_width = [content] { return content(Orientation::horizontal).min; };
    min_height = [content] { return content(Orientation::vertical).min; };
    max_width = [content] { return content(Orientation::horizontal).max; };
    max_height = [content] { return content(Orientation::vertical).max; };
    // Each axis alone: the preferred height may depend on the width (wrapped text).
    width = [content] { return content(Orientation::horizontal).preferred; };
    height = [content] { return content(Orientation::vertical).preferred; };
    auto clamped = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
    root_->width = [this, clamped] { return clamped(width(), min_width(), max_width()); };
    root_->height = [this, clamped] { return clamped(height(), min_height(), max_height()); };

    backend_ = platform->create_window(*this);
    if (!backend_) {
        creation_error_ = platform->creation_error();
        backend_ = std::make_unique<InertBackend>();
    }
    scale_factor = backend_->scale_factor();

    watches_.push_back(on_change([this] { return Size{root_->width(), root_->height()}; },
                                 [this](const Size& s) { backend_->set_size(s); }));
    watches_.push_back(on_change(title, [this](const std::string& t) { backend_->set_title(t); }));
    watches_.push_back(on_change(always_on_top, [this](bool on) { backend_->set_always_on_top(on); }));
    watches_.push_back(on_change([this] { return Rect{min_width(), min_height(), max_width(), max_height()}; },
                                 [this](const Rect&) { push_limits_and_size(); }));
    watches_.push_back(on_change(background, [this] { damage_all(); }));

    hook_ = loop_->add_after_dispatch_hook([this] { update(); });
    backend_->attach_accessibility(*this);
}

Window::~Window() {
    loop_->remove_after_dispatch_hook(hook_);
    focus_ = hover_ = capture_ = nullptr;
    watches_.clear();
    ElementAccess::set_host(*root_, nullptr);
    content_ = popups_ = nullptr;
    root_.reset();
    backend_.reset();
}

Size Window::preferred_size() const {
    return {content_->layout_info(Orientation::horizontal).preferred,
            content_->layout_info(Orientation::vertical).preferred};
}

void Window::set_size(Size s) {
    width = std::max(min_width(), std::min(s.width, max_width()));
    height = std::max(min_height(), std::min(s.height, max_height()));
}

void Window::set_physical_size(int width_px, int height_px) {
    const float s = scale_factor() > 0 ? scale_factor() : 1;
    set_size({float(width_px) / s, float(height_px) / s});
}

void Window::show() {
    // Showing a shown window changes nothing the pointer does.
    if (!visible()) end_pointer();
    backend_->set_title(title());
    backend_->set_always_on_top(always_on_top());
    push_limits_and_size();
    update_dynamic_places();
    shown_once_ = true;  // from now on this window's values animate
    visible = true;
    damage_all();
    backend_->set_visible(true);
    update();
}

void Window::push_limits_and_size() {
    // Read first: bringing a native window that does not have this size yet (one never shown)
    // within new limits reports its clamped size back, which would replace the size asked for.
    const Size wanted{root_->width(), root_->height()};
    backend_->set_size_limits({min_width(), min_height()}, {max_width(), max_height()});
    backend_->set_size(wanted);
}

void Window::end_pointer() {
    pointer_.reset();
    if (Element* held = std::exchange(capture_, nullptr)) held->capture_cancelled();
    set_hover(nullptr);
    backend_->set_cursor(CursorShape::arrow);
}

void Window::hide() {
    end_pointer();
    visible = false;
    backend_->set_visible(false);
}

void Window::request_update() { redraw_requested_ = true; }

void Window::add_damage(Rect r) {
    r = intersect(r, {0, 0, root_->width(), root_->height()});
    if (r.empty()) return;
    damage_ = unite(damage_, r);
}

void Window::damage_all() {
    full_damage_ = true;
    damage_ = {0, 0, root_->width(), root_->height()};
}

void Window::damage_element(Element& e) {
    const Rect now = subtree_bounds(e, parent_origin(e));
    const Rect before = ElementAccess::painted(e) ? ElementAccess::painted_bounds(e) : Rect{};
    add_damage(unite(before, now));
    // Ancestors must not be skipped when the new bounds lie outside their last ones.
    for (Element* a = e.parent(); a; a = a->parent()) {
        Rect& b = ElementAccess::painted_bounds(*a);
        b = unite(b, now);
    }
}

namespace {
// Where the focus goes when `from` stops being visible: the nearest enclosing
// focus scope that is still shown (and alive), else nowhere.
Element* fallback_focus(const Element& from) {
    for (Element* a = from.parent(); a; a = a->parent()) {
        if (a->catches_lost_focus() && !detail::ElementAccess::dying(*a) && a->focusable() && a->visible_in_window()) return a;
    }
    return nullptr;
}
}  // namespace

void Window::element_destroyed(Element& e) {
    if (focus_ == &e) {
        // The element is half destroyed: tell only the new holder.
        focus_ = fallback_focus(e);
        if (focus_) focus_->set_focused(true);
    }
    if (hover_ == &e) hover_ = nullptr;
    if (capture_ == &e) capture_ = nullptr;
    if (ElementAccess::painted(e)) add_damage(ElementAccess::painted_bounds(e));
}

void Window::drop_hidden_focus() {
    if (focus_ && !focus_->visible_in_window()) set_focus(fallback_focus(*focus_));
}

void Window::update() {
    run_change_watchers();
    update_dynamic_places();
    drop_hidden_focus();
    run_change_watchers();
    // Settle the marks painting recorded: real changes become damage.
    thread_local std::vector<Element*> candidates;
    detail::take_paint_candidates(candidates);
    for (Element* e : candidates) {
        TreeHost* h = e->host();
        if (h == this)
            ElementAccess::paint_node(*e).settle();
        else if (h)
            detail::add_paint_candidate(*e);  // another window's
    }
    if (visible()) {
        if (!damage_.empty()) backend_->request_redraw();
        if (Animations::instance().running() > 0) backend_->request_frame();
        std::optional<Rect> caret;
        if (focus_ && active_) caret = focus_->text_input_area();
        backend_->set_text_input_area(caret);
    }
    redraw_requested_ = false;
}

namespace {
struct PaintPass {
    Painter& p;
    Rect clip;

    void paint(Element& e, Point origin) {
        {
            // Subtrees wholly outside the damage keep their records and are skipped.
            UntrackedScope untracked;
            if (e.visible() && ElementAccess::painted(e)) {
                const Rect own = e.visual_bounds().translated(origin.x + e.x(), origin.y + e.y());
                if (intersect(unite(ElementAccess::painted_bounds(e), own), clip).empty()) return;
            }
        }
        bool shown = false;
        Rect geom;
        Point off;
        Point at;
        Rect own;
        ElementAccess::paint_node(e).record([&] {
            shown = e.visible();
            if (!shown) return;
            geom = e.geometry();
            ElementAccess::children_revision(e).get();
            off = e.children_offset();
            at = {origin.x + geom.x, origin.y + geom.y};
            own = e.visual_bounds().translated(at.x, at.y);
            p.save();
            p.translate(geom.x, geom.y);
            if (!intersect(own, clip).empty()) e.paint(p);
            e.begin_children(p);
        });
        if (!shown) {
            ElementAccess::painted(e) = false;
            return;
        }
        Rect bounds = own;
        p.save();
        p.translate(off.x, off.y);
        Rect kids;
        for (const auto& c : e.children()) {
            paint(*c, {at.x + off.x, at.y + off.y});
            if (ElementAccess::painted(*c)) kids = unite(kids, ElementAccess::painted_bounds(*c));
        }
        p.restore();
        e.end_children(p);
        p.restore();
        if (e.clips_children()) kids = intersect(kids, Rect{at.x, at.y, geom.width, geom.height});
        ElementAccess::painted_bounds(e) = unite(bounds, kids);
        ElementAccess::painted(e) = true;
    }
};
}  // namespace

Rect Window::paint(Painter& p, bool everything) {
    update();
    Rect area = (everything || full_damage_) ? Rect{0, 0, root_->width(), root_->height()} : damage_;
    damage_ = {};
    full_damage_ = false;
    if (area.empty()) return {};
    paint_area(p, area);
    return area;
}

void Window::paint_area(Painter& p, Rect area) {
    p.save();
    p.clip_rect(area);
    p.fill_rounded_rect(area, CornerRadii(0), background());
    PaintPass pass{p, area};
    pass.paint(*root_, {0, 0});
    p.restore();
    // Painting may have started animations: they need frames from now on.
    if (Animations::instance().running() > 0) backend_->request_frame();
}

IntRect Window::render(PixelBuffer& target) {
    update();
    const float s = scale_factor();
    // A size a float error above whole pixels (400.00003) takes no extra row or column.
    const int pw = device_ceil(root_->width() * s - 0.001f), ph = device_ceil(root_->height() * s - 0.001f);
    if (target.width() != pw || target.height() != ph) {
        target.resize(pw, ph);
        damage_all();
    }
    const Rect area = full_damage_ ? Rect{0, 0, root_->width(), root_->height()} : damage_;
    damage_ = {};
    full_damage_ = false;
    if (area.empty()) return {};
    // Whole device pixels, so edge pixels are painted completely.
    const IntRect dev = toolkit::intersect(to_device_bounds(area, s), target.bounds());
    if (dev.empty()) return {};
    Color bg = background();
    bg.a = 255;  // every presented pixel is opaque
    target.fill(dev, bg);
    Canvas canvas(target, s, dev);
    CanvasPainter painter(canvas, platform_->text_engine());
    paint_area(painter, {float(dev.x) / s, float(dev.y) / s, float(dev.width) / s, float(dev.height) / s});
    // Blending rounds edge pixels to alpha 254 at times; the desktop needs opaque pixels.
    for (int y = dev.y; y < dev.bottom(); ++y) {
        std::uint32_t* row = target.row(y);
        for (int x = dev.x; x < dev.right(); ++x) row[x] |= 0xFF000000u;
    }
    return dev;
}

Element* Window::element_at(Point p) {
    update_dynamic_places();
    return hit(*root_, p, false);
}

void Window::set_hover(Element* e) {
    if (e == hover_) return;
    if (hover_) hover_->set_hovered(false);
    hover_ = e;
    if (hover_) hover_->set_hovered(true);
}

void Window::update_cursor() {
    Element* e = capture_ ? capture_ : hover_;
    backend_->set_cursor(e ? e->cursor() : CursorShape::arrow);
}

void Window::update_hover() {
    if (!pointer_) {
        set_hover(nullptr);
    } else if (capture_) {
        const Point at = capture_->window_position();
        const Rect r{at.x, at.y, capture_->width(), capture_->height()};
        set_hover(contains(r, *pointer_) ? capture_ : nullptr);
    } else {
        set_hover(element_at(*pointer_));
    }
    update_cursor();
}

Element* Window::scroll_target(Point p, Point delta) {
    std::vector<Element*> chain;
    chain_at(*root_, p, chain);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->scroll_by(delta)) return *it;
    return nullptr;
}

void Window::handle_pointer(const PointerEvent& ev) {
    update_dynamic_places();
    using Kind = PointerEvent::Kind;
    switch (ev.kind) {
        case Kind::leave:
            pointer_.reset();
            if (!capture_) update_hover();
            return;
        case Kind::move: {
            pointer_ = ev.position;
            update_hover();
            if (Element* target = capture_ ? capture_ : hover_) target->handle_pointer(to_local(ev, *target));
            return;
        }
        case Kind::wheel:
            pointer_ = ev.position;
            if (scroll_target(ev.position, ev.delta)) {
                // Content moved under a still pointer: hover follows what is under it now.
                update_dynamic_places();
                update_hover();
            }
            return;
        case Kind::press: {
            pointer_ = ev.position;
            if (capture_) {  // another button while the left is held goes to the holder
                capture_->handle_pointer(to_local(ev, *capture_));
                return;
            }
            update_hover();
            Element* target = hover_;
            if (ev.button == PointerButton::left) {
                // An element that takes only the press keeps no capture: the release,
                // moves and hover stay with what lies below.
                if (Element* only = hit(*root_, ev.position, true); only && only->takes_only_press()) {
                    if (only->focus_on_press() && only->focusable()) set_focus(only);
                    only->handle_pointer(to_local(ev, *only));
                    update_cursor();
                    return;
                }
                // Presses on focusable elements move focus; presses on touch areas do not.
                if (target && target->focus_on_press() && target->focusable()) set_focus(target);
                capture_ = target;
                if (target) target->capture_started();
            }
            if (target) target->handle_pointer(to_local(ev, *target));
            update_cursor();
            return;
        }
        case Kind::release: {
            pointer_ = ev.position;
            if (ev.button == PointerButton::left && capture_) {
                Element* target = capture_;
                capture_ = nullptr;
                const Point at = target->window_position();
                const bool inside = contains({at.x, at.y, target->width(), target->height()}, ev.position);
                target->capture_ended(to_local(ev, *target), inside);
                update_hover();
                return;
            }
            // Right and middle releases go to what is under the pointer, wherever the press was.
            update_hover();
            if (hover_) hover_->handle_pointer(to_local(ev, *hover_));
            return;
        }
    }
}

void Window::handle_key(const KeyEvent& ev) {
    update_dynamic_places();
    drop_hidden_focus();  // keys never reach an element nobody can see
    EventResult r = EventResult::reject;
    for (Element* e = focus_; e && r == EventResult::reject; e = e->parent())
        if (e->focusable()) r = e->handle_key(ev);
    // As a dialog does: Tab the focused element left alone moves the focus on. Popups
    // close on Tab themselves and give the focus back first.
    const bool tab = ev.kind == KeyEvent::Kind::press && ev.key == Key::tab && !ev.modifiers.control && !ev.modifiers.alt;
    if (r == EventResult::reject && tab) focus_next(ev.modifiers.shift ? Order::reverse : Order::forward);
}

bool Window::handle_context_menu(std::optional<Point> at) {
    update_dynamic_places();
    drop_hidden_focus();
    // From the pointer, for what lies under it; from the keyboard, for what has the focus.
    Element* from = at ? hit(*root_, *at, false) : focus_;
    for (Element* e = from; e; e = e->parent())
        if (e->context_menu_requested(at)) return true;
    return false;
}

namespace {
// Focus scopes hold the keys of a region; they are not stops of their own.
bool is_tab_stop(const Element& e) { return e.focusable() && !e.catches_lost_focus() && e.visible_in_window(); }

// Scrolls every viewport around `e` so that it shows whole (its top-left first when it
// is larger than the viewport).
void bring_into_view(Element& e) {
    for (Element* a = e.parent(); a; a = a->parent()) {
        if (!a->scrollable() || !a->clips_children()) continue;
        const Point at = e.window_position(), view = a->window_position();
        const float top = at.y - view.y, left = at.x - view.x;
        auto delta = [](float start, float length, float room) {
            if (start < 0 || length > room) return start;
            return start + length > room ? start + length - room : 0.0f;
        };
        a->scroll_by({delta(left, e.width(), a->width()), delta(top, e.height(), a->height())});
    }
}
}  // namespace

void Window::focus_next(Order order) {
    update_dynamic_places();
    std::vector<Element*> stops;
    std::size_t before = 0;  // stops ahead of the focused element in tree order
    bool seen = false, on_stop = false;
    auto visit = [&](Element& e) {
        if (&e == focus_) {
            seen = true;
            before = stops.size();
            on_stop = is_tab_stop(e);
        }
        if (is_tab_stop(e)) stops.push_back(&e);
        return true;
    };
    walk_from(*content_, visit, Order::forward);
    if (stops.empty()) return;
    const std::size_t n = stops.size();
    // From nothing (or a popup) Tab starts at the first stop, Shift+Tab at the last; from a
    // focus scope, at the stops after or before it.
    std::size_t next;
    if (order == Order::forward)
        next = !seen ? 0 : on_stop ? before + 1 : before;
    else
        next = !seen ? n - 1 : before + n - 1;
    Element* target = stops[next % n];
    set_focus(target);
    target->tabbed_into();
    update_dynamic_places();
    bring_into_view(*target);
}

void Window::set_focus(Element* e) {
    if (e == focus_) return;
    Element* old = focus_;
    focus_ = e;
    if (old) old->set_focused(false);
    if (focus_) focus_->set_focused(true);
}

void Window::handle_resize(Size logical) {
    width = logical.width;
    height = logical.height;
    damage_all();
}

void Window::handle_scale_factor(float scale) {
    scale_factor = scale;
    damage_all();
}

CloseResponse Window::handle_close_request() {
    const CloseResponse r = close_requested();
    if (r == CloseResponse::hide_window) visible = false;
    return r;
}

void Window::handle_activation(bool is_active) {
    // No focus change: a switch to another program and back leaves the focused element (an
    // open edit, its text and selection) as it was; elements that show focus follow `active`.
    active_ = is_active;
    active = is_active;
}

void Window::handle_frame() { Animations::instance().tick(); }

}  // namespace toolkit
